#pragma once
// Game controllers are mapped onto keys, so that everything that reads the keyboard also works with a
// pad: the left stick and the d-pad steer (arrow keys), the face buttons fire the game's actions.
//
//   left stick / d-pad    arrow keys (left, right, up, down)
//   A (south)             Space   (horn)
//   B (east)              B       (dipper)
//   X (west)              F       (tank fire)
//   Y (north), R1, R2     N       (nitro)
//   L1                    B       (dipper)
//   Start, Back           Escape  (pause / back)
//
// The stick has a dead zone with a little hysteresis: a direction engages beyond kEngage of full
// travel and lets go below kRelease, so a resting stick near the edge of the dead zone does not chatter.
#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/input/KeyCode.h"

namespace engine {

struct GamepadState {
    enum class Button : uint8_t {
        South,
        East,
        West,
        North,
        Back,
        Guide,
        Start,
        LeftStick,
        RightStick,
        LeftShoulder,
        RightShoulder,
        DpadUp,
        DpadDown,
        DpadLeft,
        DpadRight,
        Count
    };
    // Axes in -1..1 (y positive = down, as controllers report it); triggers 0..1.
    float leftX = 0, leftY = 0, rightX = 0, rightY = 0, leftTrigger = 0, rightTrigger = 0;
    std::array<bool, static_cast<std::size_t>(Button::Count)> buttons{};
    bool& operator[](Button b) { return buttons[static_cast<std::size_t>(b)]; }
    bool operator[](Button b) const { return buttons[static_cast<std::size_t>(b)]; }
};

class GamepadMapping {
public:
    static constexpr float kEngage = 0.5f;
    static constexpr float kRelease = 0.35f;
    static constexpr float kTriggerEngage = 0.5f;

    // The keys this pad holds now, given what it held before (for the hysteresis).
    using KeySet = std::array<bool, kKeyCodeCount>;
    static void MapToKeys(const GamepadState& pad, const KeySet& before, KeySet& out);
};

}  // namespace engine
