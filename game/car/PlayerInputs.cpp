/*
 * Turns keys and touches into left and right "down" and "up" messages on the car's own object,
 * plus one message each for the horn and the dipper. Update picks one of two steering modes:
 * PressPerLane ends a press once `currentLane` shows the lane change, while HeldControls follows
 * the control itself. `leftSent_` and `rightSent_` remember a "down" that has had no "up" yet, so
 * that OnResume can end it after a pause. Nothing is read while `stopInputs` is set.
 */
#include "game/car/PlayerInputs.h"

#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "game/car/PlayerDynamics.h"
#include "game/core/KeyActions.h"
#include "game/core/messages/CarMessages.h"
#include "game/core/messages/RaceMessages.h"
#include "game/core/messages/TrackMessages.h"

namespace game {

using engine::Input;

LS_DEFINE_MESSAGES(PlayerInputs, engine::Behaviour) {
    t.On(msg::OnStartRunning, &PlayerInputs::OnStartRunning);
    t.On(msg::OnResume, &PlayerInputs::OnResume);
    t.On(msg::OnPause, &PlayerInputs::OnPause);
    t.On(msg::OnDead, &PlayerInputs::OnDead);
}

namespace {
// -1 for a pointer that went down on the left half of the screen, +1 on the right half.
int AreaOf(const engine::PointerState& p) {
    // The place where the press began decides the side, so a finger sliding across the middle
    // keeps its direction. On a screen 1000 wide, x = 499 is left and x = 500 is right.
    return p.pressPosition.x < static_cast<float>(engine::Screen::Width()) * 0.5f ? -1 : 1;
}
}  // namespace

void PlayerInputs::Awake() {
    playerKinematics = GetComponent<PlayerDynamics>();
    // The controls stay dead until OnStartRunning or OnResume opens them.
    stopInputs = true;
}

void PlayerInputs::Send(const engine::MessageId& name) {
    gameObject()->SendMessage(name, {}, engine::SendMessageOptions::DontRequireReceiver);
}

bool PlayerInputs::TouchIn(int dir, bool (*phase)(int)) const {
    if (!touchAreas) return false;
    for (const engine::PointerState& p : Input::Pointers()) {
        // Packs the pointer's state into bits for the `phase` test: 1 held, 2 went down, 4 went
        // up. One pointer can carry several at once.
        const int bits = (p.held ? 1 : 0) | (p.down ? 2 : 0) | (p.up ? 4 : 0);
        if (AreaOf(p) == dir && phase(bits)) return true;
    }
    return false;
}

bool PlayerInputs::LeftHeld() const {
    return keys::Held(KeyAction::SteerLeft) || TouchIn(-1, [](int b) { return (b & 1) != 0; });
}

bool PlayerInputs::RightHeld() const {
    return keys::Held(KeyAction::SteerRight) || TouchIn(1, [](int b) { return (b & 1) != 0; });
}

void PlayerInputs::OnResume() {
    stopInputs = false;
    // A control let go while the game was paused is let go now, so the car does not steer by itself.
    if (leftSent_ && !LeftHeld() && pending_ >= 0) {
        Send(msg::OnLeftInputUp);
        leftSent_ = false;
    }
    if (rightSent_ && !RightHeld() && pending_ <= 0) {
        Send(msg::OnRightInputUp);
        rightSent_ = false;
    }
}

void PlayerInputs::Update() {
    if (stopInputs) return;
    if (oneLanePerPress)
        PressPerLane();
    else
        HeldControls();
    if (keys::Down(KeyAction::Horn)) Send(msg::ActivateHorn);
    if (keys::Down(KeyAction::Dipper)) Send(msg::ActivateDipper);
}

void PlayerInputs::HeldControls() {
    auto down = [](int b) { return (b & 2) != 0; };
    auto up = [](int b) { return (b & 4) != 0; };
    // A key going down asks once; the second key of a direction (A / D) keeps asking while held.
    using keys::Down;
    using keys::SlotHeld;
    using keys::Up;
    // The "down" test comes first, so a release is not reported while another control of the same
    // side still asks. With the second key held, the message goes out on each update.
    if (Down(KeyAction::SteerLeft) || SlotHeld(KeyAction::SteerLeft, 1) || TouchIn(-1, down)) {
        Send(msg::OnLeftInputDown);
        leftSent_ = true;
    } else if (Up(KeyAction::SteerLeft) || TouchIn(-1, up)) {
        Send(msg::OnLeftInputUp);
        leftSent_ = false;
    }
    if (Down(KeyAction::SteerRight) || SlotHeld(KeyAction::SteerRight, 1) || TouchIn(1, down)) {
        Send(msg::OnRightInputDown);
        rightSent_ = true;
    } else if (Up(KeyAction::SteerRight) || TouchIn(1, up)) {
        Send(msg::OnRightInputUp);
        rightSent_ = false;
    }
}

// A press the other way first ends the waiting one, so both steering flags are not up together. A
// repeated press the same way starts again from the current lane with a fresh timer.
void PlayerInputs::Press(int dir) {
    if (pending_ != 0 && pending_ != dir) Release();
    pending_ = dir;
    pendingFromLane_ = playerKinematics ? playerKinematics->currentLane : 0;
    pendingTime_ = 0;
    if (dir < 0) {
        Send(msg::OnLeftInputDown);
        leftSent_ = true;
    } else {
        Send(msg::OnRightInputDown);
        rightSent_ = true;
    }
}

// Sends "up" for the waiting side; with nothing waiting it sends nothing.
void PlayerInputs::Release() {
    if (pending_ < 0) {
        Send(msg::OnLeftInputUp);
        leftSent_ = false;
    } else if (pending_ > 0) {
        Send(msg::OnRightInputUp);
        rightSent_ = false;
    }
    pending_ = 0;
}

void PlayerInputs::PressPerLane() {
    auto down = [](int b) { return (b & 2) != 0; };
    const bool left = keys::Down(KeyAction::SteerLeft) || TouchIn(-1, down);
    const bool right = keys::Down(KeyAction::SteerRight) || TouchIn(1, down);
    // Left and right going down in the same frame cancel out, and a press already waiting goes on.
    if (left && !right) Press(-1);
    if (right && !left) Press(1);
    if (pending_ == 0) return;

    pendingTime_ += engine::Time::DeltaTime();
    const int lane = playerKinematics ? playerKinematics->currentLane : pendingFromLane_;
    const int last = PlayerDynamics::LaneCount() - 1;
    // The lane number falls to the left and rises to the right. A left press made in lane 2 is
    // taken once `currentLane` is 1 or less.
    const bool taken = pending_ < 0 ? lane < pendingFromLane_ : lane > pendingFromLane_;
    // At the outer lane no change can come, so the press ends in the same update instead of
    // waiting for the timeout. With 3 lanes `last` is 2, and a right press made in lane 2 ends at
    // once.
    const bool atEdge = pending_ < 0 ? pendingFromLane_ <= 0 : pendingFromLane_ >= last;
    // The timeout frees a press that the driving model did not act on. Without a driving model
    // there is no lane to watch, so the press is released straight away.
    if (taken || atEdge || pendingTime_ > kPressTimeout || !playerKinematics) Release();
}

}  // namespace game
