#pragma once
// Driving the UI from tests and bots the way a player would: find widgets by object name, tap them
// with a real pointer press and release through the input and event system (at the widget's screen
// centre), drag sliders and scroll views, read labels. Each action runs the frames it needs on the
// current engine; call them between frames, never from inside one.
#include <string>
#include <string_view>

#include "engine/app/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine::ui {

// The touch the helpers use (so that it never collides with the mouse).
constexpr int kTestPointerId = 7;

// The first object of that name (active ones only unless asked) that carries a T.
template <typename T>
T* FindWidget(std::string_view objectName, bool includeInactive = false) {
    Engine* e = Engine::Current();
    if (!e) return nullptr;
    for (const auto& go : e->Objects()) {
        if (go->IsDestroyed() || go->Name() != objectName) continue;
        if (!includeInactive && !go->ActiveInHierarchy()) continue;
        if (T* t = go->GetComponent<T>()) return t;
    }
    return nullptr;
}
GameObject* FindUiObject(std::string_view objectName, bool includeInactive = false);
inline Button* FindButton(std::string_view n, bool inactive = false) {
    return FindWidget<Button>(n, inactive);
}
inline Text* FindText(std::string_view n, bool inactive = false) {
    return FindWidget<Text>(n, inactive);
}
inline Slider* FindSlider(std::string_view n, bool inactive = false) {
    return FindWidget<Slider>(n, inactive);
}
inline Toggle* FindToggle(std::string_view n, bool inactive = false) {
    return FindWidget<Toggle>(n, inactive);
}
inline Image* FindImage(std::string_view n, bool inactive = false) {
    return FindWidget<Image>(n, inactive);
}
inline ScrollRect* FindScrollRect(std::string_view n, bool inactive = false) {
    return FindWidget<ScrollRect>(n, inactive);
}

// The label's text; empty (with an error in the log) when there is no such label.
std::string ReadText(std::string_view objectName);

// A tap (press in one frame, release in the next) at a screen point. Returns the object that was hit
// (null: nothing there).
GameObject* TapAt(Vec2 screen);
// Taps the object's centre. True when the tap reached it (it, or a widget inside it, was the topmost
// widget there); a covered or hidden widget logs a warning naming what was hit instead.
bool Click(GameObject* go);
bool Click(Component* widget);
bool Click(std::string_view objectName);
// Holding a widget down (a steering area): pressed at its centre by its own finger until Release.
struct PointerHold {
    int pointerId = kTestPointerId + 1;
    Vec2 position;
    bool reached = false;  // the press landed on the widget
};
PointerHold Hold(GameObject* go, int pointerId = kTestPointerId + 1);
void Release(const PointerHold& hold);
// Presses, moves in `steps` frames and releases.
void DragScreen(Vec2 from, Vec2 to, int steps = 6);
// Drags the slider from its current value to `value`. True when it ends there.
bool DragSlider(Slider* slider, float value);
bool DragSlider(std::string_view objectName, float value);
// Runs `n` frames of the current engine.
void RunFrames(int n);

}  // namespace engine::ui
