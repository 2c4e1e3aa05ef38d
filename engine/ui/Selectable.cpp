/*
 * Tracks whether a control is pressed, hovered or selected and shows the result as one tint on its
 * target graphic. Pointer events and enabling or disabling update the flags and then call
 * ApplyTint, which picks the colour afresh from the current state.
 */
#include "engine/ui/Selectable.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void Selectable::SetInteractable(bool v) {
    interactable_ = v;
    if (!v) pressed_ = false;
    ApplyTint();
}

bool Selectable::IsInteractable() const {
    return interactable_ && IsActiveAndEnabled() && CanvasGroup::AllowsInteraction(gameObject());
}

void Selectable::Awake() {
    gameObject()->GetOrAddComponent<RectTransform>();
    // A graphic assigned before this call is kept.
    if (!targetGraphic_) targetGraphic_ = gameObject()->GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    ApplyTint();
}

void Selectable::OnDisable() {
    pressed_ = false;
    hovered_ = false;
    selected_ = false;
    ApplyTint();
}

void Selectable::ApplyTint() {
    Graphic* g = targetGraphic_.get();
    if (!g) return;
    Color c = colors_.normalColor;
    // The order sets the priority: disabled hides pressed, and pressed hides the highlight.
    if (!IsInteractable())
        c = colors_.disabledColor;
    else if (pressed_)
        c = colors_.pressedColor;
    else if (hovered_ || selected_)
        c = colors_.highlightedColor;
    g->SetStateTint(c * colors_.colorMultiplier);
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (!IsInteractable()) return;
    pressed_ = true;
    pressPointer_ = e.pointerId;
    ApplyTint();
}

void Selectable::OnPointerUp(PointerEventData& e) {
    // While pressed, only the pointer that pressed last can release the control; another finger
    // lifting changes nothing.
    if (e.pointerId != pressPointer_ && pressed_) return;
    pressed_ = false;
    ApplyTint();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    // Recorded even when the control can't be used, so the highlight is right once it can be
    // again.
    hovered_ = true;
    ApplyTint();
}

void Selectable::OnPointerExit(PointerEventData&) {
    hovered_ = false;
    ApplyTint();
}

}  // namespace engine::ui
