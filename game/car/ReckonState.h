#pragma once
// Blends the camera from one state of its state machine into the next: while the machine is in the
// blending state, each update runs the follow step of the state it came from and of the state it goes
// to, and puts the camera between the two results, moving from the first to the second over
// `interpolateInTime` seconds of the master clock. Then the machine enters `nextStateId`.
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace game {

class FiniteStateMachine;

class ReckonState : public engine::Behaviour {
    LS_DECLARE_MESSAGES(ReckonState)
public:
    // Authored.
    int nextStateId = 0;
    float interpolateInTime = 1.0f;

    // Working state.
    engine::MessageId prevExecMessage, nextExecMessage;  // empty: that side holds the camera still
    float enterTime = 0;
    float lerpTime = 0;

    void OnInterpolateStateEnter(float time);
    void OnInterpolateStateExec(float time);
    void OnInterpolateStateExit(float /*time*/) {}

private:
    FiniteStateMachine* Machine() const;
};

}  // namespace game
