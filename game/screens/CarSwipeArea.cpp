/*
 * Turns a finished drag, or a key step, into one browse call and passes a submit on to the page,
 * refusing all three while the control is not interactable.
 */
#include "game/screens/CarSwipeArea.h"

#include <cmath>

#include "engine/core/Screen.h"

namespace game {

int CarSwipeArea::SwipeDirection(float dx, float dy, float screenWidth) const {
    // On a 1000-pixel screen with the share at 0.06, 50 across gives 0 and 80 counts, unless the
    // drag went further up or down.
    if (screenWidth <= 0 || std::abs(dx) < swipeShare * screenWidth || std::abs(dx) < std::abs(dy)) return 0;
    return dx < 0 ? 1 : -1;
}

bool CarSwipeArea::Step(int direction) {
    if (!IsInteractable() || direction == 0) return false;
    if (onBrowse) onBrowse(direction > 0 ? 1 : -1);
    return true;
}

bool CarSwipeArea::Submit() {
    return IsInteractable() && onSubmit && onSubmit();
}

void CarSwipeArea::OnEndDrag(engine::ui::PointerEventData& e) {
    if (!IsInteractable()) return;
    const engine::Vec2 travel = e.position - e.pressPosition;
    const int dir = SwipeDirection(travel.x, travel.y, static_cast<float>(engine::Screen::Width()));
    if (dir == 0) return;
    ++swipes_;
    if (onBrowse) onBrowse(dir);
}

}  // namespace game
