#pragma once
// A scroll view: dragging inside the viewport moves the content (horizontally, vertically or both);
// the content is kept inside the viewport (Clamped), pulled back after the drag (Elastic) or left
// free (Unrestricted), and keeps gliding after a flick (inertia). The viewport clips the content.
// It runs on real time, so it works in a paused game.
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

class Scrollbar;

class ScrollRect final : public Component,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public IEndDragHandler,
                         public IScrollHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    RectTransform* Content() const { return content_.get(); }
    void SetContent(RectTransform* c) { content_ = c; }
    // The clipping window; this object's own rectangle when not set.
    RectTransform* Viewport() const;
    void SetViewport(RectTransform* v);
    bool Horizontal() const { return horizontal_; }
    bool Vertical() const { return vertical_; }
    void SetHorizontal(bool v) { horizontal_ = v; }
    void SetVertical(bool v) { vertical_ = v; }
    MovementType GetMovementType() const { return movementType_; }
    void SetMovementType(MovementType m) { movementType_ = m; }
    float Elasticity() const { return elasticity_; }
    void SetElasticity(float e) { elasticity_ = e; }
    bool Inertia() const { return inertia_; }
    void SetInertia(bool v) { inertia_ = v; }
    float DecelerationRate() const { return decelerationRate_; }
    void SetDecelerationRate(float r) { decelerationRate_ = r; }
    float ScrollSensitivity() const { return scrollSensitivity_; }
    void SetScrollSensitivity(float s) { scrollSensitivity_ = s; }
    Vec2 Velocity() const { return velocity_; }
    void StopMovement() { velocity_ = {}; }
    bool Dragging() const { return dragging_; }

    // 0 = content at its left / bottom end, 1 = right / top end.
    float HorizontalNormalizedPosition();
    float VerticalNormalizedPosition();
    void SetHorizontalNormalizedPosition(float v) { SetNormalized(0, v); }
    void SetVerticalNormalizedPosition(float v) { SetNormalized(1, v); }
    Vec2 NormalizedPosition() { return {HorizontalNormalizedPosition(), VerticalNormalizedPosition()}; }
    void SetNormalizedPosition(Vec2 v) {
        SetNormalized(0, v.x);
        SetNormalized(1, v.y);
    }

    UiEvent<Vec2>& OnValueChanged() { return onValueChanged_; }

    // Scroll bars kept in step with the content both ways (null unlinks).
    Scrollbar* HorizontalScrollbar() const { return hBar_.get(); }
    Scrollbar* VerticalScrollbar() const { return vBar_.get(); }
    void SetHorizontalScrollbar(Scrollbar* bar);
    void SetVerticalScrollbar(Scrollbar* bar);

    void Awake() override;
    void LateUpdate() override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;
    void OnDestroy() override;

private:
    struct Bounds2 {
        Vec2 min, max;
    };
    // Content and view bounds in the viewport's space.
    bool GetBounds(Bounds2& content, Bounds2& view);
    // How far the content must move (in viewport space) to be back inside.
    Vec2 CalculateOffset(Vec2 delta);
    // Moves the content by a viewport-space amount.
    void MoveContent(Vec2 delta);
    void SetContentPosition(Vec2 viewportPos);
    Vec2 ContentPosition();
    void SetNormalized(int axis, float v);
    static float RubberDelta(float overStretch, float viewSize);
    void Link(Ref<Scrollbar>& slot, int& listener, Scrollbar* bar, int axis);
    void UpdateScrollbars();

    Ref<RectTransform> content_, viewport_;
    bool horizontal_ = true, vertical_ = true;
    MovementType movementType_ = MovementType::Elastic;
    float elasticity_ = 0.1f;
    bool inertia_ = true;
    float decelerationRate_ = 0.135f;
    float scrollSensitivity_ = 20;
    UiEvent<Vec2> onValueChanged_;

    bool dragging_ = false;
    Vec2 pointerStart_, contentStart_;
    Vec2 velocity_;
    Vec2 prevPosition_;
    Vec2 lastNormalized_{-1, -1};
    Ref<Scrollbar> hBar_, vBar_;
    int hListener_ = 0, vListener_ = 0;
    bool updatingBars_ = false;
};

}  // namespace engine::ui
