#pragma once
// A state machine driven by authored data: each state names three messages (enter, exec, exit) that are
// sent to this object, receiver required, with the machine's clock time as a float argument. The
// machine is built on the first frame and runs in one engine phase (or only through ForceUpdate).
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/core/FSM.h"

namespace game {

class FiniteStateMachine : public engine::Behaviour {
public:
    enum class UpdateFunction { EachFrame = 0, AfterFrame = 1, PhysicsStep = 2 };

    class FSMObject : public FSM::Object<FSMObject, int> {
    public:
        explicit FSMObject(engine::GameObject* owner) : go(owner) {}
        engine::Ref<engine::GameObject> go;
    };

    // One authored state. Its id must equal its position in `states` for users that look records up by
    // key. An empty message name sends nothing.
    struct StateType {
        int id = 0;
        std::string onEnterMessage;
        std::string onExecMessage;
        std::string onExitMessage;

        void onEnter(FSMObject& owner, float time) const;
        void onExec(FSMObject& owner, float time) const;
        void onExit(FSMObject& owner, float time) const;
    };

    // Authored.
    bool manualUpdate = false;
    UpdateFunction updateFunction = UpdateFunction::EachFrame;
    std::vector<StateType> states;
    int startState = 0;

    // The running machine, made on the first frame (null before).
    std::unique_ptr<FSMObject> fsmObject;

    // Forwards to the machine. State() and PrevState() read -1 when there is none.
    int State() const { return fsmObject && fsmObject->HasState() ? fsmObject->State() : -1; }
    void SetState(int key) {
        if (fsmObject) fsmObject->SetState(key);
    }
    int PrevState() const { return fsmObject && fsmObject->HasPrevState() ? fsmObject->PrevState() : -1; }
    std::shared_ptr<Korvex::TimeSource> TimeSource() const {
        return fsmObject ? fsmObject->TimeSource() : nullptr;
    }
    void SetTimeSource(std::shared_ptr<Korvex::TimeSource> source) {
        if (fsmObject) fsmObject->SetTimeSource(std::move(source));
    }
    // Runs the machine's exec once, whatever manualUpdate and updateFunction say.
    void ForceUpdate() {
        if (fsmObject) fsmObject->Update();
    }

    void Start() override;
    void Update() override { RunIn(UpdateFunction::EachFrame); }
    void LateUpdate() override { RunIn(UpdateFunction::AfterFrame); }
    void FixedUpdate() override { RunIn(UpdateFunction::PhysicsStep); }

private:
    void RunIn(UpdateFunction phase) {
        if (manualUpdate || updateFunction != phase || !fsmObject) return;
        fsmObject->Update();
    }
};

}  // namespace game
