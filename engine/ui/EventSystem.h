#pragma once
// Routes the pointers to the widgets: each pointer (the mouse, every finger) is hit-tested against the
// canvases, topmost first, and its press, release, click and drag go to the nearest object at or above
// the hit widget that handles them. Hidden and inactive widgets, widgets of an inactive panel and
// widgets under a CanvasGroup that does not block raycasts are never hit. A widget that is hit but
// handles nothing still takes the pointer (a panel hides what lies behind it).
//
// Clicks: a click goes to the object that took the press when the pointer is released over it. Once a
// drag starts on an object other than the pressed one (a scroll view holding buttons), the press is
// cancelled and no click follows. A pointer the system takes away (focus lost) releases what it
// pressed but clicks nothing.
#include <vector>

#include "engine/input/Input.h"
#include "engine/scene/Object.h"
#include "engine/ui/UiGeometry.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

class Graphic;
class Canvas;
class Selectable;

struct PointerEventData {
    int pointerId = kMousePointerId;
    Vec2 position;
    Vec2 delta;
    Vec2 pressPosition;
    Vec2 scrollDelta;
    Ref<GameObject> hit;           // the object under the pointer this frame
    Ref<GameObject> pointerPress;  // the object that took the press
    Ref<GameObject> rawPointerPress;
    Ref<GameObject> pointerDrag;  // the object that takes the drag
    Ref<GameObject> pointerEnter;
    bool dragging = false;
    bool eligibleForClick = false;
    bool held = false;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& e) = 0;
};

struct RaycastHit {
    Graphic* graphic = nullptr;
    GameObject* gameObject = nullptr;
    Canvas* canvas = nullptr;
};

class EventSystem {
public:
    EventSystem();
    ~EventSystem();
    static EventSystem* Current() { return current_; }

    // Screen pixels a pointer must travel before a drag starts.
    float DragThreshold() const { return dragThreshold_; }
    void SetDragThreshold(float px) { dragThreshold_ = px; }

    // The topmost widget at a screen point (null when none).
    RaycastHit RaycastTop(Vec2 screen);
    // Every widget at a screen point, topmost first.
    void RaycastAll(Vec2 screen, std::vector<RaycastHit>& out);
    // Whether the pointer (mouse: kMousePointerId) is over a widget.
    bool IsPointerOverGameObject(int pointerId = kMousePointerId);

    // Keyboard and gamepad navigation between the controls on screen: the arrow keys (the d-pad and
    // left stick) move the selection to the nearest usable control in that direction, Return or Space
    // (the pad's A) submits it; Tab and Shift+Tab go through every usable control in reading order
    // and wrap round. Only controls that a pointer could press at their centre take part
    // (one covered by a panel does not). Off until a screen turns it on (a menu page), since in a race the
    // same keys steer; a pointer press clears the selection.
    bool NavigationEnabled() const { return navigation_; }
    void SetNavigationEnabled(bool on);
    Selectable* Selected() const { return selected_.get(); }
    // The player's last press was a navigation key (or a pad's), not a pointer: the focus is shown.
    bool KeysInUse() const { return keysInUse_; }
    void SetSelected(Selectable* s);

    // One frame of routing from the input's pointers (and navigation keys).
    void Process();

    // The nearest object at or above `start` with a component of handler type I.
    template <typename I>
    static GameObject* FindHandler(GameObject* start);

    int64_t ClicksRouted() const { return clicks_; }
    int64_t PressesRouted() const { return presses_; }

private:
    PointerEventData& DataFor(int id);
    void ProcessPointer(const PointerState& p);
    void ProcessHover(PointerEventData& d, GameObject* hit);
    void ProcessNavigation();
    Selectable* FindNeighbour(Vec2 dir);
    // Tab (step +1) and Shift+Tab (-1): the next control in reading order (rows from the top, each
    // from the left), wrapping round at either end.
    Selectable* FindInReadingOrder(int step);
    // The usable, uncovered controls into candidates_.
    void CollectCandidates();
    // Usable, shown and not covered at its centre by something else.
    bool Reachable(Selectable* s);
    Selectable* FindNearestCentre();

    static inline EventSystem* current_ = nullptr;
    std::vector<PointerEventData> data_;
    std::vector<RaycastHit> hits_;
    float dragThreshold_ = 10;
    bool navigation_ = false;
    bool keysInUse_ = false;  // the player's last press was a navigation key, not a pointer
    Ref<Selectable> selected_;
    std::vector<Selectable*> candidates_;
    int64_t clicks_ = 0, presses_ = 0;
};

}  // namespace engine::ui

#include "engine/scene/GameObject.h"

namespace engine::ui {
template <typename I>
GameObject* EventSystem::FindHandler(GameObject* start) {
    for (GameObject* go = start; go;
         go = go->transform()->Parent() ? go->transform()->Parent()->gameObject() : nullptr) {
        for (const auto& c : go->Components())
            if (!c->IsDestroyed() && c->Enabled() && dynamic_cast<I*>(c.get())) return go;
    }
    return nullptr;
}
}  // namespace engine::ui
