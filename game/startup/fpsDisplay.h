#pragma once
// The frame-time display: a white line at the top left, "16.7 ms (60 fps)", of the frame time smoothed
// over about ten frames. Off until the player presses `toggleKey` (F3), which turns it on and off.
#include "engine/input/KeyCode.h"
#include "engine/scene/Component.h"
#include "engine/ui/Text.h"

namespace game {

class fpsDisplay : public engine::Behaviour {
public:
    // Authored.
    engine::Ref<engine::ui::Text> label;
    engine::Ref<engine::GameObject> plate;  // optional: shown and hidden with the label (its backing)
    engine::KeyCode toggleKey = engine::KeyCode::F3;

    // Working state.
    float deltaTime = 0;  // smoothed frame time, seconds
    bool shown = false;

    void SetShown(bool on);
    // "{ms:0.0} ms ({fps:0.} fps)".
    static std::string Format(float deltaTime);

    void Start() override;
    void Update() override;
};

}  // namespace game
