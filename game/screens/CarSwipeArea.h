#pragma once
// The garage's turntable as a control: a swipe across it browses the cars (to the left: the next car,
// to the right: the one before), and while the keys' focus is on it the left and right keys (the
// d-pad) do the same and the submit key presses the page's main button (Play or Buy).
#include <functional>

#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"

namespace game {

class CarSwipeArea final : public engine::ui::Selectable,
                           public engine::ui::IBeginDragHandler,
                           public engine::ui::IDragHandler,
                           public engine::ui::IEndDragHandler {
public:
    // Authored: +1 next car, -1 the one before.
    std::function<void(int direction)> onBrowse;
    std::function<bool()> onSubmit;
    // Share of the screen's width a finger must travel sideways for a swipe.
    float swipeShare = 0.06f;

    // A sideways travel of `dx` screen pixels (dy up or down) on a screen `screenWidth` wide: +1 for the
    // next car, -1 for the previous one, 0 when it is no swipe (too short, or more up than across).
    int SwipeDirection(float dx, float dy, float screenWidth) const;

    bool Step(int direction) override;
    bool Submit() override;
    void OnBeginDrag(engine::ui::PointerEventData&) override {}
    void OnDrag(engine::ui::PointerEventData&) override {}
    void OnEndDrag(engine::ui::PointerEventData& e) override;

    int Swipes() const { return swipes_; }

private:
    int swipes_ = 0;
};

}  // namespace game
