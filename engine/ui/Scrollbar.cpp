/*
 * Turns a 0..1 value and a handle length into anchors for the handle, and pointer positions back
 * into values. Presses, drags and outside callers meet in Set, which snaps the value, places the
 * handle and then tells the listeners. A press also stores where the handle was gripped, and later
 * drags subtract that offset, so a drag relies on the press before it.
 */
#include "engine/ui/Scrollbar.h"

#include <cmath>

#include "engine/scene/GameObject.h"

namespace engine::ui {

void Scrollbar::SetSize(float s) {
    size_ = Clamp01(s);
    UpdateVisuals();
}

void Scrollbar::SetNumberOfSteps(int n) {
    steps_ = n < 0 ? 0 : n;
    Set(value_, true);
}

void Scrollbar::SetDirection(Direction d) {
    direction_ = d;
    UpdateVisuals();
}

void Scrollbar::SetHandleRect(RectTransform* r) {
    handle_ = r;
    UpdateVisuals();
}

// Clamps first, then rounds to the nearest step: with 5 steps, 0.3 becomes round(1.2) / 4 = 0.25.
// A count of 0 or 1 leaves the value continuous, which also avoids dividing by zero.
float Scrollbar::Snap(float v) const {
    v = Clamp01(v);
    if (steps_ > 1) v = std::round(v * static_cast<float>(steps_ - 1)) / static_cast<float>(steps_ - 1);
    return v;
}

void Scrollbar::Set(float v, bool notify) {
    float nv = Snap(v);
    bool changed = nv != value_;
    // Stored before the listeners run, so a listener that sets the same value again finds no
    // change and the calls end there.
    value_ = nv;
    UpdateVisuals();
    if (changed && notify) onValueChanged_.Invoke(value_);
}

void Scrollbar::UpdateVisuals() {
    RectTransform* h = handle_.get();
    if (!h) return;
    // The handle can only travel over the part it doesn't cover: value 0.25 and size 0.2 give a
    // start of 0.2, or 0.6 when reversed.
    float start = value_ * (1 - size_);
    if (Reversed()) start = 1 - size_ - start;
    if (Horizontal())
        h->SetAnchors({start, 0}, {start + size_, 1});
    else
        h->SetAnchors({0, start}, {1, start + size_});
}

RectTransform* Scrollbar::Track() {
    if (RectTransform* h = handle_.get())
        if (Transform* p = h->transform()->Parent())
            if (auto* rt = p->gameObject()->GetComponent<RectTransform>()) return rt;
    return gameObject()->GetComponent<RectTransform>();
}

float Scrollbar::AlongTrack(Vec2 screen) {
    RectTransform* track = Track();
    if (!track) return 0;
    RectFrame f = track->Frame();
    Vec2 local = f.toScreen.Inverse().Apply(screen);
    float n = Horizontal() ? (f.rect.width > 0 ? (local.x - f.rect.x) / f.rect.width : 0)
                           : (f.rect.height > 0 ? (local.y - f.rect.y) / f.rect.height : 0);
    // Not clamped: a pointer past the ends gives less than 0 or more than 1, and Snap limits the
    // result later.
    return Reversed() ? 1 - n : n;
}

Vec2 Scrollbar::ScreenPointForValue(float v) {
    RectTransform* track = Track();
    if (!track) return {};
    RectFrame f = track->Frame();
    float centre = Clamp01(v) * (1 - size_) + size_ * 0.5f;
    if (Reversed()) centre = 1 - centre;
    Vec2 local = f.rect.Center();
    if (Horizontal())
        local.x = f.rect.x + f.rect.width * centre;
    else
        local.y = f.rect.y + f.rect.height * centre;
    return f.toScreen.Apply(local);
}

void Scrollbar::Awake() {
    Selectable::Awake();
    UpdateVisuals();
}

void Scrollbar::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (!IsInteractable()) return;
    float at = AlongTrack(e.position);
    float start = value_ * (1 - size_);
    if (at >= start && at <= start + size_) {
        // Grabbed the handle: keep the grip point under the finger.
        grabOffset_ = at - (start + size_ * 0.5f);
    } else {
        // A press on the track brings the handle's centre there.
        grabOffset_ = 0;
        // Solves centre = value * (1 - size) + size / 2 for the value: a press at 0.7 with size
        // 0.2 gives 0.75. A full-length handle would make the divisor zero.
        if (size_ < 1) SetValue((at - size_ * 0.5f) / (1 - size_));
    }
}

void Scrollbar::OnBeginDrag(PointerEventData&) {}

void Scrollbar::OnDrag(PointerEventData& e) {
    if (!IsInteractable() || size_ >= 1) return;
    float centre = AlongTrack(e.position) - grabOffset_;
    SetValue((centre - size_ * 0.5f) / (1 - size_));
}

}  // namespace engine::ui
