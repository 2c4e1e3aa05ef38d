/*
 * Moves a content rectangle behind a viewport in answer to drags, the wheel, scrollbars and its
 * own momentum. Positions and bounds are compared in the viewport's space; MoveContent alone
 * converts a move to the content's parent units and applies it. CalculateOffset tells how far a
 * planned move would leave the content out of bounds, and each input decides what to do with that.
 * LateUpdate then adds inertia or spring-back, refreshes the bars and reports a changed position.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Scrollbar.h"

namespace engine::ui {

// Falls back to the object's own rectangle when no viewport is set or it is gone.
RectTransform* ScrollRect::Viewport() const {
    if (RectTransform* v = viewport_.get()) return v;
    return gameObject()->GetComponent<RectTransform>();
}

void ScrollRect::SetViewport(RectTransform* v) {
    viewport_ = v;
    if (v) v->gameObject()->GetOrAddComponent<RectMask>();
}

void ScrollRect::Awake() {
    gameObject()->GetOrAddComponent<RectTransform>();
    if (RectTransform* v = Viewport()) v->gameObject()->GetOrAddComponent<RectMask>();
}

// Content goes through the screen into the viewport's space, so the two may differ in scale or
// parent; rotated content yields its bounding box. On false the outputs are left as they were.
bool ScrollRect::GetBounds(Bounds2& content, Bounds2& view) {
    RectTransform* c = content_.get();
    RectTransform* v = Viewport();
    if (!c || !v) return false;
    RectFrame vf = v->Frame();
    RectFrame cf = c->Frame();
    view = {RectMin(vf.rect), RectMax(vf.rect)};
    Rect r = TransformRect(vf.toScreen.Inverse() * cf.toScreen, cf.rect);
    content = {RectMin(r), RectMax(r)};
    return true;
}

// Returns the correction to add after moving by delta. With a view of 0..100 and content of
// 0..300, a delta of 20 opens a gap at the low end and gives -20; a delta of -220 puts the high
// end at 80 and gives 20.
Vec2 ScrollRect::CalculateOffset(Vec2 delta) {
    Vec2 offset;
    if (movementType_ == MovementType::Unrestricted) return offset;
    Bounds2 cb, vb;
    if (!GetBounds(cb, vb)) return offset;
    RectTransform* c = content_.get();
    Vec2 pivot = c ? c->Pivot() : Vec2{0.5f, 0.5f};
    for (int axis = 0; axis < 2; ++axis) {
        bool on = axis == 0 ? horizontal_ : vertical_;
        if (!on) continue;
        float mn = axis == 0 ? cb.min.x : cb.min.y, mx = axis == 0 ? cb.max.x : cb.max.y;
        float vmn = axis == 0 ? vb.min.x : vb.min.y, vmx = axis == 0 ? vb.max.x : vb.max.y;
        // Content smaller than the view stays where its pivot says.
        float excess = (vmx - vmn) - (mx - mn);
        // Widens the content's range to the view's size, split by the pivot: content of 60 in a
        // view of 100 with pivot y 1 gets all 40 below it, so it is held at the top.
        if (excess > 0) {
            float p = axis == 0 ? pivot.x : pivot.y;
            mn -= excess * p;
            mx += excess * (1 - p);
        }
        float d = axis == 0 ? delta.x : delta.y;
        mn += d;
        mx += d;
        float minOffset = vmn - mn, maxOffset = vmx - mx;
        float o = 0;
        if (minOffset < -0.001f)
            o = minOffset;
        else if (maxOffset > 0.001f)
            o = maxOffset;
        (axis == 0 ? offset.x : offset.y) = o;
    }
    return offset;
}

// anchoredPosition is in the units of the content's parent, which may be scaled or rotated
// differently from the viewport, so the move is converted by way of the screen.
void ScrollRect::MoveContent(Vec2 delta) {
    RectTransform* c = content_.get();
    RectTransform* v = Viewport();
    if (!c || !v || (delta.x == 0 && delta.y == 0)) return;
    Vec2 screen = v->Frame().toScreen.ApplyVector(delta);
    Vec2 parentDelta = FrameOf(c->transform()->Parent()).toScreen.Inverse().ApplyVector(screen);
    c->SetAnchoredPosition(c->AnchoredPosition() + parentDelta);
}

// The content's pivot, its own (0, 0), in the viewport's space.
Vec2 ScrollRect::ContentPosition() {
    RectTransform* c = content_.get();
    RectTransform* v = Viewport();
    if (!c || !v) return {};
    return v->Frame().toScreen.Inverse().Apply(c->Frame().toScreen.Apply({0, 0}));
}

void ScrollRect::SetContentPosition(Vec2 p) {
    Vec2 now = ContentPosition();
    Vec2 d = p - now;
    if (!horizontal_) d.x = 0;
    if (!vertical_) d.y = 0;
    MoveContent(d);
}

// Damps a pull past the edge: the result keeps the sign of over and approaches viewSize without
// reaching it. A pull of 100 in a view of 200 gives about 43.
float ScrollRect::RubberDelta(float over, float viewSize) {
    if (viewSize <= 0) return 0;
    return (1 - 1 / (std::fabs(over) * 0.55f / viewSize + 1)) * viewSize * (over < 0 ? -1.0f : 1.0f);
}

// 0 shows the content's left end, 1 its right: a view of 0..100 over content of -50..250 hides 200
// and gives 50 / 200 = 0.25. With nothing hidden there is nothing to divide by, so the answer is 0
// or 1.
float ScrollRect::HorizontalNormalizedPosition() {
    Bounds2 cb, vb;
    if (!GetBounds(cb, vb)) return 0;
    float hidden = (cb.max.x - cb.min.x) - (vb.max.x - vb.min.x);
    if (hidden <= 0.001f) return vb.min.x > cb.min.x ? 1.0f : 0.0f;
    return (vb.min.x - cb.min.x) / hidden;
}

// Same rule with y up: 0 is the bottom of the content, 1 the top.
float ScrollRect::VerticalNormalizedPosition() {
    Bounds2 cb, vb;
    if (!GetBounds(cb, vb)) return 0;
    float hidden = (cb.max.y - cb.min.y) - (vb.max.y - vb.min.y);
    if (hidden <= 0.001f) return vb.min.y > cb.min.y ? 1.0f : 0.0f;
    return (vb.min.y - cb.min.y) / hidden;
}

void ScrollRect::SetNormalized(int axis, float v) {
    Bounds2 cb, vb;
    if (!GetBounds(cb, vb)) return;
    float cmin = axis == 0 ? cb.min.x : cb.min.y, cmax = axis == 0 ? cb.max.x : cb.max.y;
    float vmin = axis == 0 ? vb.min.x : vb.min.y, vmax = axis == 0 ? vb.max.x : vb.max.y;
    float hidden = (cmax - cmin) - (vmax - vmin);
    // The inverse of the normalized position: v 0.25 with 200 hidden puts the content's low edge
    // 50 below the view's.
    float wantMin = vmin - v * hidden;
    float d = wantMin - cmin;
    if (std::fabs(d) < 1e-4f) return;
    MoveContent(axis == 0 ? Vec2{d, 0} : Vec2{0, d});
    velocity_ = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    RectTransform* v = Viewport();
    if (!v || !content_) return;
    // The content follows the finger from where it touched down.
    pointerStart_ = v->ScreenToLocal(e.pressPosition);
    contentStart_ = ContentPosition();
    // Restarts the speed measurement in LateUpdate, so earlier motion does not count towards the
    // drag.
    prevPosition_ = contentStart_;
    velocity_ = {};
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    RectTransform* v = Viewport();
    if (!dragging_ || !v || !content_) return;
    // Measured from the start of the drag rather than added up per event, so corrections at the
    // edges do not build up.
    Vec2 delta = v->ScreenToLocal(e.position) - pointerStart_;
    Vec2 pos = contentStart_ + delta;
    Vec2 now = ContentPosition();
    if (!horizontal_) pos.x = now.x;
    if (!vertical_) pos.y = now.y;
    Vec2 offset = CalculateOffset(pos - now);
    // Brings the content back to the edge; Elastic then returns a damped part of the pull. 20 too
    // far in a view of 100 shows as about 9.9.
    pos += offset;
    if (movementType_ == MovementType::Elastic) {
        Bounds2 cb, vb;
        GetBounds(cb, vb);
        if (offset.x != 0) pos.x -= RubberDelta(offset.x, vb.max.x - vb.min.x);
        if (offset.y != 0) pos.y -= RubberDelta(offset.y, vb.max.y - vb.min.y);
    }
    SetContentPosition(pos);
}

// velocity_ is kept, so LateUpdate can carry the content on.
void ScrollRect::OnEndDrag(PointerEventData&) {
    dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
    Vec2 d = e.scrollDelta;
    // One wheel: vertical first; a horizontal-only view scrolls sideways with it.
    if (vertical_ && !horizontal_ && std::fabs(d.x) > std::fabs(d.y)) d.y = d.x;
    if (horizontal_ && !vertical_ && std::fabs(d.y) > std::fabs(d.x)) d.x = d.y;
    // Wheel up shows what is above: the content moves down.
    Vec2 move{-d.x * scrollSensitivity_, -d.y * scrollSensitivity_};
    if (!horizontal_) move.x = 0;
    if (!vertical_) move.y = 0;
    Vec2 pos = ContentPosition() + move;
    Vec2 offset = CalculateOffset(pos - ContentPosition());
    // Elastic is held at the edge here too, so the wheel does not stretch past it.
    if (movementType_ == MovementType::Clamped || movementType_ == MovementType::Elastic) pos += offset;
    SetContentPosition(pos);
    velocity_ = {};
}

// The old listener is removed while slot and listener still name it. A null bar just unlinks.
void ScrollRect::Link(Ref<Scrollbar>& slot, int& listener, Scrollbar* bar, int axis) {
    if (Scrollbar* old = slot.get()) old->OnValueChanged().RemoveListener(listener);
    slot = bar;
    listener = 0;
    if (!bar) return;
    // The callback holds a Ref and checks it, since the bar may outlive this object.
    Ref<ScrollRect> self(this);
    listener = bar->OnValueChanged().AddListener([self, axis](float v) {
        ScrollRect* s = self.get();
        // Ignores changes that arrive while UpdateScrollbars is itself setting the bars.
        if (!s || s->updatingBars_) return;
        s->SetNormalized(axis, v);
    });
    UpdateScrollbars();
}

void ScrollRect::SetHorizontalScrollbar(Scrollbar* bar) {
    Link(hBar_, hListener_, bar, 0);
}
void ScrollRect::SetVerticalScrollbar(Scrollbar* bar) {
    Link(vBar_, vListener_, bar, 1);
}

void ScrollRect::OnDestroy() {
    SetHorizontalScrollbar(nullptr);
    SetVerticalScrollbar(nullptr);
}

void ScrollRect::UpdateScrollbars() {
    Bounds2 cb, vb;
    if (!GetBounds(cb, vb)) return;
    updatingBars_ = true;
    if (Scrollbar* h = hBar_.get()) {
        float cw = cb.max.x - cb.min.x;
        // The handle takes the visible share: a view of 100 over content of 400 gives 0.25.
        h->SetSize(cw > 0 ? Clamp01((vb.max.x - vb.min.x) / cw) : 1);
        h->SetValueWithoutNotify(HorizontalNormalizedPosition());
    }
    if (Scrollbar* v = vBar_.get()) {
        float ch = cb.max.y - cb.min.y;
        v->SetSize(ch > 0 ? Clamp01((vb.max.y - vb.min.y) / ch) : 1);
        v->SetValueWithoutNotify(VerticalNormalizedPosition());
    }
    updatingBars_ = false;
}

void ScrollRect::LateUpdate() {
    if (!content_) return;
    const float dt = Time::UnscaledDeltaTime();
    Vec2 pos = ContentPosition();
    // During a drag OnDrag places the content, so inertia and spring stay out of it.
    if (!dragging_ && dt > 0) {
        Vec2 offset = CalculateOffset({});
        Vec2 target = pos;
        for (int axis = 0; axis < 2; ++axis) {
            float& p = axis == 0 ? target.x : target.y;
            float& v = axis == 0 ? velocity_.x : velocity_.y;
            float o = axis == 0 ? offset.x : offset.y;
            if (movementType_ == MovementType::Elastic && o != 0) {
                // Spring back inside.
                float goal = p + o;
                p = SmoothDamp(p, goal, v, elasticity_, dt);
                // Ends the spring within half a unit of the goal instead of creeping towards it.
                if (std::fabs(goal - p) < 0.5f) {
                    p = goal;
                    v = 0;
                }
            } else if (inertia_) {
                // The rate is what remains after one second, whatever the frame length: at 0.25,
                // two half-second steps each keep half. Below 1 unit per second it stops.
                v *= std::pow(decelerationRate_, dt);
                if (std::fabs(v) < 1) v = 0;
                p += v * dt;
            } else {
                v = 0;
            }
        }
        if (movementType_ == MovementType::Clamped) {
            // Stops at the edge and drops the speed on that axis, so momentum does not keep
            // pushing against it.
            Vec2 o = CalculateOffset(target - pos);
            target += o;
            if (o.x != 0) velocity_.x = 0;
            if (o.y != 0) velocity_.y = 0;
        }
        if (!(target == pos)) SetContentPosition(target);
    }
    if (dragging_ && inertia_ && dt > 0) {
        Vec2 v = (pos - prevPosition_) / dt;
        // Blends each frame's speed in by dt * 10, at most 1: a 0.02 s frame counts for a fifth,
        // which smooths uneven pointer movement before release.
        velocity_ = velocity_ + (v - velocity_) * std::min(1.0f, dt * 10);
    }
    // Read again because the content may have moved above; the next frame measures its speed from
    // here.
    prevPosition_ = ContentPosition();
    if (hBar_ || vBar_) UpdateScrollbars();
    Vec2 n = NormalizedPosition();
    // Compared with the last reported value, so drags, the wheel, bars and layout changes are all
    // reported here, at most once per update.
    if (!(n == lastNormalized_)) {
        lastNormalized_ = n;
        onValueChanged_.Invoke(n);
    }
}

}  // namespace engine::ui
