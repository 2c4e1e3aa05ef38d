#pragma once
// Reading the player's actions rather than raw keys: an action is pressed by any key the settings give
// it (from the keyboard, a script or code) or by its fixed button on a game controller (the pad's
// buttons arrive as keys, see engine/input/Gamepad.h: the d-pad as the arrows, A as Space, ...).
// A key the player gave to another action never presses this one, even when the pad shares it.
#include "engine/input/KeyCode.h"
#include "game/core/GameSettings.h"

namespace game::keys {

// The pad's key of each action.
engine::KeyCode PadKey(KeyAction a);
// Held now.
bool Held(KeyAction a, const GameSettings& s = GameSettings::Current());
// One key of the action (slot 0 or 1) is held, from the keyboard.
bool SlotHeld(KeyAction a, int slot, const GameSettings& s = GameSettings::Current());
// Went down this frame (by any of its keys or its pad button).
bool Down(KeyAction a, const GameSettings& s = GameSettings::Current());
// Let go this frame: a key of the action went up and none is held any more.
bool Up(KeyAction a, const GameSettings& s = GameSettings::Current());
// The key a script or bot presses for the action: its first key, else its second.
engine::KeyCode FirstKey(KeyAction a, const GameSettings& s = GameSettings::Current());

}  // namespace game::keys
