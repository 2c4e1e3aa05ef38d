/*
 * Blends two camera behaviours by letting both move the same transform in turn and then placing it
 * between their results. Entering the state looks up the exec messages of the previous and the
 * next state and notes the time. Each exec call sends those messages, reads the transform after
 * each, and writes the blend. At full weight it hands the machine over to `nextStateId`.
 */
#include "game/car/ReckonState.h"

#include <algorithm>

#include "engine/scene/Transform.h"
#include "game/car/CarClock.h"
#include "game/core/FiniteStateMachine.h"
#include "game/core/messages/CarMessages.h"

namespace game {

LS_DEFINE_MESSAGES(ReckonState, engine::Behaviour) {
    t.On(msg::OnInterpolateStateEnter, &ReckonState::OnInterpolateStateEnter);
    t.On(msg::OnInterpolateStateExec, &ReckonState::OnInterpolateStateExec);
    t.On(msg::OnInterpolateStateExit, &ReckonState::OnInterpolateStateExit);
}

namespace {
engine::MessageId ExecOf(const FiniteStateMachine& fsm, int id) {
    // A number outside the state list, such as a negative one for no previous state, gives the
    // empty id, and the blend then skips that side.
    if (id < 0 || id >= static_cast<int>(fsm.states.size())) return {};
    return engine::MessageId(fsm.states[static_cast<size_t>(id)].onExecMessage);
}
}  // namespace

FiniteStateMachine* ReckonState::Machine() const {
    return GetComponent<FiniteStateMachine>();
}

void ReckonState::OnInterpolateStateEnter(float /*time*/) {
    prevExecMessage = nextExecMessage = engine::MessageId();
    if (FiniteStateMachine* fsm = Machine()) {
        prevExecMessage = ExecOf(*fsm, fsm->PrevState());
        nextExecMessage = ExecOf(*fsm, nextStateId);
    }
    enterTime = carclock::Now();
    lerpTime = 0;
}

void ReckonState::OnInterpolateStateExec(float time) {
    if (carclock::Paused()) return;
    const float now = carclock::Now();
    // With a duration of 2 s, half a second after entry the weight is 0.25. A duration of zero or
    // less gives 1, so the blend ends on its first exec.
    lerpTime = interpolateInTime > 0 ? std::clamp((now - enterTime) / interpolateInTime, 0.0f, 1.0f) : 1.0f;
    engine::Transform* t = transform();
    const auto opt = engine::SendMessageOptions::DontRequireReceiver;
    // Read before either message is sent, so a side without a message uses the pose the camera had
    // at the start of this call.
    engine::Vec3 fromPos = t->Position(), toPos = fromPos;
    engine::Quat fromRot = t->Rotation(), toRot = fromRot;
    if (prevExecMessage.Value() != 0) {
        gameObject()->SendMessage(prevExecMessage, time, opt);
        fromPos = t->Position();
        fromRot = t->Rotation();
    }
    // This step starts from the pose the previous state's step has just left, since the transform
    // is not put back in between.
    if (nextExecMessage.Value() != 0) {
        gameObject()->SendMessage(nextExecMessage, time, opt);
        toPos = t->Position();
        toRot = t->Rotation();
    }
    t->SetPosition(engine::Lerp(fromPos, toPos, lerpTime));
    t->SetRotation(engine::Slerp(fromRot, toRot, lerpTime));
    // The final pose is written before the switch, so the next state takes over from exactly its
    // own result. NoFirstFrame follows SetState, when the new state has already been set.
    if (lerpTime >= 1.0f) {
        if (FiniteStateMachine* fsm = Machine()) fsm->SetState(nextStateId);
        gameObject()->SendMessage(msg::NoFirstFrame, {}, opt);
    }
}

}  // namespace game
