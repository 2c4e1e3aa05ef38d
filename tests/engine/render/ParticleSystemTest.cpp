// Particle systems without a GPU: emission by rate and bursts, lifetime, duration and looping,
// play/stop/clear with children, simulation space, and game-time freezing.
#include <gtest/gtest.h>

#include "engine/render/ParticleSystem.h"
#include "engine/time/Time.h"
#include "support/EngineFixture.h"

namespace {

using engine::ParticleSystem;
using engine::Vec3;
using PS = engine::ParticleSystem;

// Drives particle systems through emission, ageing and stopping, and checks particle counts,
// states and values. Make returns a stopped, empty system that emits nothing, and each test turns
// on just what it examines. Time then advances in one of two ways: Run steps a single system by
// hand, while Frames runs the engine, where the components simulate themselves and game time
// applies. Settings go in before Play or Emit, so that the new particles are born with them.
class ParticleSystemTest : public testsupport::EngineTest {
protected:
    // A system that emits nothing by itself; cases switch on what they need.
    ParticleSystem* Make(const char* name = "Fx", engine::Transform* parent = nullptr) {
        auto* go = engine::GameObject::Create(name);
        if (parent) go->transform()->SetParent(parent, false);
        auto* ps = go->AddComponent<ParticleSystem>();
        // A new component starts playing as soon as it is enabled, so it is stopped and emptied
        // before it is set up.
        ps->Stop(false, PS::ParticleSystemStopBehavior::StopEmittingAndClear);
        // Far longer than any run here, so unless a test shortens it nothing dies and the count
        // equals the number emitted.
        ps->main().startLifetime = 100.0f;
        ps->main().startSpeed = 0.0f;
        ps->emission().rateOverTime = 0;
        return ps;
    }
    static void Run(ParticleSystem* ps, float seconds, float step = 1.0f / 60.0f) {
        // Rounds to the nearest whole step. Plain truncation could lose one when the division
        // lands just under a whole number, as 0.35 s at 60 steps per second, meant to be 21,
        // might.
        int n = static_cast<int>(seconds / step + 0.5f);
        for (int i = 0; i < n; ++i) ps->Simulate(step);
    }
};

TEST_F(ParticleSystemTest, EmitsAtTheRateAndBurstsAtTheirTimes) {
    struct Case {
        const char* what;
        float rate;
        std::vector<PS::Burst> bursts;
        float seconds;
        int expected;
    } cases[] = {
        {"rate only", 30, {}, 1.0f, 30},
        {"rate over half a second", 10, {}, 0.5f, 5},
        {"burst at start", 0, {{0.0f, 12, 1, 0.1f}}, 0.1f, 12},
        {"burst later, not yet", 0, {{0.5f, 8, 1, 0.1f}}, 0.4f, 0},
        {"burst later, reached", 0, {{0.5f, 8, 1, 0.1f}}, 0.6f, 8},
        {"repeated burst", 0, {{0.0f, 3, 4, 0.1f}}, 0.35f, 12},
        {"rate and burst", 20, {{0.25f, 5, 1, 0.1f}}, 0.5f, 15},
    };
    for (const Case& c : cases) {
        ParticleSystem* ps = Make(c.what);
        // Longer than every run below, so no case starts a second cycle and repeats its bursts. A
        // burst lists time, count, cycles and interval: 3 particles, 4 times, 0.1 s apart fire at
        // 0, 0.1, 0.2 and 0.3 s, which makes 12 by 0.35 s.
        ps->main().duration = 5;
        ps->emission().rateOverTime = c.rate;
        ps->emission().bursts = c.bursts;
        ps->Play();
        Run(ps, c.seconds);
        EXPECT_EQ(ps->ParticleCount(), c.expected) << c.what;
    }
}

TEST_F(ParticleSystemTest, ParticlesDieAtTheEndOfTheirLifetime) {
    ParticleSystem* ps = Make();
    ps->main().startLifetime = 1.0f;
    // Emission ends at 0.2 s but the burst lives for 1 s. The check at 0.5 s falls between the
    // two, and the one at 1.1 s comes after both.
    ps->main().duration = 0.2f;
    ps->main().loop = false;
    ps->emission().bursts = {{0.0f, 5, 1, 0.1f}};
    ps->Play();
    Run(ps, 0.5f);
    EXPECT_EQ(ps->ParticleCount(), 5);
    EXPECT_TRUE(ps->IsPlaying()) << "a finished emission still plays while its particles live";
    EXPECT_FALSE(ps->IsEmitting());
    Run(ps, 0.6f);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_TRUE(ps->IsStopped());
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticleSystemTest, LoopingRepeatsTheCycleAndOneShotsStop) {
    for (bool loop : {true, false}) {
        ParticleSystem* ps = Make(loop ? "loop" : "once");
        ps->main().duration = 1.0f;
        ps->main().loop = loop;
        ps->emission().bursts = {{0.0f, 4, 1, 0.1f}};
        ps->emission().rateOverTime = 2;
        ps->Play();
        Run(ps, 2.5f);
        // Looping: bursts at 0, 1 and 2 s plus 2 per second for 2.5 s; once: one burst and 1 s of rate.
        EXPECT_EQ(ps->ParticleCount(), loop ? 12 + 5 : 4 + 2) << (loop ? "loop" : "once");
        EXPECT_EQ(ps->IsEmitting(), loop);
        // Playback time wraps within the cycle, so 2.5 s into a 1 s loop reads 0.5; a one-shot
        // stays at its duration.
        EXPECT_NEAR(ps->PlaybackTime(), loop ? 0.5f : 1.0f, 0.02f);
    }
}

TEST_F(ParticleSystemTest, StopClearAndPlayReachTheChildren) {
    ParticleSystem* parent = Make("Parent");
    ParticleSystem* child = Make("Child", parent->transform());
    for (ParticleSystem* ps : {parent, child}) {
        ps->emission().rateOverTime = 10;
        ps->main().startLifetime = 0.5f;
    }
    parent->Play();
    EXPECT_TRUE(child->IsPlaying());
    // Thirty frames are half a second, which at 10 per second gives 5 particles in each system.
    Frames(30);  // the components simulate themselves every frame
    EXPECT_EQ(child->ParticleCount(), 5);
    EXPECT_EQ(parent->ParticleCount(), 5);

    // Stop emitting: particles live on and die by themselves.
    parent->Stop();
    EXPECT_FALSE(parent->IsPlaying());
    EXPECT_FALSE(child->IsPlaying());
    EXPECT_TRUE(parent->IsAlive());
    EXPECT_EQ(child->ParticleCount(), 5);
    // Forty frames, about 0.67 s, outlast the 0.5 s lifetime, so the particles left by the stop
    // are gone.
    Frames(40);
    EXPECT_EQ(child->ParticleCount(), 0);
    EXPECT_FALSE(parent->IsAlive());

    // Stopping without children, clearing, and stopping with clear.
    parent->Play();
    Frames(30);
    parent->Stop(false);
    EXPECT_TRUE(child->IsPlaying());
    // Clear removes the child's particles but does not stop it: in the next 12 frames, 0.2 s, the
    // child emits 2 more while the stopped parent stays empty.
    parent->Clear();
    EXPECT_EQ(parent->ParticleCount(), 0);
    EXPECT_EQ(child->ParticleCount(), 0);
    Frames(12);
    EXPECT_EQ(parent->ParticleCount(), 0);
    EXPECT_EQ(child->ParticleCount(), 2);
    parent->Stop(true, PS::ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(child->ParticleCount(), 0);
    EXPECT_FALSE(child->IsAlive());
}

TEST_F(ParticleSystemTest, MaxParticlesCapsTheCount) {
    ParticleSystem* ps = Make();
    ps->main().maxParticles = 20;
    ps->emission().bursts = {{0.0f, 50, 1, 0.1f}};
    ps->Play();
    // The burst of 50 and these 10 would make 60; whatever goes over the limit of 20 is dropped,
    // whether it comes from a burst or by hand.
    ps->Emit(10);
    Run(ps, 0.1f);
    EXPECT_EQ(ps->ParticleCount(), 20);
}

TEST_F(ParticleSystemTest, WorldSpaceParticlesStayBehindAMovingEmitter) {
    for (auto space : {PS::ParticleSystemSimulationSpace::World, PS::ParticleSystemSimulationSpace::Local}) {
        ParticleSystem* ps = Make();
        ps->main().simulationSpace = space;
        ps->shape().shapeType = PS::ParticleSystemShapeType::Box;
        // A box of no size puts the particle exactly at the emitter, so its z tells which space it
        // lives in: 10 if it stayed behind, 50 if it moved along.
        ps->shape().boxSize = {0, 0, 0};
        ps->transform()->SetPosition({0, 0, 10});
        ps->Emit(1);
        ps->transform()->SetPosition({0, 0, 50});
        ASSERT_EQ(ps->ParticleCount(), 1);
        float z = ps->WorldPosition(ps->Particles()[0]).z;
        EXPECT_NEAR(z, space == PS::ParticleSystemSimulationSpace::World ? 10 : 50, 1e-4);
    }
}

TEST_F(ParticleSystemTest, SpeedGravityAndCurvesShapeTheParticles) {
    ParticleSystem* ps = Make();
    ps->main().startSpeed = 10.0f;
    ps->main().startLifetime = 2.0f;
    ps->main().startSize = 2.0f;
    ps->main().gravityModifier = 1.0f;
    ps->shape().shapeType = PS::ParticleSystemShapeType::Cone;
    // No angle and no radius remove the spread, so position and direction can be predicted.
    ps->shape().angle = 0;
    ps->shape().radius = 0;
    ps->sizeOverLifetime().enabled = true;
    ps->sizeOverLifetime().start = 1;
    ps->sizeOverLifetime().end = 0;
    ps->colorOverLifetime().enabled = true;
    ps->colorOverLifetime().end = engine::Color(1, 1, 1, 0);
    ps->Emit(1);
    // Runs to half of the 2 s lifetime, where both curves are midway: size 2 * 0.5 = 1 and alpha
    // 0.5. The fall is 0.5 * 9.81 = 4.905, with some tolerance because it is summed in steps.
    Run(ps, 1.0f, 0.01f);
    const auto& p = ps->Particles()[0];
    EXPECT_NEAR(p.position.z, 10.0f, 0.05f) << "cone of angle 0 shoots along +z";
    EXPECT_NEAR(p.position.y, -0.5f * 9.81f, 0.1f);
    EXPECT_NEAR(ps->CurrentSize(p), 1.0f, 0.02f);
    EXPECT_NEAR(ps->CurrentColor(p).a, 0.5f, 0.02f);
}

TEST_F(ParticleSystemTest, PlayOnAwakeAndAPausedGameFreezeEffects) {
    auto* go = engine::GameObject::Create("Auto");
    // Made without Make, which would stop the system and hide that it starts by itself.
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->emission().rateOverTime = 60;
    EXPECT_TRUE(ps->IsPlaying()) << "plays when enabled";
    Frames(60);
    int n = ps->ParticleCount();
    EXPECT_NEAR(n, 60, 2);
    engine::Time::SetTimeScale(0);
    Frames(30);
    EXPECT_EQ(ps->ParticleCount(), n) << "time scale 0 stops the simulation";
    // The time scale is static, so it is set back to normal speed here.
    engine::Time::SetTimeScale(1);
    // Deactivating the object drops it from the renderer's list.
    EXPECT_EQ(ParticleSystem::AllSystems().size(), 1u);
    go->SetActive(false);
    EXPECT_TRUE(ParticleSystem::AllSystems().empty());
}

}  // namespace
