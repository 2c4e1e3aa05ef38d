/*
 * Turns the state of one pad into a full set of held keys. Nothing is remembered between calls:
 * the caller passes the previous result back in, and only the stick directions read it.
 */
#include "engine/input/Gamepad.h"

namespace engine {

namespace {
// Engages beyond kEngage, stays engaged down to kRelease.
bool Axis(float value, bool wasHeld) {
    // At 0.4 a held direction stays held, while a released one stays released.
    return wasHeld ? value > GamepadMapping::kRelease : value > GamepadMapping::kEngage;
}
std::size_t I(KeyCode k) {
    return static_cast<std::size_t>(k);
}
}  // namespace

void GamepadMapping::MapToKeys(const GamepadState& pad, const KeySet& before, KeySet& out) {
    using B = GamepadState::Button;
    // Clears the result first, so out must not be the same object as before, or the hysteresis is
    // lost.
    out.fill(false);
    out[I(KeyCode::LeftArrow)] = pad[B::DpadLeft] || Axis(-pad.leftX, before[I(KeyCode::LeftArrow)]);
    out[I(KeyCode::RightArrow)] = pad[B::DpadRight] || Axis(pad.leftX, before[I(KeyCode::RightArrow)]);
    out[I(KeyCode::UpArrow)] = pad[B::DpadUp] || Axis(-pad.leftY, before[I(KeyCode::UpArrow)]);
    out[I(KeyCode::DownArrow)] = pad[B::DpadDown] || Axis(pad.leftY, before[I(KeyCode::DownArrow)]);
    out[I(KeyCode::Space)] = pad[B::South];
    out[I(KeyCode::B)] = pad[B::East] || pad[B::LeftShoulder];
    out[I(KeyCode::F)] = pad[B::West];
    out[I(KeyCode::N)] = pad[B::North] || pad[B::RightShoulder] || pad.rightTrigger > kTriggerEngage;
    out[I(KeyCode::Escape)] = pad[B::Start] || pad[B::Back];
}

}  // namespace engine
