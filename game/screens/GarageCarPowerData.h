#pragma once
// One stat bar of the garage (acceleration, top speed, resistance, nitro): its title and a fill that
// shows a level out of ten.
#include <string>

#include "engine/scene/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

class GarageCarPowerData : public engine::Behaviour {
public:
    // Authored.
    engine::Ref<engine::ui::Text> titleTxt;
    engine::Ref<engine::ui::Image> barImg;
    // Optional: the level as a number beside the bar.
    engine::Ref<engine::ui::Text> valueTxt;

    // Fills the bar to value / 10 (kept within empty and full).
    void SetProgress(int value);
    float Progress() const;
};

}  // namespace game
