#pragma once
// The rectangle of a widget, laid out inside its parent's rectangle. Anchors (0..1 of the parent's
// size) give the reference points; with both anchors equal the widget has a fixed size (sizeDelta),
// with anchors apart it stretches with the parent (sizeDelta is then added to the anchored span). The
// pivot (0..1 of the own size) is the point that sits at anchoredPosition from the anchor reference
// point, and the point rotation and scale (from the object's Transform) turn about.
//
// Units are canvas units: pixels of the canvas's reference resolution. The Transform's local position
// follows the layout (the pivot relative to the parent's pivot, as in most UI toolkits); writing the
// Transform's local position moves the widget by the same amount.
#include "engine/scene/Component.h"
#include "engine/ui/UiGeometry.h"

namespace engine::ui {

class Canvas;

// A rectangle placed on the screen: its own rectangle (relative to its pivot, canvas units) and the map
// from that space to screen pixels.
struct RectFrame {
    Rect rect;
    Affine2 toScreen;
};

class RectTransform final : public Component {
public:
    enum class Axis { Horizontal, Vertical };

    Vec2 AnchorMin() const { return anchorMin_; }
    Vec2 AnchorMax() const { return anchorMax_; }
    Vec2 Pivot() const { return pivot_; }
    Vec2 AnchoredPosition() const {
        Sync();
        return anchoredPosition_;
    }
    Vec2 SizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(Vec2 v) { anchorMin_ = v; }
    void SetAnchorMax(Vec2 v) { anchorMax_ = v; }
    void SetAnchors(Vec2 min, Vec2 max) {
        anchorMin_ = min;
        anchorMax_ = max;
    }
    void SetPivot(Vec2 v) { pivot_ = v; }
    void SetAnchoredPosition(Vec2 v) {
        Sync();
        anchoredPosition_ = v;
    }
    void SetSizeDelta(Vec2 v) { sizeDelta_ = v; }

    // Corners relative to the anchor corners (lower-left and upper-right).
    Vec2 OffsetMin() const;
    Vec2 OffsetMax() const;
    void SetOffsetMin(Vec2 v);
    void SetOffsetMax(Vec2 v);

    // Shorthands: a fixed size at an anchor point, or stretched to the parent with insets.
    void Place(Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size);
    void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // The pivot relative to the parent's pivot, in the parent's units (what the Transform shows).
    Vec3 LocalPosition();
    void SetLocalPosition(Vec3 p);

    // The own rectangle relative to the pivot, in canvas units.
    Rect GetRect();
    Vec2 Size() {
        Rect r = GetRect();
        return {r.width, r.height};
    }
    // Screen placement (pixels, y up): the own rectangle and its map to the screen.
    RectFrame Frame();
    // Bounding box on the screen, in pixels.
    Rect ScreenRect();
    Vec2 ScreenCenter();
    // Corners on the screen: lower-left, upper-left, upper-right, lower-right.
    void GetScreenCorners(Vec2 out[4]);
    bool ContainsScreenPoint(Vec2 screen);
    // A screen point in the own space (relative to the pivot).
    Vec2 ScreenToLocal(Vec2 screen);
    // The topmost canvas this widget is drawn by (null when it is under none).
    Canvas* RootCanvas() const;

    // Layout step: this widget's frame inside its parent's frame. Used by the UI's walks.
    RectFrame ChildFrame(const RectFrame& parent);

private:
    // Takes over a move that was made through the Transform.
    void Sync() const;

    Vec2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    mutable Vec2 anchoredPosition_;
    Vec2 sizeDelta_{100, 100};
    mutable Vec3 writtenLocal_;
    mutable bool synced_ = false;
};

// The frame of whatever `t` is drawn inside: a root canvas fills the screen, a widget has its own
// frame, other objects pass their parent's through.
RectFrame FrameOf(Transform* t);
// The screen size the UI lays out for (the engine's Screen, unless a draw overrides it).
Vec2 UiScreenSize();
void SetUiScreenSizeOverride(Vec2 size);  // (0, 0) clears

}  // namespace engine::ui
