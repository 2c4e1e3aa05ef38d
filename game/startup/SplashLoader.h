#pragma once
// The splash: shows the game's name for `delaySeconds` (any key, click or tap ends it sooner), then
// loads `nextScene`. `percText` shows a small running indicator while it waits.
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "engine/ui/Text.h"

namespace game {

class SplashLoader : public engine::Behaviour {
public:
    // Authored.
    engine::Ref<engine::ui::Text> percText;
    std::string nextScene;
    float delaySeconds = 2.0f;

    // Working state.
    bool sessionHasBegun = false;  // Play ran: the next scene was asked for

    // Loads the next scene.
    void Play();

    void Start() override;
    void Update() override;

private:
    engine::Routine Delay();
};

}  // namespace game
