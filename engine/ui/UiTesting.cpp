/*
 * Turns test actions into pointer events pushed to the input subsystem, then runs engine frames so
 * that the UI reacts to them. The actions that push events check Ready() first, and the raycasts
 * that tell what a press will land on are made before the press, while the screen is still
 * unchanged. Widgets may be destroyed during those frames, so a pointer needed afterwards is held
 * in a Ref.
 */
#include "engine/ui/UiTesting.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/input/InputSubsystem.h"
#include "engine/ui/UiSubsystem.h"

namespace engine::ui {

namespace {
// `what` names the calling helper in the log. Being inside a frame is refused because the helpers
// run frames themselves, which would nest one in another.
bool Ready(const char* what) {
    Engine* e = Engine::Current();
    if (!e) {
        Log::Errorf("UI test: ", what, " without an engine");
        return false;
    }
    if (e->InFrame()) {
        Log::Errorf("UI test: ", what, " called inside a frame");
        return false;
    }
    if (!InputSubsystem::Current() || !UiSubsystem::Current()) {
        Log::Errorf("UI test: ", what, " needs the input and UI subsystems");
        return false;
    }
    return true;
}

// Climbs from the hit object to the root, so a hit on a button's label counts as a hit on the
// button. A null hit gives false.
bool IsSelfOrBelow(const GameObject* hit, const GameObject* go) {
    for (const Transform* t = hit ? hit->transform() : nullptr; t; t = t->Parent())
        if (t->gameObject() == go) return true;
    return false;
}
}  // namespace

// Does nothing without an engine or when `n` is 0 or less.
void RunFrames(int n) {
    Engine* e = Engine::Current();
    for (int i = 0; e && i < n; ++i) e->Frame();
}

// Takes the first match in the engine's object order, whether or not it is a widget; later objects
// of the same name are not reached.
GameObject* FindUiObject(std::string_view objectName, bool includeInactive) {
    Engine* e = Engine::Current();
    if (!e) return nullptr;
    for (const auto& go : e->Objects()) {
        if (go->IsDestroyed() || go->Name() != objectName) continue;
        if (!includeInactive && !go->ActiveInHierarchy()) continue;
        return go.get();
    }
    return nullptr;
}

std::string ReadText(std::string_view objectName) {
    if (Text* t = FindText(objectName)) return t->GetText();
    Log::Errorf("UI test: no active label named \"", objectName, "\"");
    return {};
}

GameObject* TapAt(Vec2 screen) {
    if (!Ready("TapAt")) return nullptr;
    // Looked up before the press, as the tap itself may open or close something here. If the
    // object is destroyed during the two frames, the Ref yields null.
    Ref<GameObject> hit = UiSubsystem::Current()->Events().RaycastTop(screen).gameObject;
    InputSubsystem* in = InputSubsystem::Current();
    in->PushPointerDown(kTestPointerId, screen);
    RunFrames(1);
    in->PushPointerUp(kTestPointerId, screen);
    RunFrames(1);
    return hit.get();
}

// A missing, inactive or non-widget object returns false with no tap sent. A covered one is still
// tapped at its centre, so whatever lies on top receives it. The result tells what the raycast
// found beforehand, not whether a listener ran.
bool Click(GameObject* go) {
    if (!go) {
        Log::Error("UI test: Click on a missing object");
        return false;
    }
    if (!go->ActiveInHierarchy()) {
        Log::Warningf("UI test: \"", go->Name(), "\" is hidden and cannot be clicked");
        return false;
    }
    auto* rt = go->GetComponent<RectTransform>();
    if (!rt) {
        Log::Errorf("UI test: \"", go->Name(), "\" is not a widget");
        return false;
    }
    if (!Ready("Click")) return false;
    Ref<GameObject> target(go);
    std::string name = go->Name();
    GameObject* hit = UiSubsystem::Current()->Events().RaycastTop(rt->ScreenCenter()).gameObject;
    bool reached = IsSelfOrBelow(hit, go);
    if (!reached)
        Log::Warningf("UI test: \"", name, "\" is covered at its centre by ",
                      hit ? "\"" + hit->Name() + "\"" : "nothing");
    TapAt(rt->ScreenCenter());
    return reached;
}

bool Click(Component* widget) {
    return Click(widget ? widget->gameObject() : nullptr);
}

bool Click(std::string_view objectName) {
    GameObject* go = FindUiObject(objectName);
    if (!go) {
        Log::Errorf("UI test: no active object named \"", objectName, "\" to click");
        return false;
    }
    return Click(go);
}

// On failure the result has `reached` false and no press is sent. A covered widget also gives
// false, yet there the pointer does go down and needs a Release(). The default id is 8 while taps
// use 7, so TapAt() can be used during a hold; two holds at once need different ids.
PointerHold Hold(GameObject* go, int pointerId) {
    PointerHold h;
    h.pointerId = pointerId;
    auto* rt = go ? go->GetComponent<RectTransform>() : nullptr;
    if (!rt || !go->ActiveInHierarchy()) {
        Log::Errorf("UI test: Hold on ",
                    go ? "\"" + go->Name() + "\", which is hidden or not a widget" : "a missing object");
        return h;
    }
    if (!Ready("Hold")) return h;
    h.position = rt->ScreenCenter();
    h.reached = IsSelfOrBelow(UiSubsystem::Current()->Events().RaycastTop(h.position).gameObject, go);
    InputSubsystem::Current()->PushPointerDown(pointerId, h.position);
    RunFrames(1);
    return h;
}

void Release(const PointerHold& h) {
    if (!Ready("Release")) return;
    InputSubsystem::Current()->PushPointerUp(h.pointerId, h.position);
    RunFrames(1);
}

// A drag takes `steps` + 2 frames: with 6 steps from x 0 to x 60, one frame presses, six move to
// 10, 20 and so on up to 60, and one releases. A step count below 1 becomes 1, which also avoids
// dividing by zero.
void DragScreen(Vec2 from, Vec2 to, int steps) {
    if (!Ready("DragScreen")) return;
    InputSubsystem* in = InputSubsystem::Current();
    steps = std::max(steps, 1);
    in->PushPointerDown(kTestPointerId, from);
    RunFrames(1);
    for (int i = 1; i <= steps; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(steps);
        in->PushPointerMove(kTestPointerId, from + (to - from) * t);
        RunFrames(1);
    }
    in->PushPointerUp(kTestPointerId, to);
    RunFrames(1);
}

bool DragSlider(Slider* slider, float value) {
    if (!slider) {
        Log::Error("UI test: DragSlider on a missing slider");
        return false;
    }
    Ref<Slider> keep(slider);
    // Both points are worked out before the drag starts, from the slider's layout at that moment.
    Vec2 from = slider->ScreenPointForValue(slider->Value());
    Vec2 to = slider->ScreenPointForValue(value);
    DragScreen(from, to);
    // A listener may have destroyed the slider during the drag; its value can no longer be read
    // then.
    if (!keep) return false;
    // The expected end is `value` held within the limits, which may be given in either order:
    // asking for 150 on a 0 to 100 slider expects 100.
    float expect = std::clamp(value, std::min(slider->MinValue(), slider->MaxValue()),
                              std::max(slider->MinValue(), slider->MaxValue()));
    if (slider->WholeNumbers()) expect = std::round(expect);
    float range = std::fabs(slider->MaxValue() - slider->MinValue());
    // The tolerance is a thousandth of the range but at least 0.001: a range of 100 allows 0.1, a
    // range of 0.5 allows 0.001.
    return std::fabs(slider->Value() - expect) <= std::max(1e-3f, range * 1e-3f);
}

bool DragSlider(std::string_view objectName, float value) {
    Slider* s = FindSlider(objectName);
    if (!s) {
        Log::Errorf("UI test: no active slider named \"", objectName, "\"");
        return false;
    }
    return DragSlider(s, value);
}

}  // namespace engine::ui
