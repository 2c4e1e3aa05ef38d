#include <gtest/gtest.h>

#include <memory>

#include "engine/render/ParticleSystem.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Transform.h"
#include "tests/game/car/CarFixture.h"

namespace {

using cartest::CarTest;
using engine::Vec3;

// Keeps a traffic stand-in at a fixed distance ahead of the player car.
class HoldAhead : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> car;
    Vec3 offset;
    void FixedUpdate() override {
        if (car) transform()->SetPosition(car->transform()->Position() + offset);
    }
};

class BackwashTest : public CarTest {
protected:
    // The component belongs to the car, so MakeCar comes before the tuning. A wait of 0.06 s is
    // three physics steps of 0.02 s.
    void SetUp() override {
        CarTest::SetUp();
        MakeCar();
        backwash->waitForDraftDuration = 0.06f;
        backwash->draftDuration = 2.0f;
        StartRace();
        Seconds(0.5f);
    }
    // The prefab registry is static and would outlive the test, so it is emptied here.
    void TearDown() override {
        engine::PrefabRegistry::Clear();
        CarTest::TearDown();
    }
    // Spawns the car at its offset already, so it is in place before the first FixedUpdate. With
    // dx left at 0 it sits straight ahead of the player.
    engine::GameObject* Ahead(float dz, float dx = 0) {
        engine::GameObject* t = MakeTraffic(body->Position() + Vec3(dx, 0, dz));
        auto* hold = t->AddComponent<HoldAhead>();
        hold->car = car;
        hold->offset = {dx, 0, dz};
        return t;
    }
    void Gone(engine::GameObject* t) { engine::Object::DestroyImmediate(t); }
};

TEST_F(BackwashTest, ACarHeldInTheProbeCountsOnceAfterTheWaitAndExpiresAfterTheDraft) {
    engine::GameObject* t = Ahead(8);
    Frames(2);
    EXPECT_EQ(race.increases, 0) << "the wait has not run out";
    Frames(6);
    EXPECT_EQ(race.increases, 1);
    EXPECT_EQ(race.backwashes, 1);
    EXPECT_TRUE(dyn->DraftOn());
    EXPECT_TRUE(backwash->trailParticlesOn);
    // Staying behind the same car does not count it again while its backwash lasts...
    Seconds(1.8f);
    EXPECT_EQ(race.increases, 1);
    EXPECT_EQ(race.resets, 0);
    // ...and the backwash ends draftDuration after it was caught.
    const int s0 = steps->steps;
    // The 1.8 s already waited plus the steps counted from here give the draft's length: 10 more
    // steps make 1.8 + 0.2 = 2.0 s. The tolerance of 0.1 covers the few frames between the catch
    // and the start of the 1.8 s.
    RunUntil([&] { return race.resets > 0; }, 1);
    EXPECT_EQ(race.resets, 1);
    EXPECT_NEAR(1.8f + static_cast<float>(steps->steps - s0) * 0.02f, 2.0f, 0.1f);
    EXPECT_FALSE(dyn->DraftOn());
    // Then the same car counts again, starting a new combo.
    Seconds(0.2f);
    EXPECT_EQ(race.increases, 2);
    Gone(t);
}

TEST_F(BackwashTest, TheNextCarCaughtWithinTheDraftContinuesTheComboALaterOneStartsANewOne) {
    engine::GameObject* first = Ahead(8);
    Seconds(0.3f);
    ASSERT_EQ(race.increases, 1);
    Gone(first);
    // The second car appears about 1.3 s after the first one did, so even with its own wait it is
    // caught inside the two-second draft.
    Seconds(1.0f);
    engine::GameObject* second = Ahead(8);
    Seconds(0.3f);
    EXPECT_EQ(race.increases, 2);
    EXPECT_EQ(race.resets, 0) << "one combo of two steps";
    Gone(second);
    Seconds(2.5f);
    EXPECT_EQ(race.resets, 1) << "the combo ran out";
    engine::GameObject* third = Ahead(8);
    Seconds(0.3f);
    EXPECT_EQ(race.increases, 3) << "a new combo at its first step";
    Gone(third);
}

TEST_F(BackwashTest, ACarPassingThroughTheProbeTooQuicklyDoesNotCount) {
    engine::GameObject* t = Ahead(8);
    Frames(2);
    Gone(t);
    // Gives a late count time to show up after the car has gone.
    Seconds(0.5f);
    EXPECT_EQ(race.increases, 0);
}

TEST_F(BackwashTest, ACollisionEndsTheBackwashAndTheCombo) {
    engine::GameObject* t = Ahead(8);
    Seconds(0.3f);
    ASSERT_TRUE(dyn->DraftOn());
    // The message takes effect at once: no frame runs before the checks.
    car->SendMessage(game::msg::PalyerHasCollided);
    EXPECT_FALSE(dyn->DraftOn());
    EXPECT_FALSE(backwash->isInDraft);
    EXPECT_EQ(race.resets, 1);
    EXPECT_FALSE(backwash->trailParticlesOn);
    Gone(t);
}

TEST_F(BackwashTest, NoNearMissesDuringANitroAHitSlowdownOrOutsideTheRace) {
    struct Case {
        const char* what;
        std::function<void()> set, unset;
    } cases[] = {
        {"nitro", [&] { car->SendMessage(game::msg::OnNitroActive, true); },
         [&] { car->SendMessage(game::msg::OnNitroActive, false); }},
        {"hit slowdown", [&] { dyn->timeLostForHit = 10; }, [&] { dyn->timeLostForHit = -1; }},
        {"clock not running", [&] { race.started = false; }, [&] { race.started = true; }},
    };
    for (const Case& c : cases) {
        // Cleared for each case, and the car is removed before the 2.5 s pause below, or it would
        // be counted once the blocking state is lifted.
        race.increases = 0;
        c.set();
        engine::GameObject* t = Ahead(8);
        Seconds(0.5f);
        EXPECT_EQ(race.increases, 0) << c.what;
        Gone(t);
        c.unset();
        Seconds(2.5f);
    }
}

TEST_F(BackwashTest, TheProbeLooksStraightDownTheRoadFromEveryLane) {
    struct Case {
        Vec3 car;
        bool wrongDirection;
        Vec3 origin;
    } cases[] = {
        {{0, 0, 20}, false, {0, 1, 23}},
        {{-6.5f, 0, 20}, false, {-6.5f, 1, 23}},
        {{6.5f, 0, 5000}, false, {6.5f, 1, 5003}},
        {{4.4f, 0, 100}, true, {4.4f, 1, 130}},
    };
    for (const Case& c : cases) {
        Vec3 origin, direction;
        // The origin keeps the car's x, rises by 1 and moves 3 ahead, or 30 when driving the wrong
        // way: z 20 gives 23, z 100 gives 130. The direction is plain forward in both cases.
        game::PlayerBackwash::ProbeRay(c.car, c.wrongDirection, origin, direction);
        EXPECT_NEAR((origin - c.origin).Length(), 0, 1e-4f);
        EXPECT_NEAR((direction - Vec3::Forward()).Length(), 0, 1e-5f);
    }
    // An outer lane near the start of the road: the car straight ahead is found.
    dyn->currentLane = dyn->prevLane = 0;
    Seconds(1);
    engine::GameObject* t = Ahead(8);
    Seconds(0.3f);
    EXPECT_EQ(race.increases, 1);
    Gone(t);
}

TEST_F(BackwashTest, InAnOncomingLaneTheProbeStartsThirtyAhead) {
    race.twoWay = true;
    car->SendMessage(game::msg::OnRightInputDown);
    Seconds(1.5f);
    car->SendMessage(game::msg::OnRightInputUp);
    ASSERT_TRUE(dyn->WrongDirection());
    engine::GameObject* close = Ahead(8);
    Seconds(0.3f);
    EXPECT_EQ(race.increases, 0) << "8 ahead is behind the probe's start";
    Gone(close);
    // At 35 the car is 5 beyond the probe's origin, so this one is found.
    engine::GameObject* far = Ahead(35);
    Seconds(0.3f);
    EXPECT_EQ(race.increases, 1);
    Gone(far);
}

TEST_F(BackwashTest, RearEffectsGrowWithTheComboUpToTheCap) {
    // A cap of 3 combo steps makes 2 the highest effect level, as levels count from 0.
    race.maxCombo = 3;
    auto fx = std::make_shared<engine::Prefab>("Fx_Backwash1", [](engine::GameObject& root) {
        root.AddComponent<engine::ParticleSystem>();
        for (const char* n : {"fx_1", "fx_2"}) {
            auto* c = engine::GameObject::Create(n);
            c->transform()->SetParent(root.transform(), false);
        }
    });
    backwash->backwashFxTemplate = fx;
    for (const char* n : {"RearBackwashL", "RearBackwashR"}) {
        auto* node = engine::GameObject::Create(n);
        node->transform()->SetParent(car->transform(), false);
    }
    const int playing[] = {1, 1, 2, 2, 2};  // levels 0, 1, 2, then held at 2
    for (int step = 0; step < 5; ++step) {
        backwash->RaiseFxLevel();
        EXPECT_EQ(backwash->currentBackwashFXLevel, std::min(step, 2)) << "step " << step;
        EXPECT_EQ(static_cast<int>(backwash->currentFxs.size()), playing[step]) << "step " << step;
    }
    ASSERT_TRUE(backwash->backwashFX_type[0]);
    engine::Transform* left = backwash->backwashFX_type[0]->transform();
    // The template leaves both children unplaced, so these mirrored offsets come from the
    // component.
    EXPECT_NEAR(left->Find("fx_1")->LocalPosition().x, 0.65f, 1e-5f);
    EXPECT_NEAR(left->Find("fx_2")->LocalPosition().x, -0.65f, 1e-5f);
    backwash->ClearFx();
    EXPECT_EQ(backwash->currentBackwashFXLevel, -1);
    EXPECT_TRUE(backwash->currentFxs.empty());
    // Made once: the next combo reuses the same effects.
    engine::ParticleSystem* made = backwash->backwashFX_type[0].get();
    backwash->RaiseFxLevel();
    EXPECT_EQ(backwash->backwashFX_type[0].get(), made);
}

}  // namespace
