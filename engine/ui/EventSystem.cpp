#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/input/InputSubsystem.h"
#include "engine/ui/UiWalk.h"

namespace engine::ui {

namespace {
// Calls `fn` on every enabled component of `go` that implements I. Returns whether any did.
template <typename I, typename Fn>
bool Execute(GameObject* go, Fn&& fn) {
    if (!go || go->IsDestroyed()) return false;
    bool any = false;
    Ref<GameObject> keep(go);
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

EventSystem::EventSystem() { current_ = this; }
EventSystem::~EventSystem() {
    if (current_ == this) current_ = nullptr;
}

RaycastHit EventSystem::RaycastTop(Vec2 screen) {
    RaycastHit top;
    detail::WalkUi([&](GameObject* go, Graphic* g, const detail::WalkState& s) {
        if (!g->RaycastTarget() || !s.blocksRaycasts) return;
        if (s.clipped && !s.clip.Contains(screen)) return;
        if (!g->HitTest(s.frame.toScreen.Inverse().Apply(screen), s.frame.rect)) return;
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
    std::reverse(out.begin(), out.end());
}

bool EventSystem::IsPointerOverGameObject(int pointerId) {
    for (const PointerState& p : Input::Pointers())
        if (p.id == pointerId) return RaycastTop(p.position).gameObject != nullptr;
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
    if (old == (exitNow ? exitNow : enter)) return;
    if (old) Execute<IPointerExitHandler>(old, [&](IPointerExitHandler& h) { h.OnPointerExit(d); });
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
        d.pressPosition = p.pressPosition;
        d.eligibleForClick = true;
        d.dragging = false;
        ProcessHover(d, hit);
        GameObject* press = FindHandler<IPointerDownHandler>(hit);
        if (press) {
            Execute<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
        } else {
            press = FindHandler<IPointerClickHandler>(hit);
        }
        d.pointerPress = press;
        d.rawPointerPress = hit;
        d.pointerDrag = FindHandler<IDragHandler>(hit);
        ++presses_;
    }

    if (p.held || p.up) {
        GameObject* drag = d.pointerDrag.get();
        if (drag && !d.dragging) {
            Vec2 moved = d.position - d.pressPosition;
            if (moved.Length() >= dragThreshold_) {
                Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
                d.dragging = true;
                if (GameObject* press = d.pointerPress.get(); press && press != drag) {
                    Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
                    d.eligibleForClick = false;
                    d.pointerPress.reset();
                }
            }
        }
        if (d.dragging && (drag = d.pointerDrag.get()) && (p.delta.x != 0 || p.delta.y != 0 || p.down))
            Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(d); });
    }

    if (p.up) {
        GameObject* press = d.pointerPress.get();
        if (press) Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
        GameObject* click = FindHandler<IPointerClickHandler>(hit);
        if (press && d.eligibleForClick && press == click) {
            ++clicks_;
            Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
        }
        if (d.dragging)
            if (GameObject* drag = d.pointerDrag.get())
                Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
        d.pointerPress.reset();
        d.rawPointerPress.reset();
        d.pointerDrag.reset();
        d.dragging = false;
        d.eligibleForClick = false;
        d.held = false;
        if (p.id != kMousePointerId) ProcessHover(d, nullptr);
    }
}

void EventSystem::Process() {
    auto* input = InputSubsystem::Current();
    if (!input) return;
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

    if (input->TouchCount() == 0 && !input->TouchSeen()) {
        PointerEventData& m = DataFor(kMousePointerId);
        GameObject* hit = RaycastTop(input->MousePosition()).gameObject;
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
