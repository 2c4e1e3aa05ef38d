#pragma once
// The popups over the menu pages: panel 0 is the message popup, panel 1 the fuel shop. The fuel shop
// sells five packs for coins and gives one free pack for a reward break watched to the end; its rows
// are filled when the manager starts. A popup opened while the keys drive gives the focus back, when
// the last one closes, to the control that had it (the Buy that was refused, the fuel button).
#include <array>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace game {

class PopUp;

class PopupsMan : public engine::Behaviour {
public:
    static constexpr int kMessagePanel = 0;
    static constexpr int kFuelPanel = 1;
    static constexpr int kFreeFuelRow = 5;

    // One row of the fuel shop.
    struct FuelItem {
        engine::Ref<engine::ui::Text> quantity;
        engine::Ref<engine::ui::Text> price;
        engine::Ref<engine::ui::Image> icon;
        engine::Ref<engine::ui::Button> buy;
    };

    // Authored.
    std::vector<engine::Ref<engine::GameObject>> popups;
    std::vector<engine::Color> fuelSp;  // pack icons (tints) of rows 0..4
    engine::Color freeFuelSp{0.3f, 0.85f, 0.4f, 1};
    std::vector<FuelItem> fuelItems;  // the rows under popups[1]
    engine::Ref<engine::ui::Button> closeButton;

    // Fixed tables: fuel and coin price of rows 0..5 (row 5 is the free pack).
    const std::array<int, 6> fuelQuant{120, 100, 80,
                                       60,  40,  20};  // row 5: FreeFuelCount() is shown and given
    const std::array<int, 6> fuelPrice{10000, 8000, 6000, 4000, 2000, 0};

    // Shows this manager and exactly panel `id` (an id with no panel hides them all, with a warning).
    void SetPanelActive(int id);
    void HideAll();
    bool AnyPanelShown() const;
    // The message popup with a text.
    void ShowMessage(const std::string& text);
    // Buys pack `index` (0..4) when the coins reach its price; the top bar is refreshed either way.
    void FuelPurchaseClick(int index);
    // The free row's button: a reward break, the free pack when it is watched to the end.
    void OnClickFreeFuel();
    // The free pack: as much fuel as its row shows.
    void onreward_freefuel();
    int FreeFuelCount() const;

    void Start() override;
    void Update() override;

private:
    void FillFuelRows();
    bool filled_ = false;
    engine::Ref<engine::ui::Selectable> focusBefore_;  // the keys' focus when the first popup opened
};

}  // namespace game
