#pragma once
// The daily bonus page: the seven days of the streak with their coins, today's tile highlighted and a
// button that collects it. Collecting pays (the DailyBonus logic stores it at once and refreshes the
// top bar) and closes the page; a bonus already collected today shows as such until tomorrow.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/screens/DailyBonusItem.h"

namespace game {

class UIDailyBonusPage : public engine::Behaviour {
public:
    static constexpr const char* kTitle = "CONGRATS!YOU EARNED DAILY BONUS OF {0}";
    static constexpr const char* kCollectedTitle = "TODAY'S BONUS IS COLLECTED: COME BACK TOMORROW";

    // Authored.
    engine::Ref<engine::GameObject> bonusItemParent;
    engine::Ref<engine::ui::Text> title;
    std::vector<std::shared_ptr<engine::ui::Sprite>> dailyBonusIcons;  // one per day
    std::array<engine::Color, 2> bonusBgSp{engine::Color{1, 1, 1, 0.1f},
                                           engine::Color{0.16f, 0.45f, 0.86f, 1}};
    engine::Ref<engine::ui::Button> collectBtn;
    // The board that holds the title, the tiles and the button: one row of tiles on a landscape screen,
    // rows of `portraitColumns` on a bigger board in portrait.
    engine::Ref<engine::ui::RectTransform> board;
    engine::Vec2 landscapeBoard{1220, 500};
    engine::Vec2 portraitBoard{860, 720};
    int portraitColumns = 4;
    float portraitScale = 1.4f;

    // Working state.
    std::vector<engine::Ref<DailyBonusItem>> bonusObj;
    int currDayIndx = 0;

    // Shows today's day of the streak and whether it can still be collected.
    void Refresh();
    // Pays today's coins and closes the page.
    void DailyItemClicked();

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    void ApplyLayout(bool portrait);
    bool layoutSet_ = false;
    bool portrait_ = false;
};

}  // namespace game
