/*
 * Counts a click, then runs the listeners, unless the button is not interactable.
 */
#include "engine/ui/Button.h"

namespace engine::ui {

bool Button::Press() {
    if (!IsInteractable()) return false;
    ++clicks_;
    onClick_.Invoke();
    return true;
}

void Button::OnPointerClick(PointerEventData&) {
    Press();
}

}  // namespace engine::ui
