#pragma once
// The ring drawn round the control that the keys or the pad have chosen (the event system's
// selection), so that a player without a pointer sees where Enter will land. It lives on a canvas of
// its own above every page and follows the selection each frame.
#include <array>

#include "engine/scene/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace game {

class FocusRing : public engine::Behaviour {
public:
    // Authored.
    engine::Color color{1.0f, 0.82f, 0.1f, 1};
    float thickness = 5;
    float margin = 6;

    // The control the ring is drawn round (none: hidden).
    const engine::GameObject* Target() const { return target_.get(); }

    void Awake() override;
    void LateUpdate() override;

private:
    std::array<engine::Ref<engine::ui::Image>, 4> edges_;
    engine::Ref<engine::GameObject> target_;
};

}  // namespace game
