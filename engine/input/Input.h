#pragma once
// What game code reads of the player's hands: keys (held, went down this frame, went up this frame),
// the primary pointer (the mouse or the first touch) and every touch. Positions are screen pixels with
// the origin at the lower-left corner, y up. The state changes only at the start of a frame (the
// input subsystem latches it), so every reader in one frame sees the same picture.
//
// Edges are never lost: a key (or a touch) pressed and released between two frames is down in one
// frame and up in the next.
#include <vector>

#include "engine/input/KeyCode.h"
#include "engine/math/Math.h"

namespace engine {

// The mouse is pointer -1; touches are numbered from 0 in the order the fingers came down (a finger
// keeps its number until it lifts; the lowest free number is reused).
constexpr int kMousePointerId = -1;

struct PointerState {
    int id = kMousePointerId;
    Vec2 position;          // this frame
    Vec2 delta;             // since the previous frame
    Vec2 pressPosition;     // where it went down
    bool held = false;      // down now
    bool down = false;      // went down this frame
    bool up = false;        // went up (or was cancelled) this frame
    bool canceled = false;  // with up: taken away by the system (focus lost), not lifted by the player
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;
    Vec2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    static bool GetKey(KeyCode key);      // held
    static bool GetKeyDown(KeyCode key);  // went down this frame
    static bool GetKeyUp(KeyCode key);    // went up this frame
    // Held by a game controller (its buttons are mapped onto keys, see Gamepad.h), or by anything else
    // (the keyboard, a script, code).
    static bool GetKeyFromGamepad(KeyCode key);
    static bool GetKeyFromKeyboard(KeyCode key);
    static bool AnyKey();
    static bool AnyKeyDown();

    // Mouse buttons 0 (left), 1 (right), 2 (middle). Button 0 also follows the first touch, so that
    // code written for the mouse works on a phone.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vec2 MousePosition();     // the primary pointer's position
    static Vec2 MouseScrollDelta();  // wheel motion this frame (y > 0: away from the user)

    // The primary pointer: the first touch while fingers are down, else the mouse.
    static const PointerState& PrimaryPointer();
    // Every pointer that is held or went up this frame (the mouse only while a button is involved).
    static const std::vector<PointerState>& Pointers();

    static int TouchCount();           // touches held or ended this frame
    static Touch GetTouch(int index);  // 0 .. TouchCount() - 1
    static bool TouchSupported();

    // Gamepads currently plugged in.
    static int GamepadCount();
};

}  // namespace engine
