#pragma once
// Base of the controls: whether it can be used, and the tints of its target graphic for the normal,
// hovered, pressed and disabled looks. A control that cannot be used still takes the pointer (it does
// not let presses through to what lies behind it).
#include "engine/scene/Component.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

struct ColorBlock {
    Color normalColor = Color::White();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool v);
    // Interactable, enabled, active, and not switched off by a CanvasGroup above it.
    bool IsInteractable() const;

    Graphic* TargetGraphic() const { return targetGraphic_.get(); }
    void SetTargetGraphic(Graphic* g) {
        targetGraphic_ = g;
        ApplyTint();
    }
    const ColorBlock& Colors() const { return colors_; }
    void SetColors(const ColorBlock& c) {
        colors_ = c;
        ApplyTint();
    }
    bool IsPressed() const { return pressed_; }
    bool IsHighlighted() const { return hovered_ || selected_; }
    // Chosen with the keys or a gamepad (see EventSystem navigation).
    bool IsSelected() const { return selected_; }
    void SetSelected(bool v) {
        selected_ = v;
        ApplyTint();
    }
    // What the submit key does (a button clicks, a toggle flips); false when it does nothing.
    virtual bool Submit() { return false; }
    // A sideways key press on a selected control that uses it (a slider); false lets it navigate.
    virtual bool Step(int direction) {
        (void)direction;
        return false;
    }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;

    // Re-applies the tint for the current state (a CanvasGroup changed, say).
    void ApplyTint();

protected:
    Ref<Graphic> targetGraphic_;
    ColorBlock colors_;
    bool interactable_ = true;
    bool pressed_ = false;
    bool hovered_ = false;
    bool selected_ = false;
    int pressPointer_ = 0;
};

}  // namespace engine::ui
