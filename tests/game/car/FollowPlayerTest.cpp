/*
 * Checks the camera behaviours against a car that really drives in a headless engine. The fixture
 * adds a camera to the car's scene and lets a state machine with a single follow state drive it
 * after each frame. Most camera tests first call Start() to settle the race, then send an event or
 * change the car or screen, run a known time and compare the camera's offsets with the view they
 * expect. The later tests use the plain car fixture for the second camera set-up, the garage
 * camera and the blend between two states, where the test updates the state machine by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/Screen.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"
#include "game/car/Cameraa.h"
#include "game/car/FollowPlayer.h"
#include "game/car/FollowPlayer1.h"
#include "game/car/ReckonState.h"
#include "game/core/FiniteStateMachine.h"
#include "tests/game/car/CarFixture.h"

namespace {

using cartest::CarTest;
using engine::Vec3;
using game::FollowPlayer;

// Adds the main camera to the car scene. The camera is built after the car, so that there is a
// player to follow when it starts.
class CameraTest : public CarTest {
protected:
    void SetUp() override {
        CarTest::SetUp();
        MakeCar();
        camGo = engine::GameObject::Create("Main Camera");
        camGo->SetTag(game::tags::MainCamera);
        // Keeps the components from starting until the state machine below has its update mode and
        // its state.
        engine::ConstructionScope scope;
        cam = camGo->AddComponent<engine::Camera>();
        follow = camGo->AddComponent<FollowPlayer>();
        auto* fsm = camGo->AddComponent<game::FiniteStateMachine>();
        // The follow step runs once the frame has moved the car, so the camera is placed from the
        // car's current position and not from the previous frame's.
        fsm->updateFunction = game::FiniteStateMachine::UpdateFunction::AfterFrame;
        game::FiniteStateMachine::StateType followState;
        followState.id = 0;
        // The state machine knows its messages by name; these two start the follow view and then
        // place the camera while the state lasts.
        followState.onEnterMessage = game::msg::OnFollowCharaEnter.Name();
        followState.onExecMessage = game::msg::OnFollowCharaExec.Name();
        fsm->states = {followState};
    }
    void Start() {
        StartRace();
        // Time for the speed and the trail behind the car to settle before a test measures
        // anything.
        Seconds(1.5f);
    }
    // Where the camera should be, with the views and the speed trail it has now.
    Vec3 Expected(Vec3 source) const {
        const float carZ = car->transform()->Position().z;
        // The camera trails by 0.05 units for each unit of speed: at 66 units/s the view lies 3.3
        // units further back. The x of 0 holds while the car is in the middle of the road.
        return Vec3(0, 0, carZ) + source + Vec3(0, 0, -0.05f * dyn->Speed());
    }
    float Dist(Vec3 a, Vec3 b) const { return (a - b).Length(); }

    engine::GameObject* camGo = nullptr;
    engine::Camera* cam = nullptr;
    FollowPlayer* follow = nullptr;
};

TEST_F(CameraTest, TheCameraRidesBehindTheCarInItsFollowViewAndWidensWithSpeed) {
    Start();
    EXPECT_LT(Dist(camGo->transform()->Position(), Expected(follow->oldCamSourceOffset)), 0.05f);
    EXPECT_LT(Dist(follow->LookPoint(), Expected(follow->oldCamTargetOffset)), 0.05f);
    EXPECT_NEAR(camGo->transform()->Position().x, 0, 1e-4f) << "on the road's centre line";
    // At about 66 units/s the field of view has opened by about 8 degrees.
    const float extra =
        std::min((dyn->Speed() - follow->fovFromSpeed) * follow->fovPerSpeed, follow->maxExtraFov);
    // The widening grows with the speed above a threshold and stops at a maximum, so the expected
    // value is capped in the same way.
    EXPECT_NEAR(cam->FieldOfView(), follow->oldFov + extra, 0.5f);
    // A car in another lane: on a landscape screen the camera follows a small share of its way.
    car->SendMessage(game::msg::OnRightInputDown);
    Seconds(1);
    EXPECT_NEAR(camGo->transform()->Position().x, follow->wideScreenFollow * car->transform()->Position().x,
                1e-3f);
}

TEST_F(CameraTest, ASpeedDropReachesTheCameraWithALittleLag) {
    Start();
    const float before = follow->offset.z;
    body->SetVelocity({0, 0, 20});
    // Without this the driving model could push the car back up to speed and hide the drop.
    dyn->forwardAcc = 0;
    Frames(1);
    // The offset is negative and shrinks with the speed. From about 66 to 20 units/s it has to go
    // from -33 to -10, so a change of less than 1 in the first frame shows the lag.
    EXPECT_LT(follow->offset.z, before + 1.0f) << "not at once";
    Seconds(2);
    EXPECT_NEAR(follow->offset.z, -0.5f * dyn->Speed(), 0.5f);
}

TEST_F(CameraTest, ShakesLastTheRequestedTimeAndAWeakerOneDoesNotCutIn) {
    Start();
    camGo->SendMessage(game::msg::StartShakeCamera,
                       engine::MessageArg::Of(FollowPlayer::ShakeData(1.0f, 0.4f, 0.5f)));
    EXPECT_TRUE(follow->IsShaking());
    Seconds(0.5f);
    EXPECT_GT(follow->noise.Length(), 0);
    EXPECT_GT(follow->noiseStrength, 0);
    // Longer but weaker, 0.1 against 0.4: strength decides, not duration.
    follow->StartShakeCamera(FollowPlayer::ShakeData(5.0f, 0.1f, 0));
    EXPECT_NEAR(follow->currentShakeData.noise, 0.4f, 1e-6f) << "weaker: ignored";
    // 0.9 s in all, just short of the requested second; the next 0.2 s pass it.
    Seconds(0.4f);
    EXPECT_TRUE(follow->IsShaking());
    Seconds(0.2f);
    EXPECT_FALSE(follow->IsShaking()) << "one second of shake";
    EXPECT_EQ(follow->noise.Length(), 0);
    // Starts although it is weaker than the first shake, because that one has ended and no longer
    // counts.
    follow->StartShakeCamera(FollowPlayer::ShakeData(1.0f, 0.2f, 0));
    follow->StartShakeCamera(FollowPlayer::ShakeData(3.0f, 0.6f, 0));
    EXPECT_NEAR(follow->currentShakeData.duration, 3.0f, 1e-6f) << "stronger: replaces";
    camGo->SendMessage(game::msg::StopShakeCamera);
    EXPECT_FALSE(follow->IsShaking());
    EXPECT_EQ(follow->noiseStrength, 0);
}

TEST_F(CameraTest, TheFinalViewGoesToTheCarsOtherSide) {
    Start();
    body->SetPosition({-2, 0, body->Position().z});
    dyn->forceOnLane = -1;
    // Holds the car at x = -2 for the whole move, so that the goal can be worked out from it.
    body->SetConstraints(engine::RigidbodyConstraints::FreezeAll);
    camGo->SendMessage(game::msg::OnFinalCameraEvent);
    Seconds(3.2f);
    EXPECT_GT(camGo->transform()->Position().x, 0);
    // The goal lies 5.5 units across from the car, at -2 + 5.5 = 3.5, which is on the other side
    // of the road.
    EXPECT_NEAR(follow->goalSourceOffset.x, -2 + 5.5f, 1e-4f);
}

TEST_F(CameraTest, ASecondSlideshowEventEasesBackToTheDefaultViewInThreeSeconds) {
    Start();
    camGo->SendMessage(game::msg::OnSlideshowEvent);
    // Long enough for the first event to finish its move to the slideshow view; the way back below
    // is the part that is timed.
    Seconds(6.2f);
    EXPECT_LT(Dist(follow->lastSourceOffset, follow->slideshowSourceOffset), 1e-3f);
    camGo->SendMessage(game::msg::OnSlideshowEvent);
    Seconds(0.5f);
    EXPECT_GT(Dist(follow->lastSourceOffset, follow->defaultSourceOffset), 0.1f) << "on its way";
    EXPECT_TRUE(follow->interpolating);
    // With the 0.5 s above this makes 3.2 s, just past the three seconds the return takes.
    Seconds(2.7f);
    EXPECT_LT(Dist(follow->lastSourceOffset, follow->defaultSourceOffset), 1e-3f);
    EXPECT_FALSE(follow->interpolating);
}

TEST_F(CameraTest, TheNitroViewEasesInAndOut) {
    Start();
    // Sent to the car, not to the camera: the view must change although the camera's own object
    // gets no message from the test.
    car->SendMessage(game::msg::OnNitroActive, true);
    Seconds(1.7f);
    EXPECT_LT(Dist(follow->lastSourceOffset, follow->testNitroSourceOffset), 1e-3f);
    car->SendMessage(game::msg::OnNitroActive, false);
    Seconds(1.7f);
    EXPECT_LT(Dist(follow->lastSourceOffset, follow->defaultSourceOffset), 1e-3f);
}

TEST_F(CameraTest, AResetPutsTheDefaultViewBackAtOnce) {
    Start();
    camGo->SendMessage(game::msg::OnSlideshowEvent);
    // Leaves the camera in the middle of its move, so the reset has something to break off.
    Seconds(1);
    camGo->SendMessage(game::msg::OnResetCameraEvent);
    // No frame runs between the message and these checks, so the reset must act within the call.
    EXPECT_TRUE(follow->defaultPosition);
    EXPECT_FALSE(follow->interpolating);
    EXPECT_LT(Dist(follow->lastSourceOffset, follow->defaultSourceOffset), 1e-6f);
}

// On a tall screen the view opens so that the road's outer lanes stay in the picture.
TEST_F(CameraTest, OnATallScreenTheViewOpensSoTheOuterLanesStayInThePicture) {
    Start();
    const float landscape = cam->FieldOfView();
    // On a wide screen nothing is added for the shape: the field of view is the base plus the part
    // that comes from speed.
    EXPECT_NEAR(landscape, follow->baseFov + follow->extraFov, 1e-3f);
    engine::Screen::SetSize(720, 1280);
    Frames(2);
    const float portrait = cam->FieldOfView();
    // The screen size is shared by the whole program, so it is put back before the next test can
    // see it.
    engine::Screen::SetSize(1280, 720);
    // Turns the vertical field of view into the horizontal one through the tangent of the half
    // angle and the aspect ratio. To keep 60 degrees across at 720x1280, the vertical angle must
    // be about 91.5 degrees.
    const float halfWidth = std::atan(std::tan(portrait * 0.5f * 3.14159265f / 180.0f) * 720.0f / 1280.0f);
    EXPECT_GT(portrait, landscape);
    EXPECT_NEAR(2.0f * halfWidth * 180.0f / 3.14159265f, 60.0f, 0.5f);
}

// A car in an outer lane stays in the picture whatever the screen's shape: the camera follows a share of
// its sideways position, a larger one the taller the screen.
TEST_F(CameraTest, TheCameraFollowsTheCarIntoAnOuterLaneMoreOnATallScreen) {
    Start();
    const int lanes = game::PlayerDynamics::LaneCount();
    // One press moves the car one lane. The button is let go before the next press, and 0.8 s
    // gives the car time to get across.
    for (int i = dyn->CurrentLane(); i < lanes - 1; ++i) {
        car->SendMessage(game::msg::OnRightInputDown);
        Seconds(0.8f);
        car->SendMessage(game::msg::OnRightInputUp);
        Frames(2);
    }
    // Stops the test here if the car fell short, since the shares below are measured from its
    // outer position.
    ASSERT_EQ(dyn->CurrentLane(), lanes - 1);
    const float carX = car->transform()->Position().x;
    struct Case {
        int width, height;
        float share;  // of the car's sideways position
    } cases[] = {{1280, 720, follow->wideScreenFollow},
                 {2560, 1080, follow->wideScreenFollow},
                 {720, 1280, follow->tallScreenFollow},
                 {1080, 1080, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        engine::Screen::SetSize(c.width, c.height);
        Frames(2);
        // The camera's sideways position as a part of the car's; the outer lane keeps the divisor
        // away from zero.
        const float share = camGo->transform()->Position().x / carX;
        // A share of 0 in the table stands for "no exact figure" and leads to the range check
        // instead.
        if (c.share > 0) {
            EXPECT_NEAR(share, c.share, 1e-3f);
        } else {
            // A square screen lies between the two.
            EXPECT_GT(share, follow->wideScreenFollow);
            EXPECT_LT(share, follow->tallScreenFollow);
        }
        // The car, out in its lane, is well inside the picture.
        const Vec3 s = cam->WorldToScreenPoint(car->transform()->Position() + Vec3(0, 0.5f, 0));
        EXPECT_GT(s.z, 0);
        // The car must keep a tenth of the width from either edge: at 1280 pixels, between 128 and
        // 1152.
        EXPECT_GT(s.x, 0.1f * static_cast<float>(c.width));
        EXPECT_LT(s.x, 0.9f * static_cast<float>(c.width));
    }
    engine::Screen::SetSize(1280, 720);
}

TEST_F(CameraTest, ChangingTheCarKeepsTheViewsAndFollowsTheNewCar) {
    Start();
    follow->ChangeCameraMode();
    EXPECT_EQ(follow->cameraIndex, 1);
    // Mode 1 takes its view from entry 2 of the table, so the index is not used directly.
    EXPECT_LT(Dist(follow->defaultSourceOffset, follow->cameraSourceOffsets[2]), 1e-6f);
    const Vec3 view = follow->defaultSourceOffset;
    // The old car stays in the scene, so it gives up the tag to leave one player to be found.
    car->SetTag(game::tags::Untagged);
    // MakeCar() overwrites the fixture's pointers, and the old car is needed for the comparison
    // below.
    engine::GameObject* old = car;
    MakeCar();
    StartRace();
    // Far ahead of the old car, so a camera still following that one would miss the look-at point
    // by a wide margin.
    body->SetPosition({0, 0, 500});
    camGo->BroadcastMessage(game::msg::OnChangePlayerCar);
    EXPECT_EQ(follow->player.get(), car);
    EXPECT_NE(follow->player.get(), old);
    Frames(2);
    EXPECT_LT(Dist(follow->defaultSourceOffset, view), 1e-6f);
    EXPECT_NEAR(follow->LookPoint().z,
                car->transform()->Position().z + follow->defaultTargetOffset.z - 0.05f * dyn->Speed(), 0.5f);
    // The second toggle returns to the first mode, and its field of view must have survived the
    // change of car.
    follow->ChangeCameraMode();
    EXPECT_NEAR(cam->FieldOfView() - follow->extraFov, follow->oldFov, 1e-3f);
}

// The second camera set-up: its own default look-at offset, and a toggle whose flag starts at 1.
TEST_F(CarTest, TheSecondCameraLooksHigherAndItsFirstToggleSelectsModeZero) {
    engine::GameObject* go = engine::GameObject::Create("Second Camera");
    go->AddComponent<engine::Camera>();
    auto* second = go->AddComponent<game::FollowPlayer1>();
    EXPECT_EQ(second->targetOffset.y, 10.0f);
    EXPECT_EQ(second->targetOffset.z, 5.3f);
    EXPECT_EQ(second->cam, 1);
    // Set to 1 by hand so that the first toggle, which selects 0, makes a visible change.
    second->cameraIndex = 1;
    second->ChangeCameraMode();
    EXPECT_EQ(second->cam, 0);
    EXPECT_EQ(second->cameraIndex, 0);
    EXPECT_EQ(second->baseFov, second->oldFov);
    second->ChangeCameraMode();
    EXPECT_EQ(second->cameraIndex, 1);
    // As with the main camera, mode 1 reads entry 2 of its table.
    EXPECT_EQ(second->baseFov, second->cameraFovs[2]);
}

}  // namespace

namespace {

using cartest::CarTest;

TEST_F(CarTest, TheGarageCameraTurnsSlowlyRoundTheCarAndSpinsWhenDragged) {
    auto* display = engine::GameObject::Create("Vehicle");
    display->transform()->SetPosition({0, 0, 0});
    auto* camGo = engine::GameObject::Create("Garage Camera");
    camGo->SetTag(game::tags::MainCamera);
    auto* cam = camGo->AddComponent<engine::Camera>();
    cam->SetFieldOfView(60);
    // 2 up and 8 back gives a distance of sqrt(4 + 64) = sqrt(68), about 8.25, which the orbit
    // must keep.
    camGo->transform()->SetPosition({0, 2, -8});
    auto* turn = camGo->AddComponent<game::Cameraa>();
    turn->vehicleRoot = display->transform();
    Seconds(2);
    const float idle = turn->x;
    // Left alone, the turn runs at a fiftieth of the set speed.
    EXPECT_NEAR(idle, turn->cameraRotateSpeed * 0.02f, 0.01f) << "the slow idle turn";
    EXPECT_NEAR((camGo->transform()->Position() - display->transform()->Position()).Length(),
                std::sqrt(68.0f), 1e-3f)
        << "it orbits at its distance";
    EXPECT_GT(std::fabs(camGo->transform()->Position().x), 0.5f) << "it has gone round a little";
    auto* script = input->AddScript(std::make_unique<engine::ScriptedInput>());
    script->Drag({400, 300}, {600, 300}, 1, 30);
    Frames(20);
    // Five times the idle value is far more than the slow turn could add in 20 frames, so the drag
    // must be the cause.
    EXPECT_GT(turn->x, idle * 5) << "dragging spins it";
    EXPECT_LT(cam->FieldOfView(), 60.0f) << "and closes in";
}

}  // namespace

namespace blending {

using cartest::CarTest;

const engine::MessageId kPoseA{"TestPoseA"};
const engine::MessageId kPoseB{"TestPoseB"};

// Two camera poses, as two states' follow steps would set them.
class Poses : public engine::Behaviour {
    LS_DECLARE_MESSAGES(Poses)
public:
    int noFirstFrame = 0;
    // The two poses differ only in x, 0 against 10, so the camera's x shows directly how far the
    // blend has come.
    void PoseA(float) { transform()->SetPosition({0, 0, 0}); }
    void PoseB(float) { transform()->SetPosition({10, 0, 0}); }
    void NoFirstFrame() { ++noFirstFrame; }
};
LS_DEFINE_MESSAGES(Poses, engine::Behaviour) {
    t.On(kPoseA, &Poses::PoseA);
    t.On(kPoseB, &Poses::PoseB);
    t.On(game::msg::NoFirstFrame, &Poses::NoFirstFrame);
}

TEST_F(CarTest, TheStateBlendMovesTheCameraFromTheOldStatesPoseToTheNewOnes) {
    auto* cam = engine::GameObject::Create("Camera");
    Poses* poses = nullptr;
    game::FiniteStateMachine* fsm = nullptr;
    {
        engine::ConstructionScope scope;
        poses = cam->AddComponent<Poses>();
        auto* blend = cam->AddComponent<game::ReckonState>();
        blend->nextStateId = 2;
        blend->interpolateInTime = 1.0f;
        fsm = cam->AddComponent<game::FiniteStateMachine>();
        // The machine advances only when the test calls ForceUpdate(), so each check sees the
        // result of one known step.
        fsm->manualUpdate = true;
        game::FiniteStateMachine::StateType a, mix, b;
        // State 0 holds the old pose, state 1 does the blending and state 2 holds the new pose;
        // the blend finds its target through nextStateId.
        a.id = 0;
        a.onExecMessage = kPoseA.Name();
        mix.id = 1;
        mix.onEnterMessage = game::msg::OnInterpolateStateEnter.Name();
        mix.onExecMessage = game::msg::OnInterpolateStateExec.Name();
        mix.onExitMessage = game::msg::OnInterpolateStateExit.Name();
        b.id = 2;
        b.onExecMessage = kPoseB.Name();
        fsm->states = {a, mix, b};
    }
    Frames(1);
    // Runs the first state once, so that the camera stands in the old pose before the blend
    // begins.
    fsm->ForceUpdate();
    EXPECT_NEAR(cam->transform()->Position().x, 0, 1e-5f);
    fsm->SetState(1);
    Seconds(0.5f);
    fsm->ForceUpdate();
    // Half of the 1 s blend from 0 to 10 gives 5; the tolerance covers the frame steps.
    EXPECT_NEAR(cam->transform()->Position().x, 5, 0.2f) << "half way after half the time";
    EXPECT_EQ(fsm->State(), 1);
    Seconds(0.6f);
    fsm->ForceUpdate();
    EXPECT_NEAR(cam->transform()->Position().x, 10, 1e-4f);
    // After 1.1 s the blend is over and has moved the machine on to state 2 by itself; the test
    // never asks for that state.
    EXPECT_EQ(fsm->State(), 2);
    // The message arrives once for the whole blend, not once for each update.
    EXPECT_EQ(poses->noFirstFrame, 1);
}

}  // namespace blending
