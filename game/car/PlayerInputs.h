#pragma once
// The player's hands on the car: the steering keys of the settings (the left and right arrows and
// A / D unless the player chose others), a gamepad's stick and d-pad, and the left and right halves of
// the screen as touch areas. They become the driving model's steering messages ("OnLeftInputDown" ...);
// the horn key (space) honks and the dipper key (B) flashes the lights.
//
// By default each press moves the car one lane, however long it is held: the press holds the steering
// flag until the driving model has taken the lane change (a press made while the car is still between
// lanes waits for it to centre), then lets go. With `oneLanePerPress` off, a held control keeps
// asking for the next lane, as the touch areas of a phone would.
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace game {

class PlayerDynamics;

class PlayerInputs : public engine::Behaviour {
    LS_DECLARE_MESSAGES(PlayerInputs)
public:
    static constexpr int MOUSE_LEFT = 0;
    // How long a press waits for the driving model to take its lane change before letting go.
    static constexpr float kPressTimeout = 1.0f;

    // Authored.
    bool oneLanePerPress = true;
    // Read the screen halves as steering areas (off when the race page's own areas steer).
    bool touchAreas = true;

    // Working state.
    engine::Ref<PlayerDynamics> playerKinematics;
    bool stopInputs = true;

    // The press waiting for its lane change: -1 left, +1 right, 0 none.
    int PendingDirection() const { return pending_; }

    void OnStartRunning() { stopInputs = false; }
    void OnResume();
    void OnPause() { stopInputs = true; }
    void OnDead() { stopInputs = true; }

    void Awake() override;
    void Update() override;

private:
    void HeldControls();
    void PressPerLane();
    void Press(int dir);
    void Release();
    bool LeftHeld() const;
    bool RightHeld() const;
    bool TouchIn(int dir, bool (*phase)(int)) const;
    void Send(const engine::MessageId& name);

    int pending_ = 0;
    int pendingFromLane_ = 0;
    float pendingTime_ = 0;
    bool leftSent_ = false, rightSent_ = false;
};

}  // namespace game
