#include "game/core/FiniteStateMachine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/time/Time.h"
#include "game/core/TimeManager.h"
#include "support/EngineFixture.h"

namespace {

std::vector<std::string> g_events;

// Handles the messages of two states and marks where in the frame it runs.
class StateHandlers : public engine::Behaviour {
    LS_DECLARE_MESSAGES(StateHandlers)
public:
    void Update() override { g_events.push_back("Update"); }
    void LateUpdate() override { g_events.push_back("LateUpdate"); }
    void Enter0(float) { g_events.push_back("enter0"); }
    void Exec0(float t) {
        lastTime = t;
        g_events.push_back(engine::Time::InFixedTimeStep() ? "exec0(fixed)" : "exec0");
    }
    void Exit0(float) { g_events.push_back("exit0"); }
    void Enter1(float) { g_events.push_back("enter1"); }
    void Exec1(float) { g_events.push_back("exec1"); }
    void Exit1(float) { g_events.push_back("exit1"); }
    float lastTime = -1;
};
LS_DEFINE_MESSAGES(StateHandlers, engine::Behaviour) {
    t.On("Enter0", &StateHandlers::Enter0);
    t.On("Exec0", &StateHandlers::Exec0);
    t.On("Exit0", &StateHandlers::Exit0);
    t.On("Enter1", &StateHandlers::Enter1);
    t.On("Exec1", &StateHandlers::Exec1);
    t.On("Exit1", &StateHandlers::Exit1);
}

class StateMachines : public testsupport::EngineTest {
protected:
    void SetUp() override {
        g_events.clear();
        EngineTest::SetUp();
    }
    game::FiniteStateMachine* Make(
        int startState,
        game::FiniteStateMachine::UpdateFunction phase = game::FiniteStateMachine::UpdateFunction::EachFrame,
        bool manual = false) {
        auto* go = engine::GameObject::Create("camera");
        auto* fsm = go->AddComponent<game::FiniteStateMachine>();
        fsm->states = {{0, "Enter0", "Exec0", "Exit0"}, {1, "Enter1", "Exec1", "Exit1"}};
        fsm->startState = startState;
        fsm->updateFunction = phase;
        fsm->manualUpdate = manual;
        handlers = go->AddComponent<StateHandlers>();
        return fsm;
    }
    int Count(const std::string& e) const {
        int n = 0;
        for (const auto& x : g_events) n += x == e ? 1 : 0;
        return n;
    }
    StateHandlers* handlers = nullptr;
};

TEST_F(StateMachines, TheStartStateIsEnteredOnTheFirstFrameAndExecutedEachFrame) {
    auto* fsm = Make(0);
    EXPECT_EQ(fsm->State(), -1) << "no machine before the first frame";
    Frames(1);
    EXPECT_EQ(g_events, (std::vector<std::string>{"enter0", "exec0", "Update", "LateUpdate"}));
    EXPECT_EQ(fsm->State(), 0);
    EXPECT_EQ(fsm->PrevState(), -1) << "no exit ran at start-up";
}

TEST_F(StateMachines, AStartStateThatIsNotAuthoredLeavesTheMachineIdle) {
    auto* fsm = Make(7);
    Frames(3);
    EXPECT_EQ(Count("enter0") + Count("enter1") + Count("exec0") + Count("exec1"), 0);
    fsm->SetState(1);
    Frames(2);
    EXPECT_EQ(Count("enter1"), 1);
    EXPECT_EQ(Count("exec1"), 2);
}

TEST_F(StateMachines, ChangingStates) {
    auto* fsm = Make(0);
    Frames(1);
    g_events.clear();

    fsm->SetState(0);
    EXPECT_EQ(g_events, (std::vector<std::string>{"exit0", "enter0"}))
        << "the same state runs exit then enter";
    EXPECT_EQ(fsm->PrevState(), fsm->State());

    g_events.clear();
    fsm->SetState(1);
    EXPECT_EQ(g_events, (std::vector<std::string>{"exit0", "enter1"}));
    EXPECT_EQ(fsm->PrevState(), 0);

    g_events.clear();
    fsm->SetState(42);
    EXPECT_EQ(g_events, (std::vector<std::string>{"exit1"})) << "an absent key only leaves the old state";
    EXPECT_EQ(fsm->PrevState(), 1);
    EXPECT_EQ(fsm->State(), -1);
    Frames(2);
    EXPECT_EQ(Count("exec0") + Count("exec1"), 0);
}

TEST_F(StateMachines, ExecRunsOnlyInTheAuthoredPhase) {
    using UF = game::FiniteStateMachine::UpdateFunction;
    struct Case {
        const char* name;
        UF phase;
        std::vector<std::string> secondFrame;  // frame 2 of 1/60 s holds one 0.02 s physics step
    };
    const Case cases[] = {
        {"each frame", UF::EachFrame, {"exec0", "Update", "LateUpdate"}},
        {"after the frame", UF::AfterFrame, {"Update", "exec0", "LateUpdate"}},
        {"physics step", UF::PhysicsStep, {"exec0(fixed)", "Update", "LateUpdate"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.reset();
        engine = std::make_unique<engine::Engine>();
        Make(0, c.phase);
        Frames(1);
        g_events.clear();
        Frames(1);
        EXPECT_EQ(g_events, c.secondFrame);
    }
}

TEST_F(StateMachines, ManualMachinesRunOnlyWhenForced) {
    using UF = game::FiniteStateMachine::UpdateFunction;
    for (UF phase : {UF::EachFrame, UF::AfterFrame, UF::PhysicsStep}) {
        engine.reset();
        engine = std::make_unique<engine::Engine>();
        auto* fsm = Make(0, phase, true);
        Frames(5);
        EXPECT_EQ(Count("exec0"), 0);
        fsm->ForceUpdate();
        EXPECT_EQ(Count("exec0"), 1);
        g_events.clear();
    }
}

TEST_F(StateMachines, DisabledMachinesStopButCanStillBeForced) {
    auto* fsm = Make(0);
    Frames(1);
    fsm->SetEnabled(false);
    g_events.clear();
    Frames(3);
    EXPECT_EQ(Count("exec0"), 0);
    fsm->ForceUpdate();
    EXPECT_EQ(Count("exec0"), 1);
}

TEST_F(StateMachines, HandlersGetTheMasterClockWhichStandsStillWhilePaused) {
    Make(0);
    Frames(10);
    auto master = game::TimeManager::Instance()->MasterSource();
    EXPECT_FLOAT_EQ(handlers->lastTime, master->TotalTime());
    EXPECT_GT(handlers->lastTime, 0.1f);
    master->Pause();
    Frames(1);
    const float frozen = handlers->lastTime;
    Frames(10);
    EXPECT_EQ(handlers->lastTime, frozen);
    master->Resume();
}

TEST_F(StateMachines, AMissingReceiverIsReportedAndTheMachineGoesOn) {
    auto* go = engine::GameObject::Create("lonely");
    auto* fsm = go->AddComponent<game::FiniteStateMachine>();
    fsm->states = {{0, "NobodyEnters", "", "NobodyExits"}, {1, "", "", ""}};
    engine::LogCapture log;
    Frames(2);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "NobodyEnters"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1) << "empty message names send nothing";
    fsm->SetState(1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "NobodyExits"));
    EXPECT_EQ(fsm->State(), 1);
}

// The generic machine with an owner that is not the machine, and a clock of its own.
struct Door {
    std::vector<std::string> log;
};

TEST(GenericStateMachine, PassesItsOwnerAndItsClock) {
    auto clock = std::make_shared<Korvex::TimeSource>();
    game::FSM::Object<Door, std::string> machine(clock);
    Door door;
    machine.SetOwner(&door);
    machine.AddState(
        "open", [](Door& d, float t) { d.log.push_back("open@" + std::to_string(static_cast<int>(t))); },
        [](Door& d, float) { d.log.push_back("opening"); },
        [](Door& d, float) { d.log.push_back("closing"); });
    EXPECT_FALSE(machine.HasState());
    machine.Update();
    EXPECT_TRUE(door.log.empty());
    machine.SetState("open");
    machine.Update();
    machine.SetState("shut");
    EXPECT_EQ(door.log, (std::vector<std::string>{"open@0", "opening", "closing"}));
    EXPECT_EQ(machine.PrevState(), "open");
    EXPECT_FALSE(machine.HasState());
    EXPECT_EQ(machine.TimeSource(), clock);
}

}  // namespace
