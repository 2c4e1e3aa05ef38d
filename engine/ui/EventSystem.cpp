/*
 * Turns the frame's pointer and key input into calls on UI components. Process runs the keys
 * first, then each pointer, then mouse hover and scrolling. Pointers find their target by
 * raycasting the drawn widgets, and a PointerEventData per pointer id carries the press, drag and
 * hover targets from one frame to the next. Keys move a single selected control, and reach only
 * controls whose centre a raycast would also hit. keysInUse_ records which side acted last: keys
 * set it, a pointer press clears it.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/input/InputSubsystem.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiWalk.h"

namespace engine::ui {

namespace {
// Calls `fn` on every enabled component of `go` that implements I. Returns whether any did.
template <typename I, typename Fn>
bool Execute(GameObject* go, Fn&& fn) {
    if (!go || go->IsDestroyed()) return false;
    bool any = false;
    Ref<GameObject> keep(go);
    // Indexing and reading the size again each round lets a handler add components in the middle
    // of the walk; testing keep ends it once the reference no longer holds an object.
    for (size_t i = 0; keep && i < go->Components().size(); ++i) {
        Component* c = go->Components()[i].get();
        if (c->IsDestroyed() || !c->Enabled()) continue;
        if (auto* h = dynamic_cast<I*>(c)) {
            fn(*h);
            any = true;
        }
    }
    return any;
}
}  // namespace

EventSystem::EventSystem() {
    current_ = this;
}
EventSystem::~EventSystem() {
    // An older instance that goes away leaves a newer one current.
    if (current_ == this) current_ = nullptr;
}

RaycastHit EventSystem::RaycastTop(Vec2 screen) {
    RaycastHit top;
    detail::WalkUi([&](GameObject* go, Graphic* g, const detail::WalkState& s) {
        if (!g->RaycastTarget() || !s.blocksRaycasts) return;
        if (s.clipped && !s.clip.Contains(screen)) return;
        // The hit test works in the widget's own space, so the screen point goes through the
        // inverse of its transform.
        if (!g->HitTest(s.frame.toScreen.Inverse().Apply(screen), s.frame.rect)) return;
        // Widgets are visited in drawing order, so the last hit overwrites those beneath it and is
        // the topmost.
        top = RaycastHit{g, go, s.canvas};
    });
    return top;
}

void EventSystem::RaycastAll(Vec2 screen, std::vector<RaycastHit>& out) {
    out.clear();
    detail::WalkUi([&](GameObject* go, Graphic* g, const detail::WalkState& s) {
        if (!g->RaycastTarget() || !s.blocksRaycasts) return;
        if (s.clipped && !s.clip.Contains(screen)) return;
        if (!g->HitTest(s.frame.toScreen.Inverse().Apply(screen), s.frame.rect)) return;
        out.push_back(RaycastHit{g, go, s.canvas});
    });
    // The walk collects from the bottom up; callers get the topmost hit first.
    std::reverse(out.begin(), out.end());
}

bool EventSystem::IsPointerOverGameObject(int pointerId) {
    for (const PointerState& p : Input::Pointers())
        if (p.id == pointerId) return RaycastTop(p.position).gameObject != nullptr;
    // The mouse may be missing from the pointer list, so its position is then asked for directly.
    // Any other unlisted id is over nothing.
    if (pointerId == kMousePointerId) return RaycastTop(Input::MousePosition()).gameObject != nullptr;
    return false;
}

PointerEventData& EventSystem::DataFor(int id) {
    for (PointerEventData& d : data_)
        if (d.pointerId == id) return d;
    data_.push_back(PointerEventData{});
    data_.back().pointerId = id;
    return data_.back();
}

void EventSystem::ProcessHover(PointerEventData& d, GameObject* hit) {
    GameObject* enter = FindHandler<IPointerEnterHandler>(hit);
    GameObject* exitNow = FindHandler<IPointerExitHandler>(hit);
    GameObject* old = d.pointerEnter.get();
    // The object kept in pointerEnter is the one to be told when the pointer leaves, with the
    // enter target standing in when nothing handles exits. While it stays the same, no event is
    // sent.
    if (old == (exitNow ? exitNow : enter)) return;
    if (old) Execute<IPointerExitHandler>(old, [&](IPointerExitHandler& h) { h.OnPointerExit(d); });
    // Changed between the two calls: an exit handler still sees the old object in the event data,
    // an enter handler the new one.
    d.pointerEnter = exitNow ? exitNow : enter;
    if (enter) Execute<IPointerEnterHandler>(enter, [&](IPointerEnterHandler& h) { h.OnPointerEnter(d); });
}

void EventSystem::ProcessPointer(const PointerState& p) {
    PointerEventData& d = DataFor(p.id);
    d.position = p.position;
    d.delta = p.delta;
    d.held = p.held;
    d.scrollDelta = {};
    GameObject* hit = RaycastTop(p.position).gameObject;
    d.hit = hit;

    if (p.down) {
        // Without navigation there is no selection to drop, as SetNavigationEnabled(false) has
        // cleared it.
        if (navigation_) SetSelected(nullptr);  // the pointer takes over
        keysInUse_ = false;
        d.pressPosition = p.pressPosition;
        d.eligibleForClick = true;
        d.dragging = false;
        ProcessHover(d, hit);
        GameObject* press = FindHandler<IPointerDownHandler>(hit);
        if (press) {
            Execute<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
        } else {
            // With no down handler, the click target is remembered instead, so that the comparison
            // at release can still match and give a click.
            press = FindHandler<IPointerClickHandler>(hit);
        }
        d.pointerPress = press;
        d.rawPointerPress = hit;
        d.pointerDrag = FindHandler<IDragHandler>(hit);
        ++presses_;
    }

    // The release frame is included, so a quick swipe whose whole movement arrives with the
    // release still begins its drag before it ends.
    if (p.held || p.up) {
        GameObject* drag = d.pointerDrag.get();
        if (drag && !d.dragging) {
            Vec2 moved = d.position - d.pressPosition;
            // Measured from where the press began, not from the last frame: with a threshold of
            // 10, steps of 4 pixels in one direction start the drag on the third, at 12.
            if (moved.Length() >= dragThreshold_) {
                Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
                d.dragging = true;
                // When another object takes the drag, as a list does from a button inside it, the
                // pressed one gets its release now and loses the click. Clearing pointerPress
                // keeps it from getting a second release below. An object that is both pressed and
                // dragged keeps its press and can still be clicked.
                if (GameObject* press = d.pointerPress.get(); press && press != drag) {
                    Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
                    d.eligibleForClick = false;
                    d.pointerPress.reset();
                }
            }
        }
        // The drag target is read again because OnBeginDrag may have removed it. A pointer that is
        // held still sends no OnDrag.
        if (d.dragging && (drag = d.pointerDrag.get()) && (p.delta.x != 0 || p.delta.y != 0 || p.down))
            Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(d); });
    }

    if (p.up) {
        GameObject* press = d.pointerPress.get();
        if (press) Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
        GameObject* click = FindHandler<IPointerClickHandler>(hit);
        // A click needs the target found at release to be the one remembered at press, so sliding
        // off a button before letting go cancels it. A canceled pointer still gets its
        // OnPointerUp, but no click.
        if (press && d.eligibleForClick && press == click && !p.canceled) {
            ++clicks_;
            Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
        }
        // The end of a drag comes last, after the release and a possible click, while the event
        // data still holds the press and drag targets.
        if (d.dragging)
            if (GameObject* drag = d.pointerDrag.get())
                Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
        d.pointerPress.reset();
        d.rawPointerPress.reset();
        d.pointerDrag.reset();
        d.dragging = false;
        d.eligibleForClick = false;
        d.held = false;
        // A lifted finger hovers over nothing, so it leaves its widget here; the mouse stays where
        // it is and keeps its hover.
        if (p.id != kMousePointerId) ProcessHover(d, nullptr);
    }
}

void EventSystem::SetNavigationEnabled(bool on) {
    navigation_ = on;
    if (!on) SetSelected(nullptr);
}

void EventSystem::SetSelected(Selectable* s) {
    // The old control loses its mark before the new one gains it, so two are not marked at once.
    // Selecting the same control again only repeats the mark.
    if (Selectable* old = selected_.get(); old && old != s) old->SetSelected(false);
    selected_ = s;
    if (s) s->SetSelected(true);
}

void EventSystem::CollectCandidates() {
    // Usable controls that are drawn and can be hit, topmost canvas last.
    candidates_.clear();
    detail::WalkUi([&](GameObject* go, Graphic*, const detail::WalkState& s) {
        if (!s.blocksRaycasts) return;
        auto* sel = go->GetComponentInParent<Selectable>();
        if (!sel || !sel->IsInteractable()) return;
        // A control with several graphics, such as a background and a label, is met once for each.
        // It keeps the place of its first one, which makes the list follow drawing order.
        if (std::find(candidates_.begin(), candidates_.end(), sel) == candidates_.end())
            candidates_.push_back(sel);
    });
    // A control that a panel covers cannot be chosen either: the keys reach what a finger would.
    std::erase_if(candidates_, [this](Selectable* c) {
        auto* rt = c->gameObject()->GetComponent<RectTransform>();
        // FindNearestCentre and FindInReadingOrder use the RectTransform of each candidate without
        // checking it, so a control that has none must be dropped here.
        if (!rt) return true;
        GameObject* top = RaycastTop(rt->ScreenCenter()).gameObject;
        return !top || top->GetComponentInParent<Selectable>() != c;
    });
}

// Applies the test of CollectCandidates to a single control. Only the centre counts: a control
// with its middle covered is unreachable even if its edges show.
bool EventSystem::Reachable(Selectable* s) {
    if (!s || !s->IsInteractable() || !s->gameObject()->ActiveInHierarchy()) return false;
    auto* rt = s->gameObject()->GetComponent<RectTransform>();
    GameObject* top = rt ? RaycastTop(rt->ScreenCenter()).gameObject : nullptr;
    return top && top->GetComponentInParent<Selectable>() == s;
}

Selectable* EventSystem::FindNearestCentre() {
    CollectCandidates();
    const Vec2 size = UiScreenSize();
    const Vec2 middle{size.x / 2, size.y / 2};
    Selectable* best = nullptr;
    float bestSq = 0;
    for (Selectable* c : candidates_) {
        auto* rt = c->gameObject()->GetComponent<RectTransform>();
        const Vec2 d = rt->ScreenCenter() - middle;
        // Squared distances order the same way as distances and need no root. On a tie the earlier
        // candidate stays.
        const float sq = d.x * d.x + d.y * d.y;
        if (!best || sq < bestSq) {
            best = c;
            bestSq = sq;
        }
    }
    return best;
}

Selectable* EventSystem::FindNeighbour(Vec2 dir) {
    CollectCandidates();
    if (candidates_.empty()) return nullptr;
    Selectable* from = selected_.get();
    // With no usable starting point there is no direction to measure from, so the first candidate
    // in drawing order is taken.
    if (!from || !from->IsInteractable()) return candidates_.front();
    auto centre = [](Selectable* c) {
        auto* rt = c->gameObject()->GetComponent<RectTransform>();
        return rt ? rt->ScreenCenter() : Vec2{};
    };
    const Vec2 here = centre(from);
    Selectable* best = nullptr;
    float bestScore = 0;
    for (Selectable* c : candidates_) {
        if (c == from) continue;
        Vec2 d = centre(c) - here;
        float along = d.x * dir.x + d.y * dir.y;
        float sq = d.x * d.x + d.y * d.y;
        // Skips controls behind or exactly to the side, and any with the same centre, which would
        // divide by zero. If nothing is left the result is null and the caller keeps its
        // selection.
        if (along <= 0 || sq <= 0) continue;
        // Nearer and straighter ahead wins.
        float score = along / sq;
        // The score is the cosine of the angle divided by the distance. Going right, a control at
        // (100, 0) scores 100 / 10000 = 0.01 and one at (60, 60) scores 60 / 7200 = 0.0083, so the
        // straight one wins although it is farther away.
        if (score > bestScore) {
            bestScore = score;
            best = c;
        }
    }
    return best;
}

Selectable* EventSystem::FindInReadingOrder(int step) {
    CollectCandidates();
    if (candidates_.empty()) return nullptr;
    struct Placed {
        Selectable* s;
        Vec2 centre;
        float halfHeight;
    };
    std::vector<Placed> placed;
    placed.reserve(candidates_.size());
    for (Selectable* c : candidates_) {
        Vec2 corners[4];
        c->gameObject()->GetComponent<RectTransform>()->GetScreenCorners(corners);
        // Two opposite corners give the box; min and max keep the height positive if the control
        // is flipped.
        const float lo = std::min(corners[0].y, corners[2].y), hi = std::max(corners[0].y, corners[2].y);
        placed.push_back({c, {(corners[0].x + corners[2].x) / 2, (lo + hi) / 2}, (hi - lo) / 2});
    }
    // Top to bottom (screen y grows upwards); a control whose centre lies within the height of the
    // row's first control joins that row, and each row is read from the left.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed& a, const Placed& b) { return a.centre.y > b.centre.y; });
    std::vector<Selectable*> order;
    order.reserve(placed.size());
    for (size_t row = 0; row < placed.size();) {
        size_t end = row + 1;
        // Rows are measured from their first control, so a staircase of controls does not chain
        // into one row. With a first control 40 high at y 300, a centre at 285 joins and one at
        // 280 starts the next row. The minimum of 1 keeps a flat control from getting a limit of
        // 0, which would leave even itself-level neighbours out.
        const float limit = std::max(placed[row].halfHeight, 1.0f);
        while (end < placed.size() && placed[row].centre.y - placed[end].centre.y < limit) ++end;
        std::stable_sort(placed.begin() + static_cast<std::ptrdiff_t>(row),
                         placed.begin() + static_cast<std::ptrdiff_t>(end),
                         [](const Placed& a, const Placed& b) { return a.centre.x < b.centre.x; });
        for (size_t i = row; i < end; ++i) order.push_back(placed[i].s);
        row = end;
    }
    const auto n = static_cast<std::ptrdiff_t>(order.size());
    const auto at = std::find(order.begin(), order.end(), selected_.get()) - order.begin();
    // The selection is not among the candidates, so stepping forward enters at the start and
    // backward at the end.
    if (at == n) return step > 0 ? order.front() : order.back();
    // The remainder of a negative number is negative in C++, hence the added n: of 5 controls,
    // stepping back from 0 gives -1, then 4, and stepping on from 4 gives 0.
    return order[static_cast<size_t>(((at + step) % n + n) % n)];
}

void EventSystem::ProcessNavigation() {
    if (!navigation_) return;
    // A control that went away (hidden, disabled) is no longer the focus: Enter never presses it.
    if (Selectable* s = selected_.get(); s && (!s->IsInteractable() || !s->gameObject()->ActiveInHierarchy()))
        SetSelected(nullptr);
    // While the keys drive, the focus stays on a control the player can see: one that went away or
    // that a panel now covers gives way to the usable control nearest the middle of the screen.
    // The keys of this frame then wait: the key that opened a panel does not also press its button.
    if (keysInUse_ && selected_ && !Reachable(selected_.get())) {
        if (Selectable* s = FindNearestCentre()) {
            SetSelected(s);
            return;
        }
        // A panel with nothing to press (a loading bar) covers everything: no ring round a control the
        // player cannot reach; the next control to show takes the focus.
        SetSelected(nullptr);
    }
    // If no control can be found, the keys below are still handled in this frame.
    if (keysInUse_ && !selected_) {
        if (Selectable* s = FindNearestCentre()) {
            SetSelected(s);
            return;
        }
    }
    // Escape moves nothing itself; with no selection, the block above picks a control on the next
    // frame.
    if (Input::GetKeyDown(KeyCode::Escape)) keysInUse_ = true;
    struct Dir {
        KeyCode key;
        Vec2 dir;
        int step;
    };
    // Screen y grows upwards, so up is +1. Only left and right carry a step, and if several arrows
    // go down in one frame the first in this table wins.
    static const Dir dirs[] = {{KeyCode::UpArrow, {0, 1}, 0},
                               {KeyCode::DownArrow, {0, -1}, 0},
                               {KeyCode::LeftArrow, {-1, 0}, -1},
                               {KeyCode::RightArrow, {1, 0}, 1}};
    if (Input::GetKeyDown(KeyCode::Tab)) {
        keysInUse_ = true;
        const bool back = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
        if (Selectable* next = FindInReadingOrder(back ? -1 : 1)) SetSelected(next);
        return;
    }
    for (const Dir& d : dirs) {
        if (!Input::GetKeyDown(d.key)) continue;
        keysInUse_ = true;
        Selectable* cur = selected_.get();
        // The selected control is offered left and right first; when Step returns true it has used
        // the key and the focus stays.
        if (cur && d.step != 0 && cur->Step(d.step)) return;
        if (Selectable* next = FindNeighbour(d.dir)) SetSelected(next);
        return;
    }
    if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::KeypadEnter) ||
        Input::GetKeyDown(KeyCode::Space)) {
        keysInUse_ = true;
        // With nothing chosen yet, the first press shows where the keys are (the control nearest the
        // middle) rather than pressing something unseen.
        if (Selectable* s = selected_.get())
            s->Submit();
        else if (Selectable* nearest = FindNearestCentre())
            SetSelected(nearest);
    }
}

void EventSystem::Process() {
    auto* input = InputSubsystem::Current();
    if (!input) return;
    // Keys go before pointers, so a pointer press in the same frame has the last word and clears
    // what they selected.
    ProcessNavigation();
    // Copy: a handler may feed the input (a test clicking from a callback) without disturbing this loop.
    const std::vector<PointerState>& pointers = input->Pointers();
    bool mouseSeen = false;
    for (size_t i = 0; i < pointers.size(); ++i) {
        PointerState p = pointers[i];
        mouseSeen = mouseSeen || p.id == kMousePointerId;
        ProcessPointer(p);
    }
    // Finished fingers leave; their hover ended on release.
    std::erase_if(data_, [](const PointerEventData& d) { return d.pointerId != kMousePointerId && !d.held; });

    // Hover without a press and scrolling belong to the mouse alone, so they are skipped when
    // touch is in play.
    if (input->TouchCount() == 0 && !input->TouchSeen()) {
        PointerEventData& m = DataFor(kMousePointerId);
        GameObject* hit = RaycastTop(input->MousePosition()).gameObject;
        // A mouse in the pointer list has had its position and hit set by ProcessPointer already.
        if (!mouseSeen) {
            m.position = input->MousePosition();
            m.hit = hit;
        }
        ProcessHover(m, hit);
        Vec2 scroll = input->Scroll();
        if (scroll.x != 0 || scroll.y != 0) {
            m.scrollDelta = scroll;
            if (GameObject* s = FindHandler<IScrollHandler>(hit))
                Execute<IScrollHandler>(s, [&](IScrollHandler& h) { h.OnScroll(m); });
        }
    }
}

}  // namespace engine::ui
