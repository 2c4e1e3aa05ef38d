/*
 * Feeds key, pointer and controller input into the engine and checks what game code reads back
 * through the static Input calls. Input arrives by three routes: scripts tied to frame numbers,
 * direct pushes into the subsystem, and SDL events handed to the bridge. Whatever the route, it
 * becomes visible at the next engine->Frame(), and a "down" or "up" edge lasts for that one frame.
 * Each test therefore alternates between sending input, running a frame and reading the state.
 */
#include <SDL.h>

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Screen.h"
#include "engine/input/Gamepad.h"
#include "engine/input/Input.h"
#include "engine/input/InputSubsystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/input/SdlInputBridge.h"
#include "support/EngineFixture.h"

namespace {

using engine::Input;
using engine::KeyCode;
using engine::Vec2;

// Adds an input subsystem to the engine of the base fixture, so every test starts with one of its
// own.
class InputTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The engine takes ownership; input only borrows the pointer and must not be used after
        // the engine is gone. The base SetUp has to run first because it provides the engine.
        input = engine->AddSubsystem(std::make_unique<engine::InputSubsystem>());
    }
    void TearDown() override {
        // The bridge is reached through free functions and is not a member of the fixture, so it
        // is shut down explicitly, before the base class tears down its part.
        engine::input::ShutdownSdlInput();
        EngineTest::TearDown();
    }
    // The three answers about one key, compared as a whole so that a wrong edge fails a test even
    // when the held state is right.
    struct Seen {
        bool held, down, up;
        bool operator==(const Seen&) const = default;
    };
    Seen Key(KeyCode k) { return {Input::GetKey(k), Input::GetKeyDown(k), Input::GetKeyUp(k)}; }
    engine::InputSubsystem* input = nullptr;
};

TEST_F(InputTest, ScriptedKeyIsDownForOneFrameAndHeldUntilReleased) {
    auto* script = input->AddScript(std::make_unique<engine::ScriptedInput>());
    // The second argument is the frame, counted from 0 at the first Frame() call. A press at 1 and
    // a release at 4 make the key held in frames 1, 2 and 3, with the "up" edge in 4.
    script->PressKey(KeyCode::LeftArrow, 1).ReleaseKey(KeyCode::LeftArrow, 4);
    const Seen expected[] = {
        {false, false, false},  // 0
        {true, true, false},    // 1: pressed
        {true, false, false},   // 2
        {true, false, false},   // 3
        {false, false, true},   // 4: released
        {false, false, false},  // 5
    };
    for (int frame = 0; frame < 6; ++frame) {
        engine->Frame();
        EXPECT_EQ(Key(KeyCode::LeftArrow), expected[frame]) << "frame " << frame;
    }
    // Nothing is left to play once the release at frame 4 has been delivered.
    EXPECT_TRUE(script->Finished());
}

TEST_F(InputTest, PressAndReleaseBetweenTwoFramesAreSeenInTurn) {
    // A quick tap lands between two frames: the press is seen in one frame and the release in the next,
    // so code that waits for "went up" after "went down" never misses it.
    input->PushKey(KeyCode::Space, true);
    // This release has to wait a frame because its own press is still undelivered. The press of B
    // queued behind it must not wait as well: it shows up in the first frame together with Space.
    input->PushKey(KeyCode::Space, false);
    input->PushKey(KeyCode::B, true);
    engine->Frame();
    EXPECT_EQ(Key(KeyCode::Space), (Seen{true, true, false}));
    EXPECT_EQ(Key(KeyCode::B), (Seen{true, true, false}));
    engine->Frame();
    EXPECT_EQ(Key(KeyCode::Space), (Seen{false, false, true}));
    EXPECT_EQ(Key(KeyCode::B), (Seen{true, false, false}));
    engine->Frame();
    EXPECT_EQ(Key(KeyCode::Space), (Seen{false, false, false}));
}

TEST_F(InputTest, KeyHeldBySeveralSourcesIsReleasedByTheLast) {
    // The key is counted as held per source. Two sources press it here, and the "up" edge may come
    // only when neither holds it any longer.
    input->PushKey(KeyCode::A, true, engine::InputSource::Keyboard);
    engine->Frame();
    input->PushKey(KeyCode::A, true, engine::InputSource::Gamepad);
    engine->Frame();
    EXPECT_EQ(Key(KeyCode::A), (Seen{true, false, false}));  // no second "down"
    input->PushKey(KeyCode::A, false, engine::InputSource::Keyboard);
    engine->Frame();
    EXPECT_EQ(Key(KeyCode::A), (Seen{true, false, false}));
    // The keyboard has already let go, so dropping everything the gamepad holds removes the last
    // hold on A.
    input->ReleaseAll(engine::InputSource::Gamepad);
    engine->Frame();
    EXPECT_EQ(Key(KeyCode::A), (Seen{false, false, true}));
}

TEST_F(InputTest, PointerEdgesPositionsAndTouches) {
    auto* script = input->AddScript(std::make_unique<engine::ScriptedInput>());
    // The arguments are position, frame and finger id. Frame 1 carries two events, the move of
    // finger 0 and the press of finger 1.
    script->PointerDown({100, 50}, 0, 0).PointerMove({130, 70}, 1, 0).PointerDown({900, 400}, 1, 1);
    script->PointerUp({130, 70}, 2, 0).PointerUp({900, 400}, 3, 1);

    engine->Frame();  // finger 0 down
    // Read only during this frame. Later frames ask for the primary pointer again, since another
    // finger can take over that role.
    const engine::PointerState& p = Input::PrimaryPointer();
    EXPECT_TRUE(p.down && p.held);
    EXPECT_EQ(p.position, Vec2(100, 50));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, engine::TouchPhase::Began);

    engine->Frame();  // finger 0 moves, finger 1 down
    EXPECT_EQ(Input::TouchCount(), 2);
    EXPECT_FALSE(Input::PrimaryPointer().down);
    EXPECT_EQ(Input::PrimaryPointer().id, 0);  // the first finger stays primary
    // The movement since the previous frame: 130 - 100 and 70 - 50.
    EXPECT_EQ(Input::PrimaryPointer().delta, Vec2(30, 20));
    EXPECT_EQ(Input::GetTouch(0).phase, engine::TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(1).phase, engine::TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(1).position, Vec2(900, 400));

    engine->Frame();  // finger 0 up
    // Finger 0 is still the primary pointer in the frame in which it goes up. Finger 1 takes over
    // one frame later, so the lift of the first finger is not lost.
    EXPECT_TRUE(Input::PrimaryPointer().up);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::GetTouch(0).phase, engine::TouchPhase::Ended);

    engine->Frame();  // finger 1 is primary now and goes up
    EXPECT_EQ(Input::PrimaryPointer().id, 1);
    EXPECT_TRUE(Input::PrimaryPointer().up);
    engine->Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(InputTest, FocusLossCancelsHeldPointersInsteadOfLiftingThem) {
    input->PushPointerDown(0, {100, 50});
    // The mouse is a pointer with a reserved id. It is pressed along with a finger to show that
    // both kinds are canceled.
    input->PushPointerDown(engine::kMousePointerId, {400, 300});
    engine->Frame();
    input->ReleaseAll(engine::InputSource::Keyboard);  // what the window does when it loses focus
    engine->Frame();
    // Pointers that have ended stay listed for the frame that reports their end. Without this
    // check an empty list would let the loop below pass without testing anything.
    ASSERT_EQ(Input::Pointers().size(), 2u);
    for (const engine::PointerState& p : Input::Pointers()) {
        EXPECT_TRUE(p.up && !p.held) << p.id;
        EXPECT_TRUE(p.canceled) << p.id;
    }
    EXPECT_EQ(Input::GetTouch(0).phase, engine::TouchPhase::Canceled);
    // A later press and a real lift are ordinary again.
    input->PushPointerDown(0, {100, 50});
    // Pointer id 0 is used again here, so this also shows that the canceled flag does not stick to
    // an id.
    engine->Frame();
    EXPECT_FALSE(Input::PrimaryPointer().canceled);
    input->PushPointerUp(0, {100, 50});
    engine->Frame();
    EXPECT_FALSE(Input::PrimaryPointer().canceled);
    EXPECT_EQ(Input::GetTouch(0).phase, engine::TouchPhase::Ended);
}

TEST_F(InputTest, TapWithinOneFrameStillGoesDownThenUp) {
    input->PushPointerDown(3, {10, 10});
    // The lift is held back until the next frame, as with keys; otherwise "down" and "up" would
    // fall into the same frame.
    input->PushPointerUp(3, {10, 10});
    engine->Frame();
    EXPECT_TRUE(Input::PrimaryPointer().down);
    EXPECT_FALSE(Input::PrimaryPointer().up);
    engine->Frame();
    EXPECT_TRUE(Input::PrimaryPointer().up);
}

// --- game controllers, through the SDL bridge ---

SDL_Event Axis(SDL_JoystickID pad, Uint8 axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    // The id SDL gives to a connected controller. No real device is needed, because the event goes
    // straight to the bridge.
    e.caxis.which = pad;
    e.caxis.axis = axis;
    e.caxis.value = value;
    return e;
}
SDL_Event Button(SDL_JoystickID pad, Uint8 button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = pad;
    e.cbutton.button = button;
    // SDL reports a press both in the event type and in this field, so the two are kept in
    // agreement.
    e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

TEST_F(InputTest, GamepadStickSteersWithADeadZone) {
    // The steps share one controller and depend on their order: 0.40 counts as held only because
    // 0.60 came before it. The stick must engage somewhere between 0.30 and 0.60 and let go
    // somewhere between 0.40 and 0.20.
    struct Step {
        float stickX;
        bool left, right;
    } steps[] = {
        {0.30f, false, false},  // inside the dead zone
        {0.60f, false, true},   // engaged
        {0.40f, false, true},   // still held (hysteresis)
        {0.20f, false, false},  // released
        {-0.90f, true, false}, {0.0f, false, false},
    };
    for (const Step& s : steps) {
        // SDL axes run from -32768 to 32767. Scaling by 32767 keeps both ends in range: 0.60
        // becomes 19660 and -0.90 becomes -29490.
        SDL_Event e = Axis(7, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(s.stickX * 32767));
        engine::input::HandleSdlEvent(&e);
        engine->Frame();
        EXPECT_EQ(Input::GetKey(KeyCode::LeftArrow), s.left) << "stick " << s.stickX;
        EXPECT_EQ(Input::GetKey(KeyCode::RightArrow), s.right) << "stick " << s.stickX;
    }
}

TEST_F(InputTest, GamepadButtonsMapOntoActionKeys) {
    struct Case {
        Uint8 button;
        KeyCode key;
    } cases[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, KeyCode::LeftArrow},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, KeyCode::RightArrow},
        {SDL_CONTROLLER_BUTTON_A, KeyCode::Space},
        {SDL_CONTROLLER_BUTTON_B, KeyCode::B},
        {SDL_CONTROLLER_BUTTON_X, KeyCode::F},
        {SDL_CONTROLLER_BUTTON_Y, KeyCode::N},
        {SDL_CONTROLLER_BUTTON_START, KeyCode::Escape},
    };
    for (const Case& c : cases) {
        // Press and release are sent in separate frames below, so each edge can be read in its own
        // frame.
        SDL_Event down = Button(3, c.button, true), up = Button(3, c.button, false);
        engine::input::HandleSdlEvent(&down);
        engine->Frame();
        EXPECT_TRUE(Input::GetKeyDown(c.key)) << engine::KeyCodeName(c.key);
        engine::input::HandleSdlEvent(&up);
        engine->Frame();
        EXPECT_TRUE(Input::GetKeyUp(c.key)) << engine::KeyCodeName(c.key);
    }
}

TEST_F(InputTest, UnpluggedGamepadLetsGoOfItsKeys) {
    SDL_Event e = Axis(9, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    engine::input::HandleSdlEvent(&e);
    engine->Frame();
    // The release checked below means something only if the key was held before.
    ASSERT_TRUE(Input::GetKey(KeyCode::RightArrow));
    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    // For a removal SDL puts the same id here as in the axis events, which is how the held key is
    // matched to its controller. The stick is never centred, so only the removal can release the
    // key.
    removed.cdevice.which = 9;
    engine::input::HandleSdlEvent(&removed);
    engine->Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::RightArrow));
    EXPECT_FALSE(Input::GetKey(KeyCode::RightArrow));
}

TEST_F(InputTest, KeyboardAndMouseEventsFromSdl) {
    // The height is needed to turn the pointer's y around: 720 - 20 = 700.
    engine::Screen::SetSize(1280, 720);
    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.keysym.scancode = SDL_SCANCODE_D;
    engine::input::HandleSdlEvent(&k);
    // Copied from the first press so that it differs only in the repeat flag. It is sent after the
    // next frame, when D is already held.
    SDL_Event repeat = k;
    repeat.key.repeat = 1;  // auto-repeat is not a new press
    SDL_Event m{};
    m.type = SDL_MOUSEBUTTONDOWN;
    m.button.button = SDL_BUTTON_LEFT;
    m.button.x = 200;
    m.button.y = 20;  // window y runs down
    engine::input::HandleSdlEvent(&m);
    engine->Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::D));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::MousePosition(), Vec2(200, 700));
    engine::input::HandleSdlEvent(&repeat);
    engine->Frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::D));
    EXPECT_TRUE(Input::GetKey(KeyCode::D));
    // Losing the window's focus lets go of everything.
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    // Window events share one type; this field says which of them it is.
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    engine::input::HandleSdlEvent(&focus);
    engine->Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::D));
    EXPECT_FALSE(Input::GetMouseButton(0));
}

}  // namespace
