/*
 * Hands pointer events on to registered callbacks: each handler override passes the event data by
 * reference to the matching UiEvent, and the press count is kept alongside. Since the class
 * implements the press, click, hover and drag interfaces, EventSystem::FindHandler stops at an
 * enabled trigger for any of them, even when its list is empty. Scrolling is not among them, so
 * that search goes on to the other components and the parents.
 */
#pragma once
// Pointer events of an object as lists of callbacks, for touch areas and anything that needs press
// and release rather than clicks (a steering area sends "down" on press and "up" on release).
#include "engine/scene/Component.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

class EventTrigger final : public Component,
                           public IPointerDownHandler,
                           public IPointerUpHandler,
                           public IPointerClickHandler,
                           public IPointerEnterHandler,
                           public IPointerExitHandler,
                           public IBeginDragHandler,
                           public IDragHandler,
                           public IEndDragHandler {
public:
    UiEvent<PointerEventData&>& OnPointerDownEvent() { return down_; }
    UiEvent<PointerEventData&>& OnPointerUpEvent() { return up_; }
    UiEvent<PointerEventData&>& OnPointerClickEvent() { return click_; }
    UiEvent<PointerEventData&>& OnPointerEnterEvent() { return enter_; }
    UiEvent<PointerEventData&>& OnPointerExitEvent() { return exit_; }
    UiEvent<PointerEventData&>& OnBeginDragEvent() { return beginDrag_; }
    UiEvent<PointerEventData&>& OnDragEvent() { return drag_; }
    UiEvent<PointerEventData&>& OnEndDragEvent() { return endDrag_; }

    // Pointers holding this object down now.
    int PressCount() const { return presses_; }

    void OnPointerDown(PointerEventData& e) override {
        // Counted before the callbacks run, so one that reads PressCount sees its own press: two
        // fingers give 1, then 2, and the first release gives 1.
        ++presses_;
        down_.Invoke(e);
    }
    void OnPointerUp(PointerEventData& e) override {
        // The guard keeps the count from going below 0 when a release arrives after OnDisable has
        // cleared it.
        if (presses_ > 0) --presses_;
        up_.Invoke(e);
    }
    void OnPointerClick(PointerEventData& e) override { click_.Invoke(e); }
    void OnPointerEnter(PointerEventData& e) override { enter_.Invoke(e); }
    void OnPointerExit(PointerEventData& e) override { exit_.Invoke(e); }
    void OnBeginDrag(PointerEventData& e) override { beginDrag_.Invoke(e); }
    void OnDrag(PointerEventData& e) override { drag_.Invoke(e); }
    void OnEndDrag(PointerEventData& e) override { endDrag_.Invoke(e); }
    // Presses held at this moment are forgotten without running the up callbacks.
    void OnDisable() override { presses_ = 0; }

private:
    UiEvent<PointerEventData&> down_, up_, click_, enter_, exit_, beginDrag_, drag_, endDrag_;
    int presses_ = 0;
};

}  // namespace engine::ui
