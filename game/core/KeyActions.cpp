/*
 * Answers whether an action is held, pressed or released from its two key slots in the settings
 * and one fixed pad key. Held and Down try the slots against the keyboard first, then the pad key
 * against the gamepad, so a key name both devices share counts only for the device it came from.
 * Up builds on Held.
 */
#include "game/core/KeyActions.h"

#include "engine/input/Input.h"

namespace game::keys {

using engine::Input;
using engine::KeyCode;

KeyCode PadKey(KeyAction a) {
    switch (a) {
        case KeyAction::SteerLeft:
            return KeyCode::LeftArrow;
        case KeyAction::SteerRight:
            return KeyCode::RightArrow;
        case KeyAction::Horn:
            return KeyCode::Space;
        case KeyAction::Dipper:
            return KeyCode::B;
        case KeyAction::Nitro:
            return KeyCode::N;
        case KeyAction::Fire:
            return KeyCode::F;
        case KeyAction::Pause:
            return KeyCode::Escape;
        case KeyAction::Count:
            break;
    }
    return KeyCode::None;
}

bool SlotHeld(KeyAction a, int slot, const GameSettings& s) {
    const KeyCode k = s.Key(a, slot);
    return k != KeyCode::None && Input::GetKeyFromKeyboard(k);
}

bool Held(KeyAction a, const GameSettings& s) {
    for (int slot = 0; slot < kKeySlots; ++slot)
        if (SlotHeld(a, slot, s)) return true;
    return Input::GetKeyFromGamepad(PadKey(a));
}

bool Down(KeyAction a, const GameSettings& s) {
    for (int slot = 0; slot < kKeySlots; ++slot) {
        const KeyCode k = s.Key(a, slot);
        if (k != KeyCode::None && Input::GetKeyDown(k) && Input::GetKeyFromKeyboard(k)) return true;
    }
    const KeyCode pad = PadKey(a);
    // With Space bound to Nitro, pressing it on the keyboard fails the gamepad test here, so Horn,
    // whose pad key is also Space, does not fire.
    return Input::GetKeyDown(pad) && Input::GetKeyFromGamepad(pad);
}

bool Up(KeyAction a, const GameSettings& s) {
    // With both slots held, letting one go is no release; only the last one counts.
    if (Held(a, s)) return false;
    for (int slot = 0; slot < kKeySlots; ++slot) {
        const KeyCode k = s.Key(a, slot);
        if (k != KeyCode::None && Input::GetKeyUp(k)) return true;
    }
    // The pad's key let go. Should the keyboard key of that name belong to another action, its release
    // reads as a release here too: harmless, as nothing of this action is held.
    return Input::GetKeyUp(PadKey(a));
}

// Gives None when both slots are empty.
KeyCode FirstKey(KeyAction a, const GameSettings& s) {
    return s.Key(a, 0) != KeyCode::None ? s.Key(a, 0) : s.Key(a, 1);
}

}  // namespace game::keys
