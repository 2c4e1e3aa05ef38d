#pragma once
// A value between a minimum and a maximum, set by pressing or dragging along the slider. The fill
// rectangle grows from the start to the value, the handle sits at the value (both by their anchors,
// inside their parents' rectangles). A slider of levels that are choices rather than amounts (the
// first one is no "less" than the last) marks its level instead: with `SetMarksLevel(true)` the track
// is cut into one cell per whole level from the minimum to the maximum, the fill covers the cell of the
// level the value rounds to, and the keys move one level at a time.
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

class Slider final : public Selectable, public IDragHandler, public IBeginDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    float MinValue() const { return minValue_; }
    float MaxValue() const { return maxValue_; }
    void SetMinValue(float v);
    void SetMaxValue(float v);
    bool WholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool v);
    float Value() const { return value_; }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float NormalizedValue() const;
    void SetNormalizedValue(float n);
    bool MarksLevel() const { return marksLevel_; }
    void SetMarksLevel(bool v);
    Direction GetDirection() const { return direction_; }
    void SetDirection(Direction d);

    RectTransform* FillRect() const { return fillRect_.get(); }
    RectTransform* HandleRect() const { return handleRect_.get(); }
    void SetFillRect(RectTransform* r);
    void SetHandleRect(RectTransform* r);

    UiEvent<float>& OnValueChanged() { return onValueChanged_; }

    // The screen point that corresponds to a value (along the middle of the slider's track).
    Vec2 ScreenPointForValue(float v);

    void Awake() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    // Keys along the slider move it a tenth of its range (one when whole numbers).
    bool Step(int direction) override;

private:
    void Set(float v, bool notify);
    float ClampValue(float v) const;
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& e);
    RectTransform* TrackRect();
    bool Horizontal() const {
        return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft;
    }
    bool Reversed() const {
        return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
    }

    float minValue_ = 0, maxValue_ = 1, value_ = 0;
    bool wholeNumbers_ = false;
    bool marksLevel_ = false;
    Direction direction_ = Direction::LeftToRight;
    Ref<RectTransform> fillRect_, handleRect_;
    UiEvent<float> onValueChanged_;
};

}  // namespace engine::ui
