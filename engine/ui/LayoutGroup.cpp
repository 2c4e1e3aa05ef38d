/*
 * Lays out child widgets by rewriting their RectTransforms: Fit sets the group's own size from its
 * children, then Arrange gives them anchors, sizes and positions. FrameOf in RectTransform.cpp
 * calls Fit before it reads the group's rectangle and Arrange before it reads a child's. Both
 * steps visit the same children and share one column rule, so a fitted grid gets as many rows as
 * are then filled.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

namespace {
// Calls f in child order; a child that is inactive or has no RectTransform takes no slot.
template <typename F>
void ForLaidOut(GameObject* go, F&& f) {
    Transform* t = go->transform();
    for (int i = 0; i < t->ChildCount(); ++i) {
        GameObject* c = t->GetChild(i)->gameObject();
        if (!c->ActiveSelf()) continue;
        if (auto* rt = c->GetComponent<RectTransform>()) f(rt);
    }
}
}  // namespace

// n cells have n - 1 gaps, so one extra spacing is added before dividing: width 320, no padding,
// cells of 100 and spacing 10 give 330 / 110 = 3. The result is at least 1, so callers can divide
// by it.
int LayoutGroup::GridColumns(float width) const {
    if (columns_ > 0) return columns_;
    float room = width - padding_.left - padding_.right + spacing_.x;
    return std::max(1, static_cast<int>(std::floor(room / std::max(1.0f, cellSize_.x + spacing_.x))));
}

void LayoutGroup::Arrange(const Rect& r) {
    // Relies on TextAnchor being numbered row by row, three to a row. Below, 0, 1 or 2 times half
    // the spare room goes before the child.
    const int column = static_cast<int>(alignment_) % 3;  // 0 left, 1 centre, 2 right
    const int row = static_cast<int>(alignment_) / 3;     // 0 upper, 1 middle, 2 lower
    const float innerW = r.width - padding_.left - padding_.right;
    const float innerH = r.height - padding_.top - padding_.bottom;
    float cursor = 0;
    int index = 0;
    const int cols = direction_ == Direction::Grid ? GridColumns(r.width) : 1;
    ForLaidOut(gameObject(), [&](RectTransform* c) {
        // Children hang from the top-left corner of the group's rectangle.
        Vec2 size = c->SizeDelta();
        if (direction_ == Direction::Grid) size = cellSize_;
        if (stretch_ && direction_ == Direction::Vertical) size.x = innerW;
        if (stretch_ && direction_ == Direction::Horizontal) size.y = innerH;
        const Vec2 pv = c->Pivot();
        float left = 0, top = 0;  // the child's top-left corner, from the group's top-left
        switch (direction_) {
            case Direction::Vertical:
                top = padding_.top + cursor;
                left = padding_.left + (innerW - size.x) * 0.5f * static_cast<float>(column);
                cursor += size.y + spacing_.y;
                break;
            case Direction::Horizontal:
                left = padding_.left + cursor;
                top = padding_.top + (innerH - size.y) * 0.5f * static_cast<float>(row);
                cursor += size.x + spacing_.x;
                break;
            case Direction::Grid: {
                int cx = index % cols, cy = index / cols;
                float rowW =
                    static_cast<float>(cols) * cellSize_.x + static_cast<float>(cols - 1) * spacing_.x;
                left = padding_.left + (innerW - rowW) * 0.5f * static_cast<float>(column) +
                       static_cast<float>(cx) * (cellSize_.x + spacing_.x);
                top = padding_.top + static_cast<float>(cy) * (cellSize_.y + spacing_.y);
                break;
            }
        }
        // With both anchors on one point, sizeDelta is the real size. y points up, hence the
        // minus: left 10, top 20, size 100 x 40 and a centred pivot give (60, -40).
        c->SetAnchors({0, 1}, {0, 1});
        c->SetSizeDelta(size);
        c->SetAnchoredPosition({left + pv.x * size.x, -(top + (1 - pv.y) * size.y)});
        ++index;
    });
}

void LayoutGroup::Fit(const Rect& parentRect) {
    if (!fit_) return;
    auto* own = gameObject()->GetComponent<RectTransform>();
    if (!own) return;
    float total = 0;
    int n = 0;
    ForLaidOut(gameObject(), [&](RectTransform* c) {
        Vec2 s = c->SizeDelta();
        total += direction_ == Direction::Horizontal ? s.x : s.y;
        ++n;
    });
    float span;
    Vec2 sd = own->SizeDelta();
    Vec2 amin = own->AnchorMin(), amax = own->AnchorMax();
    if (direction_ == Direction::Grid) {
        int cols = GridColumns(parentRect.width * (amax.x - amin.x) + sd.x);
        // Rounds up: 7 children in 3 columns make 3 rows.
        int rows = (n + cols - 1) / cols;
        span = padding_.top + padding_.bottom + static_cast<float>(rows) * cellSize_.y +
               static_cast<float>(std::max(rows - 1, 0)) * spacing_.y;
    } else if (direction_ == Direction::Horizontal) {
        span = padding_.left + padding_.right + total + static_cast<float>(std::max(n - 1, 0)) * spacing_.x;
    } else {
        span = padding_.top + padding_.bottom + total + static_cast<float>(std::max(n - 1, 0)) * spacing_.y;
    }
    // ChildFrame adds sizeDelta to the anchored span, so the span comes off here: 500 wanted over
    // a span of 300 stores 200.
    if (direction_ == Direction::Horizontal)
        sd.x = span - parentRect.width * (amax.x - amin.x);
    else
        sd.y = span - parentRect.height * (amax.y - amin.y);
    own->SetSizeDelta(sd);
}

}  // namespace engine::ui
