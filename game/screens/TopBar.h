#pragma once
// The bar along the top of the menu pages: the player's coins, level and experience, and the fuel with
// the time to its next unit. The fuel labels are handed to the fuel manager, which keeps them current
// while it refills; the rest is written from the profile whenever the bar is shown or UpdateData runs.
#include "engine/scene/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

class TopBar : public engine::Behaviour {
public:
    // Authored.
    engine::Ref<engine::ui::Text> fuelTimerText;
    engine::Ref<engine::ui::Text> fuelText;
    engine::Ref<engine::ui::Text> coinsText;
    engine::Ref<engine::ui::Text> expText;
    engine::Ref<engine::ui::Text> levelText;
    engine::Ref<engine::ui::Image> fuelImg;
    engine::Ref<engine::ui::Image> expBar;

    // Coins, experience, level and the experience fill from the profile; the fuel from the fuel manager.
    void UpdateData();

    void OnEnable() override { UpdateData(); }
};

}  // namespace game
