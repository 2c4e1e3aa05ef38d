/*
 * Turns authored state records into a running machine whose callbacks send messages to the game
 * object. Start registers one set of callbacks per record and then enters the start state, so that
 * state's enter message goes out during Start. The StateType methods send the same messages
 * directly, making the message id from its name on each call.
 */
#include "game/core/FiniteStateMachine.h"

#include "engine/scene/Messages.h"

namespace game {
namespace {
void Send(FiniteStateMachine::FSMObject& owner, const std::string& message, float time) {
    if (message.empty()) return;
    engine::SendMessage(owner.go.get(), engine::MessageId(message), engine::MessageArg(time),
                        engine::SendMessageOptions::RequireReceiver);
}
}  // namespace

void FiniteStateMachine::StateType::onEnter(FSMObject& owner, float time) const {
    Send(owner, onEnterMessage, time);
}
void FiniteStateMachine::StateType::onExec(FSMObject& owner, float time) const {
    Send(owner, onExecMessage, time);
}
void FiniteStateMachine::StateType::onExit(FSMObject& owner, float time) const {
    Send(owner, onExitMessage, time);
}

void FiniteStateMachine::Start() {
    fsmObject = std::make_unique<FSMObject>(gameObject());
    for (const StateType& s : states) {
        // Each callback is bound to its record, interned once here rather than on every send.
        const engine::MessageId enter(s.onEnterMessage), exec(s.onExecMessage), exit(s.onExitMessage);
        auto bind = [](engine::MessageId id) -> FSMObject::Function {
            // An empty function makes FSM::Object skip the call, so a state without a message
            // never meets the receiver requirement.
            if (id == engine::MessageId()) return {};
            return [id](FSMObject& owner, float time) {
                engine::SendMessage(owner.go.get(), id, engine::MessageArg(time),
                                    engine::SendMessageOptions::RequireReceiver);
            };
        };
        fsmObject->AddState(s.id, bind(enter), bind(exec), bind(exit));
    }
    // Must follow the loop: a key not yet added leaves the machine idle.
    fsmObject->SetState(startState);
}

}  // namespace game
