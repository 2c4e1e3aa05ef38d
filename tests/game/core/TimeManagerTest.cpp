/*
 * Checks the game's clocks: pauses are counted, time is scaled by a multiplier and clamped per
 * frame, and the master source also drives the engine's time scale. Pauses come from direct calls,
 * from the application being paused or from lost focus, and all add to one counter that must
 * return to zero before time runs. The first pause and the last resume are also sent as messages
 * to the objects under the level root, where a listener records them. Tests that measure time step
 * the engine frame by frame.
 */
#include "game/core/TimeManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/time/Time.h"
#include "game/track/LevelRoot.h"
#include "support/EngineFixture.h"

namespace {

// Messages in the order they arrived. It is shared by all listeners and outlives each test, so
// SetUp clears it.
std::vector<std::string> g_heard;

// Listens under the level root; optionally pauses the master again from inside the pause.
class PauseListener : public engine::Behaviour {
    LS_DECLARE_MESSAGES(PauseListener)
public:
    bool pauseAgain = false;
    void OnPause() {
        g_heard.push_back("OnPause");
        // Requests a second pause while the first is still being announced. If that request sent
        // the message again, this handler would call itself without end.
        if (pauseAgain) game::TimeManager::Instance()->MasterSource()->Pause();
    }
    void OnResume() { g_heard.push_back("OnResume"); }
};
// Ties the message names to the methods, which is how a message sent by name finds its handler.
LS_DEFINE_MESSAGES(PauseListener, engine::Behaviour) {
    t.On("OnPause", &PauseListener::OnPause);
    t.On("OnResume", &PauseListener::OnResume);
}

class TimeSources : public testsupport::EngineTest {
protected:
    void SetUp() override {
        g_heard.clear();
        EngineTest::SetUp();
        // Must come after the base SetUp, because the manager is a component and needs the engine
        // to live in.
        tm = game::TimeManager::Instance();
        master = tm->MasterSource().get();
    }
    // The listener sits on a child of the level root, so a message reaches it only if it is sent
    // down the hierarchy.
    PauseListener* MakeLevelWithListener() {
        auto* root = engine::GameObject::Create("LevelRoot");
        root->AddComponent<game::LevelRoot>();
        auto* child = engine::GameObject::Create("listener");
        child->transform()->SetParent(root->transform());
        return child->AddComponent<PauseListener>();
    }
    game::TimeManager* tm = nullptr;
    // A plain pointer borrowed from the manager's shared one, valid as long as the manager keeps
    // its master source.
    Korvex::TimeSource* master = nullptr;
};

TEST_F(TimeSources, NestedPausesNeedAsManyResumesAndTellTheLevelOnce) {
    MakeLevelWithListener();
    // A value other than 1, so the resume must bring back 0.8 and not merely a running clock.
    master->SetTimeMultiplier(0.8f);
    Frames(3);
    master->Pause();
    master->Pause();
    // Two pauses less one resume leave the counter at 1, so the clock must still stand and no
    // OnResume may be heard.
    master->Resume();
    EXPECT_TRUE(master->IsPaused());
    EXPECT_EQ(master->DeltaTime(), 0.0f);
    EXPECT_EQ(master->TimeMultiplier(), 0.0f);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_EQ(g_heard, (std::vector<std::string>{"OnPause"}));
    master->Resume();
    EXPECT_FALSE(master->IsPaused());
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.8f);
    EXPECT_EQ(g_heard, (std::vector<std::string>{"OnPause", "OnResume"}));
}

TEST_F(TimeSources, APauseRequestedFromInsideThePauseOnlyCounts) {
    MakeLevelWithListener()->pauseAgain = true;
    master->Pause();
    // The outer request and the one from the handler both count, so two resumes are needed below.
    EXPECT_EQ(master->PauseCounter(), 2);
    EXPECT_EQ(g_heard, (std::vector<std::string>{"OnPause"}));
    master->Resume();
    EXPECT_TRUE(master->IsPaused());
    master->Resume();
    EXPECT_FALSE(master->IsPaused());
    EXPECT_EQ(g_heard, (std::vector<std::string>{"OnPause", "OnResume"}));
}

TEST_F(TimeSources, PauseWithoutALevelRootOrReceiversIsQuiet) {
    engine::LogCapture log;
    master->Pause();
    master->Resume();
    EXPECT_EQ(game::LevelRoot::ExistingInstance(), nullptr) << "the level root is not made by a pause";
    // The second round has a level root but nothing that listens, and a message without receivers
    // must not be logged as an error.
    auto* root = engine::GameObject::Create("LevelRoot");
    root->AddComponent<game::LevelRoot>();
    master->Pause();
    master->Resume();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
}

TEST_F(TimeSources, AppPauseOnTopOfThePausePanelKeepsTheGamePaused) {
    master->Pause();  // the pause panel
    engine->SetApplicationPaused(true);
    // One request from the panel and one from the application; the return to the foreground takes
    // back only its own.
    EXPECT_EQ(master->PauseCounter(), 2);
    engine->SetApplicationPaused(false);
    EXPECT_TRUE(master->IsPaused()) << "still paused until the panel closes";
    master->Resume();
    EXPECT_FALSE(master->IsPaused());
    // A repeated pause flag changes nothing.
    engine->SetApplicationPaused(false);
    EXPECT_FALSE(master->IsPaused());
    EXPECT_EQ(master->PauseCounter(), 0);
}

TEST_F(TimeSources, FocusLossPausesOnlyWhereItShould) {
    struct Case {
        const char* name;
        engine::Application::RuntimePlatform platform;
        bool runInBackground;
        bool manageFocus;
        bool pausedAfterFocusLoss;
    };
    using P = engine::Application::RuntimePlatform;
    // Losing focus pauses only if the manager handles focus, the game does not run in the
    // background and the platform is not Android. The first row meets all three conditions; the
    // next three each break one.
    const Case cases[] = {
        {"desktop", P::Desktop, false, true, true},
        {"android ignores focus", P::Android, false, true, false},
        {"running in the background", P::Desktop, true, true, false},
        {"focus not managed", P::Desktop, false, false, false},
        {"iphone", P::IPhone, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Application::SetPlatform(c.platform);
        engine::Application::SetRunInBackground(c.runInBackground);
        tm->manageFocus = c.manageFocus;
        engine->SetApplicationFocus(false);
        EXPECT_EQ(master->IsPaused(), c.pausedAfterFocusLoss);
        engine->SetApplicationFocus(false);
        // At most one rather than exactly one, because the rows that do not pause stay at 0.
        EXPECT_LE(master->PauseCounter(), 1) << "a repeated focus loss pauses once";
        engine->SetApplicationFocus(true);
        // Regaining focus must be harmless in the rows that never paused: the counter may not drop
        // below 0.
        EXPECT_FALSE(master->IsPaused());
        EXPECT_EQ(master->PauseCounter(), 0);
    }
    // Platform and background mode are set through static calls, so they are put back for later
    // tests.
    engine::Application::SetPlatform(P::Desktop);
    engine::Application::SetRunInBackground(false);
}

// One frame length in seconds, the multiplier applied to it and the advance expected of the master
// source.
struct FrameCase {
    double frameStep;
    float multiplier;
    double expectedAdvance;
};
// GoogleTest finds this overload by its name and uses it to describe a failing case in readable
// form.
void PrintTo(const FrameCase& c, std::ostream* os) {
    *os << c.frameStep << " s frame at x" << c.multiplier;
}
// Does not use the engine fixture, because each case builds its own engine with its own frame
// length.
class TimeSourceFrames : public ::testing::TestWithParam<FrameCase> {};

TEST_P(TimeSourceFrames, OneFrameAdvancesByTheClampedScaledDelta) {
    const FrameCase c = GetParam();
    engine::EngineConfig cfg;
    cfg.frameStep = c.frameStep;
    engine::Engine e(cfg);
    Korvex::TimeSource* master = game::TimeManager::Instance()->MasterSource().get();
    master->SetTimeMultiplier(c.multiplier);
    // This frame takes the source past its first advance, which is measured differently; the next
    // one gives the regular step.
    e.Frame();
    const float before = master->TotalTime();
    e.Frame();
    EXPECT_NEAR(master->TotalTime() - before, c.expectedAdvance, 1e-6);
    EXPECT_NEAR(master->DeltaTime(), c.expectedAdvance, 1e-6);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), c.multiplier);
}
// The frame is clamped to 1/12 s before it is multiplied: 0.2 s at 0.5 gives 1/24, whereas scaling
// first would give 0.1 and then 1/12. A frame of 0.02 s is under the limit and simply becomes
// 0.01.
INSTANTIATE_TEST_SUITE_P(Frames, TimeSourceFrames,
                         ::testing::Values(FrameCase{0.020, 0.5f, 0.010}, FrameCase{0.200, 0.5f, 1.0 / 24.0},
                                           FrameCase{0.020, 1.0f, 0.020}, FrameCase{1.0, 1.0f, 1.0 / 12.0},
                                           FrameCase{0.020, 0.0f, 0.0}),
                         [](const ::testing::TestParamInfo<FrameCase>& info) {
                             // Test names may not contain a decimal point, so seconds become whole
                             // milliseconds and the multiplier a percentage, as in
                             // Step200msTimes50Percent.
                             return "Step" + std::to_string(static_cast<int>(info.param.frameStep * 1000)) +
                                    "msTimes" +
                                    std::to_string(static_cast<int>(info.param.multiplier * 100)) + "Percent";
                         });

TEST_F(TimeSources, PausedTimeNeverReachesTheTotal) {
    Frames(5);
    master->Pause();
    const float atPause = master->TotalTime();
    Frames(30);
    EXPECT_EQ(master->TotalTime(), atPause);
    master->Resume();
    Frames(1);
    // Only the single frame after the resume may count; the 30 paused frames at 1/60 s would
    // otherwise add 0.5 s, or 1/12 s if clamped.
    EXPECT_NEAR(master->TotalTime() - atPause, 1.0f / 60.0f, 1e-5) << "the paused half second is not made up";
}

TEST_F(TimeSources, NegativeMultiplierIsStoredAsZeroAndTheFirstAdvanceIsClamped) {
    master->SetTimeMultiplier(-2.0f);
    EXPECT_EQ(master->TimeMultiplier(), 0.0f);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    master->SetTimeMultiplier(1.0f);

    // A source made late: its first advance is min(1/12 s, time since start) x multiplier.
    Frames(30);
    auto late = std::make_shared<Korvex::TimeSource>();
    tm->AddSource(late);
    Frames(1);
    EXPECT_NEAR(late->TotalTime(), 1.0f / 12.0f, 1e-6);
    // The manager lets go of the source, but the local shared pointer keeps it alive, so its total
    // can still be read.
    tm->RemoveSource(late.get());
    Frames(1);
    EXPECT_NEAR(late->TotalTime(), 1.0f / 12.0f, 1e-6) << "removed sources are not advanced";
    EXPECT_FALSE(late->IsMaster());
    EXPECT_TRUE(master->IsMaster());
}

TEST_F(TimeSources, ResetStartsTheClockOverButKeepsItsPauses) {
    auto own = std::make_shared<Korvex::TimeSource>();
    tm->AddSource(own);
    own->SetTimeMultiplier(0.5f);
    Frames(10);
    own->Pause();
    Frames(5);
    // Clears the total and the multiplier but not the pause counter; otherwise the Resume below
    // would have no pause to end.
    own->Reset();
    EXPECT_EQ(own->TotalTime(), 0.0f);
    EXPECT_TRUE(own->IsPaused()) << "the pause request still stands";
    Frames(5);
    own->Resume();
    Frames(1);
    // A multiplier still at 0.5 would give 1/120 here, and counting the paused frames would give
    // more than 1/60.
    EXPECT_NEAR(own->TotalTime(), 1.0f / 60.0f, 1e-5) << "multiplier back to 1, the paused time left out";
}

TEST_F(TimeSources, MultiplierChangedWhilePausedWaitsForTheResume) {
    master->Pause();
    master->SetTimeMultiplier(0.25f);
    // The new multiplier is only remembered here; applying it at once would set the engine running
    // during a pause.
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    master->Resume();
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.25f);
}

TEST_F(TimeSources, TheManagerSurvivesSceneLoads) {
    const int index = engine::SceneManager::Register("TimeManagerTestScene", [](engine::Scene&) {});
    engine::SceneManager::LoadScene(index);
    // The requested load is carried out during a frame, so one must run before the manager is
    // looked up again.
    Frames(1);
    EXPECT_EQ(game::TimeManager::Instance(), tm);
    EXPECT_EQ(tm->gameObject()->Name(), "(singleton) TimeManager");
}

}  // namespace
