/*
 * Drives an engine frame by frame and checks how scaled time turns into fixed steps, what the
 * clocks read, and which components hear application events; two further tests cover the random
 * ranges. Small Behaviours on fresh objects count or record their hooks, and the tests read them
 * back once the frames have run. Time and Random are reached through static calls, so the time
 * scale is set after the engine is built, and draws that must repeat are preceded by a Seed.
 */
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/time/Time.h"
#include "support/EngineFixture.h"

namespace {

class StepCounter : public engine::Behaviour {
public:
    int fixed = 0;
    int updates = 0;
    void FixedUpdate() override { ++fixed; }
    void Update() override { ++updates; }
};

// Steps are the scaled time divided by 0.02 s, rounded down: scale 2 over 30 frames of 1/60 s
// makes 1 s and 50 steps, and two clamped frames make 0.667 / 0.02 = 33. Update still runs once
// per frame, even at scale 0.
TEST(FrameLoop, FixedStepsFollowTheTimeScale) {
    struct Case {
        float scale;
        double frameStep;
        int frames;
        int expectedFixed;
    } cases[] = {
        {1.0f, 1.0 / 60, 60, 50},  // one second: 50 steps of 0.02 s
        {0.5f, 1.0 / 60, 60, 25}, {0.0f, 1.0 / 60, 60, 0},
        {1.0f, 1.0, 2, 33},  // long frames are clamped to 1/3 s: 2/3 s in all
        {2.0f, 1.0 / 60, 30, 50},
    };
    for (const Case& c : cases) {
        engine::EngineConfig cfg;
        cfg.frameStep = c.frameStep;
        engine::Engine e(cfg);
        auto* counter = engine::GameObject::Create("c")->AddComponent<StepCounter>();
        engine::Time::SetTimeScale(c.scale);
        for (int i = 0; i < c.frames; ++i) e.Frame();
        EXPECT_EQ(counter->fixed, c.expectedFixed) << "scale " << c.scale << " step " << c.frameStep;
        EXPECT_EQ(counter->updates, c.frames);
        // This matches one case's steps alone, so the count has to start from zero with each new
        // engine.
        EXPECT_EQ(engine::Time::FixedStepCount(), c.expectedFixed);
    }
}

TEST(FrameLoop, ClockReadsInsideAndOutsideFixedSteps) {
    engine::Engine e;
    struct Reader : engine::Behaviour {
        // No real delta is -1, so a hook that was not called fails the checks below.
        float fixedDelta = -1, frameDelta = -1;
        bool inFixed = false;
        void FixedUpdate() override {
            fixedDelta = engine::Time::DeltaTime();
            inFixed = engine::Time::InFixedTimeStep();
        }
        void Update() override { frameDelta = engine::Time::DeltaTime(); }
    };
    auto* r = engine::GameObject::Create("r")->AddComponent<Reader>();
    engine::Time::SetTimeScale(0.5f);
    for (int i = 0; i < 10; ++i) e.Frame();
    // The scale changes how often steps come, not their length: ten frames give 0.083 s of scaled
    // time, enough for four steps of 0.02 s.
    EXPECT_FLOAT_EQ(r->fixedDelta, 0.02f);
    EXPECT_TRUE(r->inFixed);
    EXPECT_NEAR(r->frameDelta, 0.5 / 60, 1e-6);
    EXPECT_NEAR(engine::Time::RealtimeSinceStartup(), 10.0 / 60, 1e-9);
    EXPECT_NEAR(engine::Time::ElapsedTime(), 5.0 / 60, 1e-6);
}

TEST(FrameLoop, ApplicationEventsReachActiveComponents) {
    engine::Engine e;
    struct Listener : engine::Behaviour {
        int pauses = 0, resumes = 0, focusLost = 0;
        void OnApplicationPause(bool p) override { (p ? pauses : resumes)++; }
        void OnApplicationFocus(bool f) override {
            if (!f) ++focusLost;
        }
    };
    auto* a = engine::GameObject::Create("a")->AddComponent<Listener>();
    auto* hidden = engine::GameObject::Create("b");
    auto* b = hidden->AddComponent<Listener>();
    // Deactivated before the events are sent, so this listener must count none of them.
    hidden->SetActive(false);
    e.SetApplicationPaused(true);
    e.SetApplicationPaused(false);
    e.SetApplicationFocus(false);
    EXPECT_EQ(a->pauses, 1);
    EXPECT_EQ(a->resumes, 1);
    EXPECT_EQ(a->focusLost, 1);
    EXPECT_EQ(b->pauses + b->resumes + b->focusLost, 0);
}

TEST(RandomRanges, IntegerRangesExcludeTheUpperBoundFloatRangesIncludeBoth) {
    engine::Random::Seed(7);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 2000; ++i) {
        int v = engine::Random::Range(3, 6);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 6);
        sawLow |= v == 3;
        sawHigh |= v == 5;
        float f = engine::Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawLow && sawHigh);
    EXPECT_EQ(engine::Random::Range(4, 4), 4) << "an empty range gives its lower bound";
    EXPECT_EQ(engine::Random::Range(4, 2), 4);
    float lo = 2, hi = 1;
    float f = engine::Random::Range(lo, hi);
    EXPECT_GE(f, 1.0f);
    EXPECT_LE(f, 2.0f);
}

TEST(RandomRanges, TheSameSeedRepeatsTheSequence) {
    // Draws from the one shared generator, so each Seed must come directly before its draw.
    auto draw = [] {
        std::vector<int> v;
        for (int i = 0; i < 50; ++i) v.push_back(engine::Random::Range(0, 1000));
        return v;
    };
    engine::Random::Seed(1234);
    auto a = draw();
    engine::Random::Seed(1234);
    auto b = draw();
    engine::Random::Seed(1235);
    auto c = draw();
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

}  // namespace
