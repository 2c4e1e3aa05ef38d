#pragma once
// Places the active children of its object in a row, a column or a grid (with padding and spacing),
// and can size its own rectangle to fit them (a scroll list's content). Children keep their own sizes
// (their sizeDelta) unless the group is told to stretch them across. Inactive children take no room.
#include "engine/scene/Component.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiGeometry.h"

namespace engine::ui {

class LayoutGroup final : public Component {
public:
    enum class Direction { Horizontal, Vertical, Grid };
    struct Padding {
        float left = 0, right = 0, top = 0, bottom = 0;
    };

    Direction GetDirection() const { return direction_; }
    void SetDirection(Direction d) { direction_ = d; }
    const Padding& GetPadding() const { return padding_; }
    void SetPadding(float left, float right, float top, float bottom) {
        padding_ = {left, right, top, bottom};
    }
    Vec2 Spacing() const { return spacing_; }
    void SetSpacing(Vec2 s) { spacing_ = s; }
    void SetSpacing(float s) { spacing_ = {s, s}; }
    // Where the children sit across the main direction (and where a grid's rows start).
    TextAnchor ChildAlignment() const { return alignment_; }
    void SetChildAlignment(TextAnchor a) { alignment_ = a; }
    // Stretch the children across the main direction (width of a column's rows, height of a row's).
    bool StretchChildren() const { return stretch_; }
    void SetStretchChildren(bool v) { stretch_ = v; }
    // Grid cells and columns (0: as many as fit).
    Vec2 CellSize() const { return cellSize_; }
    void SetCellSize(Vec2 s) { cellSize_ = s; }
    int Columns() const { return columns_; }
    void SetColumns(int c) { columns_ = c < 0 ? 0 : c; }
    // Size the own rectangle along the main direction to hold the children.
    bool FitContent() const { return fit_; }
    void SetFitContent(bool v) { fit_ = v; }

    // Layout steps, run by the UI before it lays out the children / this object.
    void Arrange(const Rect& ownRect);
    void Fit(const Rect& parentRect);

private:
    int GridColumns(float width) const;

    Direction direction_ = Direction::Vertical;
    Padding padding_;
    Vec2 spacing_{0, 0};
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    bool stretch_ = false;
    Vec2 cellSize_{100, 100};
    int columns_ = 0;
    bool fit_ = false;
};

}  // namespace engine::ui
