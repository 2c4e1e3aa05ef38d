/*
 * Draws a frame of four thin images round the event system's selected control. Awake makes the
 * edges once, hidden, and LateUpdate then places them afresh each frame from the control's screen
 * corners, or hides them when there is nothing to mark.
 */
#include "game/screens/FocusRing.h"

#include <algorithm>

#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiFactory.h"

namespace game {

void FocusRing::Awake() {
    for (size_t i = 0; i < edges_.size(); ++i) {
        engine::ui::Image* edge = engine::ui::CreateImage(gameObject(), "FocusEdge", color);
        // The edges lie above the pages, so as raycast targets they would take presses meant for
        // what is under them.
        edge->SetRaycastTarget(false);
        edge->gameObject()->SetActive(false);
        edges_[i] = edge;
    }
}

void FocusRing::LateUpdate() {
    auto* events = engine::ui::EventSystem::Current();
    engine::ui::Selectable* sel = events && events->NavigationEnabled() ? events->Selected() : nullptr;
    engine::ui::RectTransform* rt = sel && sel->gameObject()->ActiveInHierarchy()
                                        ? sel->gameObject()->GetComponent<engine::ui::RectTransform>()
                                        : nullptr;
    auto* own = gameObject()->GetComponent<engine::ui::RectTransform>();
    // Recorded before the early exit, so Target() turns null in the same frame as the selection
    // goes.
    target_ = rt ? sel->gameObject() : nullptr;
    if (!rt || !own) {
        for (auto& e : edges_)
            if (e) e->gameObject()->SetActive(false);
        return;
    }
    engine::Vec2 corners[4];
    rt->GetScreenCorners(corners);
    // Two opposite corners are enough for an upright box, and the min and max below make their
    // order irrelevant.
    const engine::Vec2 a = own->ScreenToLocal(corners[0]), b = own->ScreenToLocal(corners[2]);
    const engine::Vec2 lo{std::min(a.x, b.x) - margin, std::min(a.y, b.y) - margin};
    const engine::Vec2 hi{std::max(a.x, b.x) + margin, std::max(a.y, b.y) + margin};
    // A control from (0, 0) to (100, 40) with margin 6 gives w = 112 and h = 52; at thickness 5
    // the bottom edge is centred on (50, -3.5).
    const float w = hi.x - lo.x, h = hi.y - lo.y, t = thickness;
    // Bottom, top, left, right: each edge placed by its centre in this object's local space.
    const engine::Vec2 centres[4] = {{lo.x + w / 2, lo.y + t / 2},
                                     {lo.x + w / 2, hi.y - t / 2},
                                     {lo.x + t / 2, lo.y + h / 2},
                                     {hi.x - t / 2, lo.y + h / 2}};
    const engine::Vec2 sizes[4] = {{w, t}, {w, t}, {t, h}, {t, h}};
    for (size_t i = 0; i < edges_.size(); ++i) {
        engine::ui::Image* e = edges_[i].get();
        if (!e) continue;
        e->gameObject()->SetActive(true);
        e->SetColor(color);
        e->gameObject()->GetComponent<engine::ui::RectTransform>()->Place({0.5f, 0.5f}, {0.5f, 0.5f},
                                                                          centres[i], sizes[i]);
    }
}

}  // namespace game
