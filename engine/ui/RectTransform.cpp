/*
 * Turns anchors, pivot, position and size into a rectangle and a map to screen pixels. FrameOf
 * climbs to the root canvas or the screen, then works back down, running layout groups and
 * ChildFrame at each level. The queries go through it and keep no cached frame, so asking for a
 * rectangle can also write sizes and Transform positions. Sync runs the other way, taking moves
 * made on the Transform into the anchored position.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/core/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutGroup.h"

namespace engine::ui {

namespace {
// Counts only while both components are positive; otherwise Screen's size is used.
Vec2 g_screenOverride;

// Rotation about z and scale in x and y of a transform, as a 2D map.
Affine2 RotationScale(const Transform* t) {
    Vec3 s = t->LocalScale();
    Quat q = t->LocalRotation();
    Affine2 m = Affine2::Scale({s.x, s.y});
    // The angle is that of the turned x axis as seen in the xy plane. Scale applies first, then
    // rotation.
    if (q.x != 0 || q.y != 0 || q.z != 0) {
        Vec3 r = q * Vec3::Right();
        float deg = std::atan2(r.y, r.x) * kRad2Deg;
        m = Affine2::Rotate(deg) * m;
    }
    return m;
}

RectFrame ScreenFrame() {
    Vec2 s = UiScreenSize();
    return RectFrame{Rect{0, 0, s.x, s.y}, Affine2{}};
}
}  // namespace

Vec2 UiScreenSize() {
    if (g_screenOverride.x > 0 && g_screenOverride.y > 0) return g_screenOverride;
    return {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
}

void SetUiScreenSizeOverride(Vec2 size) {
    g_screenOverride = size;
}

RectFrame FrameOf(Transform* t) {
    if (!t) return ScreenFrame();
    GameObject* go = t->gameObject();
    if (auto* canvas = go->GetComponent<Canvas>(); canvas && canvas->IsRootCanvas()) {
        // A root canvas fills the screen; its pivot is the screen centre.
        Vec2 screen = UiScreenSize();
        // At a factor of 1.5 a 1920 x 1080 screen becomes 1280 x 720 canvas units, and (0, 0) maps
        // to pixel (960, 540).
        float k = canvas->ScaleFactorFor(screen);
        Vec2 size = screen / k;
        return RectFrame{Rect{-0.5f * size.x, -0.5f * size.y, size.x, size.y},
                         Affine2::Translate(screen * 0.5f) * Affine2::Scale({k, k})};
    }
    RectFrame parent = FrameOf(t->Parent());
    auto* rt = go->GetComponent<RectTransform>();
    if (!rt) return parent;
    // A layout group sizes itself first and places its children before they are laid out.
    if (auto* lg = go->GetComponent<LayoutGroup>(); lg && lg->Enabled()) lg->Fit(parent.rect);
    // Must follow Fit, whose new sizeDelta Arrange reads, and precede ChildFrame, which reads what
    // Arrange writes.
    if (Transform* p = t->Parent())
        if (auto* plg = p->gameObject()->GetComponent<LayoutGroup>(); plg && plg->Enabled())
            plg->Arrange(parent.rect);
    return rt->ChildFrame(parent);
}

// writtenLocal_ is the Transform position last seen or written here, so a difference is an outside
// move: from x 10 to 15 adds 5 to the anchored x. The first call only records the position.
void RectTransform::Sync() const {
    if (!gameObject()) return;
    Vec3 lp = transform()->LocalPosition();
    if (!synced_) {
        writtenLocal_ = lp;
        synced_ = true;
    } else if (!(lp == writtenLocal_)) {
        // Somebody moved the Transform: follow it.
        anchoredPosition_ += Vec2{lp.x - writtenLocal_.x, lp.y - writtenLocal_.y};
        writtenLocal_ = lp;
    }
}

RectFrame RectTransform::ChildFrame(const RectFrame& parent) {
    // Has to come before the position is computed, or an outside move would be overwritten below.
    Sync();
    Transform* t = transform();
    Vec3 lp = t->LocalPosition();
    const Rect& pr = parent.rect;
    Vec2 amin{pr.x + pr.width * anchorMin_.x, pr.y + pr.height * anchorMin_.y};
    Vec2 amax{pr.x + pr.width * anchorMax_.x, pr.y + pr.height * anchorMax_.y};
    Vec2 size{amax.x - amin.x + sizeDelta_.x, amax.y - amin.y + sizeDelta_.y};
    // The pivot's place: the anchor span's own pivot point plus the anchored position. With stretched
    // anchors the rectangle grows around the span, as its pivot says.
    Vec2 ref{amin.x + (amax.x - amin.x) * pivot_.x, amin.y + (amax.y - amin.y) * pivot_.y};
    Vec2 pos = ref + anchoredPosition_;
    if (pos.x != lp.x || pos.y != lp.y) {
        Vec3 np{pos.x, pos.y, lp.z};
        t->SetLocalPosition(np);
        // Recorded so that the next Sync does not take this write for an outside move.
        writtenLocal_ = np;
    }
    RectFrame f;
    f.rect = Rect{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
    // Read right to left: rotate and scale about the pivot, move the pivot into place, then apply
    // the parent's map.
    f.toScreen = parent.toScreen * Affine2::Translate(pos) * RotationScale(t);
    return f;
}

Vec2 RectTransform::OffsetMin() const {
    Sync();
    return {anchoredPosition_.x - sizeDelta_.x * pivot_.x, anchoredPosition_.y - sizeDelta_.y * pivot_.y};
}
Vec2 RectTransform::OffsetMax() const {
    Sync();
    return {anchoredPosition_.x + sizeDelta_.x * (1 - pivot_.x),
            anchoredPosition_.y + sizeDelta_.y * (1 - pivot_.y)};
}
// Moves the lower-left corner and leaves the upper-right one in place: with a centred pivot, 10 to
// the right takes 10 off the width and shifts the position by 5.
void RectTransform::SetOffsetMin(Vec2 v) {
    Vec2 off = v - OffsetMin();
    sizeDelta_ -= off;
    anchoredPosition_ += Vec2{off.x * (1 - pivot_.x), off.y * (1 - pivot_.y)};
}
void RectTransform::SetOffsetMax(Vec2 v) {
    Vec2 off = v - OffsetMax();
    sizeDelta_ += off;
    anchoredPosition_ += Vec2{off.x * pivot_.x, off.y * pivot_.y};
}

void RectTransform::Place(Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size) {
    // Takes in a pending outside move first; otherwise the next Sync would add it to the new
    // position.
    Sync();
    anchorMin_ = anchorMax_ = anchor;
    pivot_ = pivot;
    anchoredPosition_ = position;
    sizeDelta_ = size;
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
    anchorMin_ = {0, 0};
    anchorMax_ = {1, 1};
    SetOffsetMin({left, bottom});
    SetOffsetMax({-right, -top});
}

// Solves ChildFrame's size formula for sizeDelta: width 250 over half of a 400 wide parent stores
// 50.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Rect parent = FrameOf(transform()->Parent()).rect;
    if (axis == Axis::Horizontal)
        sizeDelta_.x = size - parent.width * (anchorMax_.x - anchorMin_.x);
    else
        sizeDelta_.y = size - parent.height * (anchorMax_.y - anchorMin_.y);
}

Vec3 RectTransform::LocalPosition() {
    Frame();
    return transform()->LocalPosition();
}

void RectTransform::SetLocalPosition(Vec3 p) {
    Vec3 now = LocalPosition();
    anchoredPosition_ += Vec2{p.x - now.x, p.y - now.y};
    Frame();
    Vec3 lp = transform()->LocalPosition();
    // Layout keeps the Transform's z, so z is written separately.
    if (lp.z != p.z) {
        lp.z = p.z;
        transform()->SetLocalPosition(lp);
        writtenLocal_ = lp;
    }
}

RectFrame RectTransform::Frame() {
    return FrameOf(transform());
}

Rect RectTransform::GetRect() {
    return Frame().rect;
}

Rect RectTransform::ScreenRect() {
    RectFrame f = Frame();
    return TransformRect(f.toScreen, f.rect);
}

Vec2 RectTransform::ScreenCenter() {
    RectFrame f = Frame();
    return f.toScreen.Apply(f.rect.Center());
}

void RectTransform::GetScreenCorners(Vec2 out[4]) {
    RectFrame f = Frame();
    const Rect& r = f.rect;
    out[0] = f.toScreen.Apply({r.x, r.y});
    out[1] = f.toScreen.Apply({r.x, r.y + r.height});
    out[2] = f.toScreen.Apply({r.x + r.width, r.y + r.height});
    out[3] = f.toScreen.Apply({r.x + r.width, r.y});
}

// Tests in the widget's own space, so a rotated widget is hit by its true shape, not its bounding
// box.
bool RectTransform::ContainsScreenPoint(Vec2 screen) {
    RectFrame f = Frame();
    return f.rect.Contains(f.toScreen.Inverse().Apply(screen));
}

Vec2 RectTransform::ScreenToLocal(Vec2 screen) {
    return Frame().toScreen.Inverse().Apply(screen);
}

// Climbs to the root without stopping, so the outermost of nested canvases wins.
Canvas* RectTransform::RootCanvas() const {
    Canvas* found = nullptr;
    for (Transform* t = transform(); t; t = t->Parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>()) found = c;
    return found;
}

}  // namespace engine::ui
