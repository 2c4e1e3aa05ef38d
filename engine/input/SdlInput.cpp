// The SDL side of input: keyboard, mouse, touch and game-controller events become input events.
#include <SDL.h>

#include <algorithm>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/input/Gamepad.h"
#include "engine/input/InputSubsystem.h"
#include "engine/input/SdlInputBridge.h"

namespace engine::input {

namespace {

// Holds the controller as a raw pointer with no destructor, so whoever removes a Pad from the map
// has to call SDL_GameControllerClose first. The keys field is the pad's last mapping result,
// which the next mapping takes as input.
struct Pad {
    SDL_GameController* controller = nullptr;  // null for a pad only known from its events
    GamepadState state;
    GamepadMapping::KeySet keys{};
};

// State shared by the functions below. Pads are keyed by SDL's joystick instance id and fingers
// map SDL's finger ids to the small slot numbers used as pointer ids. The ownsControllerSubsystem
// flag records whether InitSdlInput started SDL's controller support, which decides whether
// shutdown stops it.
struct Bridge {
    std::map<SDL_JoystickID, Pad> pads;
    GamepadMapping::KeySet padKeys{};  // union over all pads, as last reported
    std::map<SDL_FingerID, int> fingers;
    bool initialised = false;
    bool ownsControllerSubsystem = false;
};

Bridge& B() {
    static Bridge b;
    return b;
}

// Translates by key position, since SDL scancodes name physical keys whatever the keyboard layout.
// The range cases rely on both enums listing the keys in the same unbroken order: SDL_SCANCODE_C
// is two past A and so gives KeyCode::C. Reordering letters, digits, function keys or keypad
// digits in KeyCode would break this arithmetic.
KeyCode FromScancode(SDL_Scancode sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sc - SDL_SCANCODE_A));
    // Zero is left to the switch, because SDL puts it after 9 while KeyCode puts Alpha0 before
    // Alpha1. The keypad digits differ in the same way.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (sc - SDL_SCANCODE_1));
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sc - SDL_SCANCODE_F1));
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad1) + (sc - SDL_SCANCODE_KP_1));
    switch (sc) {
        case SDL_SCANCODE_0:
            return KeyCode::Alpha0;
        case SDL_SCANCODE_KP_0:
            return KeyCode::Keypad0;
        case SDL_SCANCODE_SPACE:
            return KeyCode::Space;
        case SDL_SCANCODE_RETURN:
            return KeyCode::Return;
        case SDL_SCANCODE_ESCAPE:
            return KeyCode::Escape;
        case SDL_SCANCODE_AC_BACK:
            return KeyCode::Escape;  // the phone's back button
        case SDL_SCANCODE_BACKSPACE:
            return KeyCode::Backspace;
        case SDL_SCANCODE_TAB:
            return KeyCode::Tab;
        case SDL_SCANCODE_DELETE:
            return KeyCode::Delete;
        case SDL_SCANCODE_INSERT:
            return KeyCode::Insert;
        case SDL_SCANCODE_HOME:
            return KeyCode::Home;
        case SDL_SCANCODE_END:
            return KeyCode::End;
        case SDL_SCANCODE_PAGEUP:
            return KeyCode::PageUp;
        case SDL_SCANCODE_PAGEDOWN:
            return KeyCode::PageDown;
        case SDL_SCANCODE_LEFT:
            return KeyCode::LeftArrow;
        case SDL_SCANCODE_RIGHT:
            return KeyCode::RightArrow;
        case SDL_SCANCODE_UP:
            return KeyCode::UpArrow;
        case SDL_SCANCODE_DOWN:
            return KeyCode::DownArrow;
        case SDL_SCANCODE_LSHIFT:
            return KeyCode::LeftShift;
        case SDL_SCANCODE_RSHIFT:
            return KeyCode::RightShift;
        case SDL_SCANCODE_LCTRL:
            return KeyCode::LeftControl;
        case SDL_SCANCODE_RCTRL:
            return KeyCode::RightControl;
        case SDL_SCANCODE_LALT:
            return KeyCode::LeftAlt;
        case SDL_SCANCODE_RALT:
            return KeyCode::RightAlt;
        case SDL_SCANCODE_MINUS:
            return KeyCode::Minus;
        case SDL_SCANCODE_EQUALS:
            return KeyCode::Equals;
        case SDL_SCANCODE_COMMA:
            return KeyCode::Comma;
        case SDL_SCANCODE_PERIOD:
            return KeyCode::Period;
        case SDL_SCANCODE_SLASH:
            return KeyCode::Slash;
        case SDL_SCANCODE_BACKSLASH:
            return KeyCode::Backslash;
        case SDL_SCANCODE_SEMICOLON:
            return KeyCode::Semicolon;
        case SDL_SCANCODE_APOSTROPHE:
            return KeyCode::Quote;
        case SDL_SCANCODE_LEFTBRACKET:
            return KeyCode::LeftBracket;
        case SDL_SCANCODE_RIGHTBRACKET:
            return KeyCode::RightBracket;
        case SDL_SCANCODE_GRAVE:
            return KeyCode::BackQuote;
        case SDL_SCANCODE_KP_ENTER:
            return KeyCode::KeypadEnter;
        case SDL_SCANCODE_KP_PLUS:
            return KeyCode::KeypadPlus;
        case SDL_SCANCODE_KP_MINUS:
            return KeyCode::KeypadMinus;
        // Keys without a counterpart become None, which the event handler drops.
        default:
            return KeyCode::None;
    }
}

// Window coordinates (y down, logical points) to screen pixels (y up, drawable pixels).
Vec2 ToScreen(Uint32 windowId, int x, int y) {
    // If the window id is unknown or a size is not positive, the scale stays 1 and the flip uses
    // the Screen height.
    float sx = 1, sy = 1;
    float h = static_cast<float>(Screen::Height());
    if (SDL_Window* w = SDL_GetWindowFromID(windowId)) {
        int ww = 0, wh = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(w, &ww, &wh);
        SDL_GL_GetDrawableSize(w, &dw, &dh);
        if (ww > 0 && wh > 0 && dw > 0 && dh > 0) {
            // On a high-density display the two sizes differ. With an 800x600 window and a
            // 1600x1200 drawable both scales are 2, so the point (100, 50) becomes (200, 1100).
            sx = static_cast<float>(dw) / static_cast<float>(ww);
            sy = static_cast<float>(dh) / static_cast<float>(wh);
            h = static_cast<float>(dh);
        }
    }
    return {static_cast<float>(x) * sx, h - static_cast<float>(y) * sy};
}

// Returns the pointer id of a finger, giving it the lowest free slot when create is set. With
// slots 0 and 2 taken, a new finger gets 1. An unknown finger without create gives -2, which stays
// distinct from the mouse's pointer id of -1; callers test for a negative value.
int FingerSlot(SDL_FingerID id, bool create) {
    Bridge& b = B();
    auto it = b.fingers.find(id);
    if (it != b.fingers.end()) return it->second;
    if (!create) return -2;
    int slot = 0;
    for (;; ++slot) {
        bool used = false;
        for (const auto& [fid, s] : b.fingers) used = used || s == slot;
        if (!used) break;
    }
    b.fingers[id] = slot;
    return slot;
}

// Sends key edges for the pads' combined mapping.
void UpdatePadKeys(InputSubsystem* in) {
    // InputSource has a single Gamepad bit per key, so all pads must be merged before anything is
    // sent. If two pads hold the same key and one lets go, the union is unchanged and no release
    // is pushed.
    Bridge& b = B();
    GamepadMapping::KeySet all{};
    for (auto& [id, pad] : b.pads) {
        GamepadMapping::KeySet now{};
        // The mapping gets the pad's previous keys along with its current state, so pad.keys is
        // replaced only after the call.
        GamepadMapping::MapToKeys(pad.state, pad.keys, now);
        pad.keys = now;
        for (size_t k = 0; k < all.size(); ++k) all[k] = all[k] || now[k];
    }
    // Starts at 1 because index 0 is KeyCode::None. Only keys that differ from the last union are
    // pushed, so repeated axis events that leave the mapping unchanged queue nothing.
    for (size_t k = 1; k < all.size(); ++k) {
        if (all[k] == b.padKeys[k]) continue;
        if (in) in->PushKey(static_cast<KeyCode>(k), all[k], InputSource::Gamepad);
    }
    b.padKeys = all;
    if (in) in->SetGamepadCount(static_cast<int>(b.pads.size()));
}

void OpenController(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    // The device index is just a position in SDL's current list and can shift as devices come and
    // go. The instance id stays the same while the device is connected and is what later events
    // carry, so it is the map key.
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    Bridge& b = B();
    auto it = b.pads.find(id);
    // A pad can be announced twice, once by the scan in InitSdlInput and again by SDL's
    // device-added event. SDL counts opens, so a second open would need a second close.
    if (it != b.pads.end() && it->second.controller) return;
    SDL_GameController* gc = SDL_GameControllerOpen(deviceIndex);
    if (!gc) {
        Log::Warningf("Input: could not open game controller ", deviceIndex, ": ", SDL_GetError());
        return;
    }
    // If events already created an entry for this pad, it keeps its state and just gains the
    // controller.
    b.pads[id].controller = gc;
    const char* name = SDL_GameControllerName(gc);
    Log::Infof("Input: game controller connected: ", name ? name : "unnamed");
    UpdatePadKeys(InputSubsystem::Current());
}

void CloseController(SDL_JoystickID id) {
    Bridge& b = B();
    auto it = b.pads.find(id);
    if (it == b.pads.end()) return;
    if (it->second.controller) {
        Log::Info("Input: game controller disconnected");
        SDL_GameControllerClose(it->second.controller);
    }
    // The entry goes before the update, so keys that only this pad held drop out of the union and
    // are released, and the gamepad count falls.
    b.pads.erase(it);
    UpdatePadKeys(InputSubsystem::Current());
}

float AxisValue(Sint16 v) {
    // Sint16 reaches -32768, which divided by 32767 is slightly below -1; the clamp brings it back
    // to -1.
    return std::clamp(static_cast<float>(v) / 32767.0f, -1.0f, 1.0f);
}

}  // namespace

// Repeated calls do nothing until ShutdownSdlInput resets the flag. The flag is set before the
// controller subsystem starts, so a failed start is not retried by a later call; it is logged, and
// the rest of the input handling does not depend on it.
void InitSdlInput() {
    Bridge& b = B();
    if (b.initialised) return;
    b.initialised = true;
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            Log::Warningf("Input: game controllers unavailable: ", SDL_GetError());
        } else {
            b.ownsControllerSubsystem = true;
        }
    }
    // Checked again because the subsystem may have been running beforehand or been started just
    // above. The scan picks up pads that were plugged in before this call.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER))
        for (int i = 0; i < SDL_NumJoysticks(); ++i) OpenController(i);
}

// Turns one SDL event into queued input events. Without a current InputSubsystem, keyboard and
// mouse events are dropped, while finger slots and pad state are still tracked.
void HandleSdlEvent(const void* sdlEvent) {
    if (!sdlEvent) return;
    const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
    InputSubsystem* in = InputSubsystem::Current();
    Bridge& b = B();
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat from the system is not a new press, so only real key edges go on.
            if (e.key.repeat || !in) return;
            KeyCode k = FromScancode(e.key.keysym.scancode);
            if (k != KeyCode::None) in->PushKey(k, e.type == SDL_KEYDOWN, InputSource::Keyboard);
            return;
        }
        case SDL_MOUSEMOTION:
            // SDL can synthesise mouse events from touches. These are skipped here and in the
            // button and wheel cases, since the finger events already report the same contact.
            if (in && e.motion.which != SDL_TOUCH_MOUSEID)
                in->PushPointerMove(kMousePointerId, ToScreen(e.motion.windowID, e.motion.x, e.motion.y));
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (!in || e.button.which == SDL_TOUCH_MOUSEID) return;
            int button = e.button.button == SDL_BUTTON_LEFT     ? 0
                         : e.button.button == SDL_BUTTON_RIGHT  ? 1
                         : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                : -1;
            if (button < 0) return;
            InputEvent ev;
            ev.type = InputEvent::Type::MouseButton;
            // For MouseButton events the pointer field carries the button number, not a pointer
            // id. Extra buttons were given -1 and have already been dropped.
            ev.pointer = button;
            ev.down = e.type == SDL_MOUSEBUTTONDOWN;
            ev.position = ToScreen(e.button.windowID, e.button.x, e.button.y);
            in->Push(ev);
            return;
        }
        case SDL_MOUSEWHEEL: {
            if (!in || e.wheel.which == SDL_TOUCH_MOUSEID) return;
            InputEvent ev;
            ev.type = InputEvent::Type::Scroll;
            // SDL marks the wheel as flipped when the system reports reversed (natural) scrolling;
            // multiplying by -1 restores the usual sign. The result travels in the event's
            // position field.
            float dir = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            ev.position = {static_cast<float>(e.wheel.x) * dir, static_cast<float>(e.wheel.y) * dir};
            in->Push(ev);
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger coordinates come as fractions of the window with y down, unlike the mouse's
            // window points. On a 1000 pixel high screen, y 0.25 becomes 750.
            Vec2 pos{e.tfinger.x * static_cast<float>(Screen::Width()),
                     (1.0f - e.tfinger.y) * static_cast<float>(Screen::Height())};
            // Only a finger going down may claim a slot. Motion or lift from a finger not in the
            // map gives -2 and is ignored.
            int slot = FingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (slot < 0) return;
            // The slot was read above, so it can be freed here and still be used for the release
            // below. Freeing it before the check for a missing subsystem keeps lifted fingers from
            // holding slots.
            if (e.type == SDL_FINGERUP) b.fingers.erase(e.tfinger.fingerId);
            if (!in) return;
            if (e.type == SDL_FINGERDOWN)
                in->PushPointerDown(slot, pos);
            else if (e.type == SDL_FINGERMOTION)
                in->PushPointerMove(slot, pos);
            else
                in->PushPointerUp(slot, pos);
            return;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && in) {
                in->ReleaseAll(InputSource::Keyboard);
                // Fingers still on the glass lose their slots, so their later motion and lift
                // events are ignored until they touch down again.
                b.fingers.clear();
            }
            return;
        case SDL_CONTROLLERDEVICEADDED:
            // For the added event SDL puts a device index in which; for the removed event below it
            // is an instance id. The two functions take different numbers for that reason.
            OpenController(e.cdevice.which);
            return;
        case SDL_CONTROLLERDEVICEREMOVED:
            CloseController(e.cdevice.which);
            return;
        case SDL_CONTROLLERAXISMOTION: {
            // Indexing creates an entry for a pad that was never opened here, with a null
            // controller. Such a pad counts as a gamepad and maps to keys like the others.
            GamepadState& s = b.pads[e.caxis.which].state;
            float v = AxisValue(e.caxis.value);
            switch (e.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX:
                    s.leftX = v;
                    break;
                case SDL_CONTROLLER_AXIS_LEFTY:
                    s.leftY = v;
                    break;
                case SDL_CONTROLLER_AXIS_RIGHTX:
                    s.rightX = v;
                    break;
                case SDL_CONTROLLER_AXIS_RIGHTY:
                    s.rightY = v;
                    break;
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
                    // A trigger rests at 0 and is pulled towards 1, so negative readings are cut
                    // to 0. Sticks keep the full range from -1 to 1 with SDL's signs, where
                    // positive y points down.
                    s.leftTrigger = std::max(v, 0.0f);
                    break;
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
                    s.rightTrigger = std::max(v, 0.0f);
                    break;
                default:
                    break;
            }
            UpdatePadKeys(in);
            return;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            using Btn = GamepadState::Button;
            GamepadState& s = b.pads[e.cbutton.which].state;
            bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            Btn btn;
            // Face buttons are stored by position, so SDL's A, the bottom one, becomes South.
            // Buttons not listed return early and leave state and keys untouched.
            switch (e.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_A:
                    btn = Btn::South;
                    break;
                case SDL_CONTROLLER_BUTTON_B:
                    btn = Btn::East;
                    break;
                case SDL_CONTROLLER_BUTTON_X:
                    btn = Btn::West;
                    break;
                case SDL_CONTROLLER_BUTTON_Y:
                    btn = Btn::North;
                    break;
                case SDL_CONTROLLER_BUTTON_BACK:
                    btn = Btn::Back;
                    break;
                case SDL_CONTROLLER_BUTTON_GUIDE:
                    btn = Btn::Guide;
                    break;
                case SDL_CONTROLLER_BUTTON_START:
                    btn = Btn::Start;
                    break;
                case SDL_CONTROLLER_BUTTON_LEFTSTICK:
                    btn = Btn::LeftStick;
                    break;
                case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
                    btn = Btn::RightStick;
                    break;
                case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
                    btn = Btn::LeftShoulder;
                    break;
                case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
                    btn = Btn::RightShoulder;
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_UP:
                    btn = Btn::DpadUp;
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
                    btn = Btn::DpadDown;
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
                    btn = Btn::DpadLeft;
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
                    btn = Btn::DpadRight;
                    break;
                default:
                    return;
            }
            s[btn] = down;
            UpdatePadKeys(in);
            return;
        }
        default:
            return;
    }
}

void ShutdownSdlInput() {
    Bridge& b = B();
    // Controllers must be closed while SDL's controller subsystem is still running, so this loop
    // comes before SDL_QuitSubSystem.
    for (auto& [id, pad] : b.pads)
        if (pad.controller) SDL_GameControllerClose(pad.controller);
    b.pads.clear();
    b.padKeys = {};
    b.fingers.clear();
    // Stops the subsystem only if InitSdlInput started it, leaving it up for other code that did.
    // Clearing both flags afterwards lets InitSdlInput run again from scratch.
    if (b.ownsControllerSubsystem) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    b.ownsControllerSubsystem = false;
    b.initialised = false;
}

}  // namespace engine::input
