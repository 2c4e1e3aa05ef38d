#pragma once
// A scroll bar: a handle whose length shows how much of the content is in view (size, 0..1) and whose
// place shows where (value, 0..1). Dragging the handle moves it, a press on the track brings the handle
// there. A scroll view linked to it keeps the two in step.
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

class Scrollbar final : public Selectable, public IBeginDragHandler, public IDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    float Value() const { return value_; }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float Size() const { return size_; }
    void SetSize(float s);
    // 0: any value; n > 1: only n evenly spaced values.
    int NumberOfSteps() const { return steps_; }
    void SetNumberOfSteps(int n);
    Direction GetDirection() const { return direction_; }
    void SetDirection(Direction d);
    RectTransform* HandleRect() const { return handle_.get(); }
    void SetHandleRect(RectTransform* r);

    UiEvent<float>& OnValueChanged() { return onValueChanged_; }

    // The screen point of the handle's centre for a value.
    Vec2 ScreenPointForValue(float v);

    void Awake() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;

private:
    void Set(float v, bool notify);
    float Snap(float v) const;
    void UpdateVisuals();
    RectTransform* Track();
    float AlongTrack(Vec2 screen);  // 0..1 along the track in the value's direction
    bool Horizontal() const {
        return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft;
    }
    bool Reversed() const {
        return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
    }

    float value_ = 0, size_ = 0.2f;
    int steps_ = 0;
    Direction direction_ = Direction::LeftToRight;
    Ref<RectTransform> handle_;
    float grabOffset_ = 0;
    UiEvent<float> onValueChanged_;
};

}  // namespace engine::ui
