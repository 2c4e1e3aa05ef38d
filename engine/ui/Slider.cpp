/*
 * Maps a value in a range to anchors for a fill and a handle, and maps presses, drags and key
 * steps back to a value. These inputs end in Set, which clamps, redraws and notifies on a real
 * change. Pointer input passes through a 0..1 position first, while keys step the value itself.
 * The maximum may be smaller than the minimum, in which case the value falls along the track.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/scene/GameObject.h"

namespace engine::ui {

void Slider::SetMinValue(float v) {
    minValue_ = v;
    // Fits the stored value into the new range: with a maximum of 10, raising the minimum from 0
    // to 3 moves a value of 1 to 3 and notifies.
    Set(value_, true);
    UpdateVisuals();
}
void Slider::SetMaxValue(float v) {
    maxValue_ = v;
    Set(value_, true);
    UpdateVisuals();
}
void Slider::SetWholeNumbers(bool v) {
    wholeNumbers_ = v;
    Set(value_, true);
    UpdateVisuals();
}
void Slider::SetMarksLevel(bool v) {
    marksLevel_ = v;
    UpdateVisuals();
}
void Slider::SetDirection(Direction d) {
    direction_ = d;
    UpdateVisuals();
}
void Slider::SetFillRect(RectTransform* r) {
    fillRect_ = r;
    UpdateVisuals();
}
void Slider::SetHandleRect(RectTransform* r) {
    handleRect_ = r;
    UpdateVisuals();
}

float Slider::ClampValue(float v) const {
    // Clamp gets its bounds in ascending order even when the range runs downwards.
    float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
    v = Clamp(v, lo, hi);
    if (wholeNumbers_) v = std::round(v);
    return v;
}

float Slider::NormalizedValue() const {
    // An empty range counts as its start instead of dividing by zero. Falling ranges work because
    // both signs cancel: from 10 to 0, the value 7 gives -3 / -10 = 0.3.
    if (std::fabs(maxValue_ - minValue_) < 1e-9f) return 0;
    return Clamp01((value_ - minValue_) / (maxValue_ - minValue_));
}

void Slider::SetNormalizedValue(float n) {
    SetValue(Lerp(minValue_, maxValue_, Clamp01(n)));
}

void Slider::Set(float v, bool notify) {
    float nv = ClampValue(v);
    bool changed = nv != value_;
    value_ = nv;
    UpdateVisuals();
    if (changed && notify) onValueChanged_.Invoke(value_);
}

void Slider::UpdateVisuals() {
    const float n = NormalizedValue();
    // The fill stays attached to the starting end: at 0.3 it spans 0 to 0.3, and reversed it spans
    // 0.7 to 1 with the handle at 0.7.
    float lo = Reversed() ? 1 - n : 0, hi = Reversed() ? 1 : n;
    float at = Reversed() ? 1 - n : n;
    if (marksLevel_) {
        // One cell per level; the handle, at the level (i / (cells - 1)), always lies inside cell i.
        const float cells = std::round(std::fabs(maxValue_ - minValue_)) + 1;
        // From 0 to 3 there are 4 cells. Value 2 gives level 2, a fill from 0.5 to 0.75 and a
        // handle at 2 / 3, inside that cell.
        const float level = Clamp(std::round(n * (cells - 1)), 0.0f, cells - 1);
        lo = level / cells;
        hi = (level + 1) / cells;
        at = cells > 1 ? level / (cells - 1) : 0;
        if (Reversed()) {
            at = 1 - at;
            // The old lower edge is saved because lo is overwritten before hi is worked out from
            // it.
            const float l = lo;
            lo = 1 - hi;
            hi = 1 - l;
        }
    }
    if (RectTransform* f = fillRect_.get()) {
        if (Horizontal())
            f->SetAnchors({lo, 0}, {hi, 1});
        else
            f->SetAnchors({0, lo}, {1, hi});
    }
    if (RectTransform* h = handleRect_.get()) {
        if (Horizontal())
            h->SetAnchors({at, 0}, {at, 1});
        else
            h->SetAnchors({0, at}, {1, at});
    }
}

// Anchors are fractions of the parent's rectangle, so the parent of the handle, or else of the
// fill, is the track that pointer positions must be measured against.
RectTransform* Slider::TrackRect() {
    for (RectTransform* r : {handleRect_.get(), fillRect_.get()})
        if (r && r->transform()->Parent())
            if (auto* p = r->transform()->Parent()->gameObject()->GetComponent<RectTransform>()) return p;
    return gameObject()->GetComponent<RectTransform>();
}

Vec2 Slider::ScreenPointForValue(float v) {
    RectTransform* track = TrackRect();
    if (!track) return {};
    RectFrame f = track->Frame();
    // Worked out here because NormalizedValue covers only the stored value; values outside the
    // range land on the track's ends.
    float n =
        std::fabs(maxValue_ - minValue_) < 1e-9f ? 0 : Clamp01((v - minValue_) / (maxValue_ - minValue_));
    if (Reversed()) n = 1 - n;
    Vec2 local = f.rect.Center();
    if (Horizontal())
        local.x = f.rect.x + f.rect.width * n;
    else
        local.y = f.rect.y + f.rect.height * n;
    return f.toScreen.Apply(local);
}

void Slider::UpdateDrag(const PointerEventData& e) {
    RectTransform* track = TrackRect();
    if (!track) return;
    RectFrame f = track->Frame();
    Vec2 local = f.toScreen.Inverse().Apply(e.position);
    float n = Horizontal() ? (f.rect.width > 0 ? (local.x - f.rect.x) / f.rect.width : 0)
                           : (f.rect.height > 0 ? (local.y - f.rect.y) / f.rect.height : 0);
    n = Clamp01(n);
    if (Reversed()) n = 1 - n;
    // The position is absolute, so the value jumps to the pointer and no grip offset is kept as in
    // a scroll bar.
    SetNormalizedValue(n);
}

void Slider::Awake() {
    Selectable::Awake();
    UpdateVisuals();
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) UpdateDrag(e);
}

void Slider::OnBeginDrag(PointerEventData&) {}

void Slider::OnDrag(PointerEventData& e) {
    if (IsInteractable()) UpdateDrag(e);
}

}  // namespace engine::ui

namespace engine::ui {

bool Slider::Step(int direction) {
    if (!IsInteractable() || direction == 0) return false;
    float step = wholeNumbers_ ? 1.0f : std::fabs(maxValue_ - minValue_) * 0.1f;
    // A key moves the handle the way it points on the screen, so a reversed slider steps the value
    // the other way.
    if (Reversed()) direction = -direction;
    if (marksLevel_) {
        // From the level shown to the next one, whatever fraction the value held.
        const float sign = maxValue_ >= minValue_ ? 1.0f : -1.0f;
        const float level = std::round((value_ - minValue_) * sign);
        // From 3 down to 0, the value 1.4 is level round(1.6) = 2, and a step of +1 sets 3 - 3 =
        // 0. Steps past either end are clamped by Set.
        SetValue(minValue_ + (level + static_cast<float>(direction)) * sign);
        return true;
    }
    SetValue(value_ + (maxValue_ >= minValue_ ? step : -step) * static_cast<float>(direction));
    // True even when the value was already at its end, so the key is still used up there and does
    // not navigate away.
    return true;
}

}  // namespace engine::ui
