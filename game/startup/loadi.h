#pragma once
// The loading bar between the splash and the main scene: it fills at `speed` percent a second (five
// seconds at 20) and loads `nextScene` when full. Any key, click or tap fills it at once.
#include <string>

#include "engine/scene/Component.h"
#include "engine/ui/Image.h"

namespace game {

class loadi : public engine::Behaviour {
public:
    // Authored.
    engine::Ref<engine::ui::Image> loadingbar;  // the bar's fill
    float speed = 20.0f;
    std::string nextScene;

    // Working state.
    float currentamount = 0;  // 0..100
    bool chk = false;         // still filling
    bool sceneAsked = false;

    void OnEnable() override;
    void Update() override;
};

}  // namespace game
