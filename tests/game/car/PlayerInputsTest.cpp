#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Screen.h"
#include "engine/input/Gamepad.h"
#include "engine/input/ScriptedInput.h"
#include "engine/storage/KeyValueStore.h"
#include "game/core/GameSettings.h"
#include "tests/game/car/CarFixture.h"

namespace {

using cartest::CarTest;
using engine::KeyCode;

class InputsTest : public CarTest {
protected:
    void SetUp() override {
        CarTest::SetUp();
        MakeCar();
        StartRace();
        Seconds(0.5f);
        script = input->AddScript(std::make_unique<engine::ScriptedInput>());
    }
    engine::ScriptedInput* script = nullptr;
};

TEST_F(InputsTest, OnePressMovesOneLaneHoweverLongTheKeyIsHeld) {
    const KeyCode keys[] = {KeyCode::RightArrow, KeyCode::D};
    int lane = 2;
    for (KeyCode key : keys) {
        const int at = script->FramesFed() + 1;
        script->PressKey(key, at).ReleaseKey(key, at + 180);
        Seconds(3.5f);
        EXPECT_EQ(dyn->currentLane, ++lane) << engine::KeyCodeName(key);
        EXPECT_NEAR(X(), LaneX(lane), 0.1f);
        EXPECT_FALSE(dyn->inputRight) << "the flag lets go once the lane is taken";
    }
    // Two quick presses: two lanes, the second one waiting for the car to centre.
    const int at = script->FramesFed() + 1;
    script->TapKey(KeyCode::LeftArrow, at, 2).TapKey(KeyCode::A, at + 4, 2);
    Seconds(2);
    EXPECT_EQ(dyn->currentLane, lane - 2);
}

TEST_F(InputsTest, APressAtTheRoadEdgeDoesNothing) {
    dyn->currentLane = dyn->prevLane = 4;
    Seconds(1);
    const int at = script->FramesFed() + 1;
    script->TapKey(KeyCode::RightArrow, at, 30);
    Seconds(1);
    EXPECT_EQ(dyn->currentLane, 4);
    EXPECT_EQ(spy->rightDown, spy->rightUp) << "every press is let go";
}

TEST_F(InputsTest, HeldControlsKeepAskingWhenOneLanePerPressIsOff) {
    inputs->oneLanePerPress = false;
    const int at = script->FramesFed() + 1;
    script->PressKey(KeyCode::A, at).ReleaseKey(KeyCode::A, at + 10);
    script->PressKey(KeyCode::LeftArrow, at + 20).ReleaseKey(KeyCode::LeftArrow, at + 30);
    Frames(12);
    EXPECT_EQ(spy->leftDown, 10) << "A held: every frame";
    EXPECT_EQ(spy->leftUp, 1);
    Frames(20);
    EXPECT_EQ(spy->leftDown, 11) << "the arrow: once";
    EXPECT_EQ(spy->leftUp, 2);
    // Held, the car goes lane by lane to the edge.
    script->PressKey(KeyCode::RightArrow, script->FramesFed() + 1);
    Seconds(4);
    EXPECT_EQ(dyn->currentLane, 4);
}

TEST_F(InputsTest, NoKeyIsReadWhilePausedAndAKeyLetGoDuringThePauseIsReleasedOnResume) {
    inputs->oneLanePerPress = false;
    const int at = script->FramesFed() + 1;
    script->PressKey(KeyCode::RightArrow, at);
    Frames(3);
    ASSERT_TRUE(dyn->inputRight);
    car->SendMessage(game::msg::OnPause);
    script->ReleaseKey(KeyCode::RightArrow, script->FramesFed() + 1);
    script->TapKey(KeyCode::LeftArrow, script->FramesFed() + 3);
    Frames(6);
    EXPECT_EQ(spy->leftDown, 0) << "paused";
    EXPECT_TRUE(dyn->inputRight);
    car->SendMessage(game::msg::OnResume);
    EXPECT_FALSE(dyn->inputRight) << "the right key is no longer held";
    const int lane = dyn->currentLane;
    Seconds(2);
    EXPECT_LE(dyn->currentLane, lane + 1) << "no lane changes without a key";
}

TEST_F(InputsTest, TheScreenHalvesSteerOneLanePerTouch) {
    inputs->touchAreas = true;
    const float w = static_cast<float>(engine::Screen::Width());
    const float h = static_cast<float>(engine::Screen::Height());
    const int at = script->FramesFed() + 1;
    script->Tap({w * 0.8f, h * 0.5f}, at, 40);
    Seconds(1.5f);
    EXPECT_EQ(dyn->currentLane, 3);
    script->Tap({w * 0.2f, h * 0.5f}, script->FramesFed() + 1, 5);
    script->Tap({w * 0.2f, h * 0.5f}, script->FramesFed() + 10, 5);
    Seconds(2);
    EXPECT_EQ(dyn->currentLane, 1);
}

TEST_F(InputsTest, AGamepadStickOrDpadHeldMovesOneLane) {
    // The pad as the input layer maps it: the stick pushed right, then the d-pad's left held.
    auto hold = [&](const engine::GamepadState& pad, bool down) {
        engine::GamepadMapping::KeySet before{}, keys{};
        engine::GamepadMapping::MapToKeys(pad, before, keys);
        for (size_t k = 0; k < keys.size(); ++k)
            if (keys[k]) input->PushKey(static_cast<KeyCode>(k), down, engine::InputSource::Gamepad);
    };
    engine::GamepadState stick;
    stick.leftX = 0.9f;
    hold(stick, true);
    Seconds(2.5f);
    EXPECT_EQ(dyn->currentLane, 3);
    hold(stick, false);
    engine::GamepadState dpad;
    dpad[engine::GamepadState::Button::DpadLeft] = true;
    hold(dpad, true);
    Seconds(2.5f);
    EXPECT_EQ(dyn->currentLane, 2);
    hold(dpad, false);
}

TEST_F(InputsTest, InputsStopWhenTheCarIsDead) {
    car->SendMessage(game::msg::OnDead);
    script->TapKey(KeyCode::RightArrow, script->FramesFed() + 1, 3);
    Frames(5);
    EXPECT_EQ(spy->rightDown, 0);
}

}  // namespace

namespace {

// The player's own keys: they steer from the next frame on, come back after a restart, and the pad's
// d-pad keeps steering whatever the keyboard's keys are.
class RemappedInputsTest : public InputsTest {
protected:
    void TearDown() override {
        game::GameSettings::Current().RestoreDefaults();
        InputsTest::TearDown();
    }
    int LaneAfterTap(KeyCode key, engine::InputSource source = engine::InputSource::Script) {
        if (source == engine::InputSource::Script) {
            script->TapKey(key, script->FramesFed() + 1, 6);
        } else {
            input->PushKey(key, true, source);
            Frames(6);
            input->PushKey(key, false, source);
        }
        Seconds(2);
        return dyn->currentLane;
    }
};

TEST_F(RemappedInputsTest, AKeyOfThePlayersOwnSteersAfterARestartAndTheOldOneNoLonger) {
    {
        // Chosen on the settings page and stored; the game is closed.
        game::GameSettings chosen;
        ASSERT_TRUE(chosen.Bind(game::KeyAction::SteerRight, 0, KeyCode::L).ok);
        chosen.Save(engine::KeyValueStore::Shared());
        engine::KeyValueStore::CloseShared(true);
    }
    game::GameSettings::Current().Load(engine::KeyValueStore::Shared());
    ASSERT_EQ(game::GameSettings::Current().Key(game::KeyAction::SteerRight, 0), KeyCode::L);

    const int start = dyn->currentLane;
    EXPECT_EQ(LaneAfterTap(KeyCode::RightArrow), start) << "the arrow no longer steers right";
    EXPECT_EQ(LaneAfterTap(KeyCode::L), start + 1);
    EXPECT_EQ(LaneAfterTap(KeyCode::D), start + 2) << "the second key stays";
    EXPECT_EQ(spy->rightDown, spy->rightUp) << "every press is let go";
    // The pad's d-pad right arrives as the right arrow from the pad: it still steers.
    EXPECT_EQ(LaneAfterTap(KeyCode::LeftArrow, engine::InputSource::Gamepad), start + 1);
}

TEST_F(RemappedInputsTest, AnArrowGivenToTheHornNoLongerSteersButThePadsDpadStill) {
    // The right arrow now honks; the pad's d-pad right (the same key name) still steers.
    ASSERT_TRUE(game::GameSettings::Current().Bind(game::KeyAction::Horn, 0, KeyCode::RightArrow).ok);
    const int start = dyn->currentLane;
    EXPECT_EQ(LaneAfterTap(KeyCode::RightArrow), start);
    EXPECT_EQ(LaneAfterTap(KeyCode::RightArrow, engine::InputSource::Gamepad), start + 1);
}

}  // namespace
