/*
 * Builds a timeline of input events and plays it back frame by frame. The builder calls make
 * events and hand them to Add, which stores each with its frame; key events carry the Script
 * source. Feed pushes the due events into the subsystem's queue, then advances the frame counter,
 * so time here is the number of Feed calls.
 */
#include "engine/input/ScriptedInput.h"

#include <algorithm>

namespace engine {

ScriptedInput& ScriptedInput::Add(int frame, const InputEvent& e) {
    // An action earlier than the last one added marks the list for sorting in the next Feed.
    if (!actions_.empty() && frame < actions_.back().frame) sorted_ = false;
    actions_.push_back(Action{std::max(frame, 0), order_++, e});
    return *this;
}

ScriptedInput& ScriptedInput::PressKey(KeyCode key, int frame) {
    InputEvent e;
    e.type = InputEvent::Type::Key;
    e.key = key;
    e.down = true;
    e.source = InputSource::Script;
    return Add(frame, e);
}

ScriptedInput& ScriptedInput::ReleaseKey(KeyCode key, int frame) {
    InputEvent e;
    e.type = InputEvent::Type::Key;
    e.key = key;
    e.down = false;
    e.source = InputSource::Script;
    return Add(frame, e);
}

ScriptedInput& ScriptedInput::TapKey(KeyCode key, int frame, int holdFrames) {
    PressKey(key, frame);
    return ReleaseKey(key, frame + std::max(holdFrames, 1));
}

ScriptedInput& ScriptedInput::PointerDown(Vec2 pos, int frame, int pointer) {
    return Add(frame, InputEvent::Pointer(InputEvent::Type::PointerDown, pointer, pos));
}

ScriptedInput& ScriptedInput::PointerMove(Vec2 pos, int frame, int pointer) {
    return Add(frame, InputEvent::Pointer(InputEvent::Type::PointerMove, pointer, pos));
}

ScriptedInput& ScriptedInput::PointerUp(Vec2 pos, int frame, int pointer) {
    return Add(frame, InputEvent::Pointer(InputEvent::Type::PointerUp, pointer, pos));
}

ScriptedInput& ScriptedInput::Tap(Vec2 pos, int frame, int holdFrames, int pointer) {
    PointerDown(pos, frame, pointer);
    return PointerUp(pos, frame + std::max(holdFrames, 1), pointer);
}

ScriptedInput& ScriptedInput::Drag(Vec2 from, Vec2 to, int frame, int steps, int pointer) {
    steps = std::max(steps, 1);
    PointerDown(from, frame, pointer);
    // With steps 4 at frame 10 and x going from 0 to 100, the moves land on frames 11 to 14 at 25,
    // 50, 75 and 100, and the release on frame 15.
    for (int i = 1; i <= steps; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(steps);
        PointerMove(from + (to - from) * t, frame + i, pointer);
    }
    return PointerUp(to, frame + steps + 1, pointer);
}

int ScriptedInput::Length() const {
    int n = 0;
    for (const Action& a : actions_) n = std::max(n, a.frame + 1);
    return n;
}

void ScriptedInput::Feed(InputSubsystem& input) {
    if (!sorted_) {
        // Entries before next_ were already pushed and must stay put. The stable sort keeps events
        // of one frame in the order they were added.
        std::stable_sort(actions_.begin() + static_cast<std::ptrdiff_t>(next_), actions_.end(),
                         [](const Action& a, const Action& b) { return a.frame < b.frame; });
        sorted_ = true;
    }
    while (next_ < actions_.size() && actions_[next_].frame <= fed_) input.Push(actions_[next_++].event);
    ++fed_;
}

}  // namespace engine
