#pragma once
// The input module's place in the frame. Events from the window (keyboard, mouse, touch, game
// controllers), from scripted sources and from code are queued as they arrive; RunFrame applies them
// and latches this frame's edges. At most one edge per key and per pointer is applied per frame: a later
// event for the same key waits for the next frame, so quick taps are seen by every reader.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Subsystem.h"
#include "engine/input/Input.h"

namespace engine {

class ScriptedInput;

// Where a key press came from; a key is held while any source holds it.
enum class InputSource : uint8_t { Keyboard = 1, Gamepad = 2, Script = 4, Code = 8 };

struct InputEvent {
    enum class Type : uint8_t {
        Key,
        PointerDown,
        PointerMove,
        PointerUp,
        PointerCancel,
        MouseButton,
        Scroll
    };
    Type type = Type::Key;
    KeyCode key = KeyCode::None;
    InputSource source = InputSource::Code;
    bool down = false;
    int pointer = kMousePointerId;  // pointer id, or mouse button for MouseButton
    Vec2 position;

    static InputEvent Pointer(Type type, int pointer, Vec2 position = {}) {
        InputEvent e;
        e.type = type;
        e.pointer = pointer;
        e.position = position;
        return e;
    }
};

class InputSubsystem final : public Subsystem {
public:
    InputSubsystem();
    ~InputSubsystem() override;
    static InputSubsystem* Current() { return current_; }

    const char* SubsystemName() const override { return "input"; }
    FramePhase Phase() const override { return FramePhase::Input; }
    void RunFrame() override;
    void Shutdown() override;

    // Queues an event; it takes effect at the start of the next frame.
    void Push(const InputEvent& e);
    void PushKey(KeyCode key, bool down, InputSource source = InputSource::Code);
    void PushPointerDown(int id, Vec2 pos);
    void PushPointerMove(int id, Vec2 pos);
    void PushPointerUp(int id, Vec2 pos);
    void PushPointerCancel(int id);
    // Lets go of everything a source holds (focus lost, a controller unplugged).
    void ReleaseAll(InputSource source);

    // Scripted sources feed their due events at each RunFrame. The subsystem keeps them.
    ScriptedInput* AddScript(std::unique_ptr<ScriptedInput> script);
    void RemoveScript(ScriptedInput* script);

    // State as of this frame.
    bool Key(KeyCode k) const { return keys_[Index(k)].mask != 0; }
    bool KeyDown(KeyCode k) const { return keys_[Index(k)].down; }
    bool KeyUp(KeyCode k) const { return keys_[Index(k)].up; }
    // Held by `source`, or by any source but it.
    bool KeyHeldBy(KeyCode k, InputSource source) const {
        return (keys_[Index(k)].mask & static_cast<uint8_t>(source)) != 0;
    }
    bool KeyHeldByOthers(KeyCode k, InputSource source) const {
        return (keys_[Index(k)].mask & ~static_cast<uint8_t>(source)) != 0;
    }
    bool AnyKey() const;
    bool AnyKeyDown() const;
    bool MouseButton(int b) const;
    bool MouseButtonDown(int b) const;
    bool MouseButtonUp(int b) const;
    const PointerState& Primary() const { return primary_; }
    const std::vector<PointerState>& Pointers() const { return pointers_; }
    Vec2 Scroll() const { return scroll_; }
    Vec2 MousePosition() const { return mousePos_; }
    int TouchCount() const;
    Touch GetTouch(int index) const;
    bool TouchSeen() const { return touchSeen_; }
    int GamepadCount() const { return gamepads_; }
    void SetGamepadCount(int n) { gamepads_ = n; }

    int64_t FramesLatched() const { return frames_; }
    int64_t EventsApplied() const { return eventsApplied_; }

private:
    static size_t Index(KeyCode k) {
        auto i = static_cast<size_t>(k);
        return i < static_cast<size_t>(kKeyCodeCount) ? i : 0;
    }
    struct KeyState {
        uint8_t mask = 0;  // InputSource bits holding the key
        bool down = false, up = false;
        bool edged = false;  // an edge was applied this frame
    };
    PointerState* FindPointer(int id);
    bool Apply(const InputEvent& e);  // false: wait for the next frame
    void UpdatePrimary();

    static inline InputSubsystem* current_ = nullptr;
    std::array<KeyState, kKeyCodeCount> keys_{};
    std::array<KeyState, 3> mouseButtons_{};
    std::vector<PointerState> pointers_;
    std::vector<int> edgedPointers_;
    std::vector<InputEvent> queue_;    // arrived since the last frame
    std::vector<InputEvent> waiting_;  // held back for a later frame (one edge per frame)
    std::vector<InputEvent> pending_;  // scratch of RunFrame
    std::vector<std::unique_ptr<ScriptedInput>> scripts_;
    PointerState primary_;
    Vec2 mousePos_;
    Vec2 scroll_;
    bool touchSeen_ = false;
    bool lastWasTouch_ = false;
    int gamepads_ = 0;
    int64_t frames_ = 0;
    int64_t eventsApplied_ = 0;
};

}  // namespace engine
