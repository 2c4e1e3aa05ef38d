#pragma once
// One booster row of the pre-race page: the booster's icon, name, description and price, and a button
// that buys it for the coming race. Once bought the row shows it equipped (the button goes, the
// "EQUIPPED" mark comes); a booster the player cannot pay for is refused with "Not enough coins!".
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/track/RaceHub.h"

namespace game {

class BoosterManager;

class UIBoosterRow : public engine::Behaviour {
public:
    // Authored.
    engine::Ref<engine::ui::Button> infoBuyBtn;
    engine::Ref<engine::ui::Text> ButtonPriceTf;
    engine::Ref<engine::ui::Text> titleTxt;
    engine::Ref<engine::ui::Text> descTxt;
    engine::Ref<engine::ui::Image> iconImage;
    engine::Ref<engine::GameObject> purchasedImg;  // shown while equipped
    engine::Ref<engine::GameObject> buyBtn;        // shown while not equipped

    // Working state.
    BoosterType type = BoosterType::Nitro;

    // The boosters bought from (BoosterManager::Instance() unless given); it must outlive its use.
    void UseBoosters(BoosterManager* boosters) { boosters_ = boosters; }

    // Takes booster `index` (0..4): its texts and price; then shows its state.
    void Initialize(int index);
    // The equipped mark or the buy button.
    void UpdatePurchaseStatus();
    // The row's button: buys and equips the booster, or tells the player why not. True when bought.
    bool BuyClicked();

    void Start() override;
    void OnEnable() override;

private:
    BoosterManager* Boosters() const;
    BoosterManager* boosters_ = nullptr;
    bool wired_ = false;
};

}  // namespace game
