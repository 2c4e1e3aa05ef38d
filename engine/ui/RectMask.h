#pragma once
// Clips everything below its object to its rectangle (on screen, as an axis-aligned box): nothing
// outside is drawn or hit. Scroll views put one on their viewport.
#include "engine/scene/Component.h"

namespace engine::ui {

class RectMask final : public Component {
public:
    // Extra room around the rectangle, in canvas units (negative shrinks it).
    float Padding() const { return padding_; }
    void SetPadding(float p) { padding_ = p; }

private:
    float padding_ = 0;
};

}  // namespace engine::ui
