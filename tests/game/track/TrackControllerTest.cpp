/*
 * Checks when the stage controller switches ambients as the run distance grows. Each test builds a
 * car, a generator and a controller through Make, then writes the distance into the player and
 * runs one engine frame per step. The results are read back from the generator's ambient change
 * counter, its world block index and the controller's current thresholds. The stage lengths are
 * random draws, so the distances used lie just outside the drawn range or the checks accept an
 * interval.
 */
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "tests/game/track/TrackFixture.h"

namespace {

using game::StageConfiguration;
using game::TrackID;

// The stage controller alone: a generator with no blocks, a car whose run distance is set directly.
class TrackControllerTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The hook is static and outlives the test object, so TearDown resets it. Tests may
        // replace it after Make, as the hidden page test does.
        game::TrackController::isRacePageActive = [] { return true; };
    }
    void TearDown() override {
        game::TrackController::isRacePageActive = nullptr;
        EngineTest::TearDown();
    }
    // The car exists and carries its tag before the generator is added. The construction scope
    // stays open until Make returns, so the lists are filled in while it is open and before the
    // controller is added.
    void Make(std::vector<StageConfiguration> stages) {
        auto* car = engine::GameObject::Create("Car");
        car->SetTag("Player");
        player = car->AddComponent<game::EndlessPlayer>();
        auto* world = engine::GameObject::Create("THISISWORLD0");
        engine::ConstructionScope scope;
        track = world->AddComponent<game::EndlessTrack>();
        game::EndlessTrackData a, b;
        a.trackStartID = TrackID::WORLD1_A;
        b.trackStartID = TrackID::WORLD1_B;
        // The order fixes the indices the tests expect in worldBlockID: 0 for WORLD1_A, 1 for
        // WORLD1_B.
        track->worldBlockList = {a, b};
        track->stageConfiguration = std::move(stages);
        controller = world->AddComponent<game::TrackController>();
    }
    static StageConfiguration Stage(std::vector<TrackID> ids, float min, float max, float smin = -1,
                                    float smax = -1) {
        StageConfiguration s;
        s.ambientIdList = std::move(ids);
        s.minDurationInMeters = min;
        s.maxDurationInMeters = max;
        s.minSingleAmbientDurationInMeters = smin;
        s.maxSingleAmbientDurationInMeters = smax;
        return s;
    }
    // The distance is absolute, not a step, and has to be set before the frame that reacts to it.
    void RunTo(float meters) {
        player->sessionMeters = meters;
        engine->Frame();
    }
    int64_t Changes() const { return track->stats.ambientChanges; }
    game::EndlessPlayer* player = nullptr;
    game::EndlessTrack* track = nullptr;
    game::TrackController* controller = nullptr;
};

TEST_F(TrackControllerTest, TheWorldDefaultStageNeverChangesAmbient) {
    // The drive ends at 19750 m, short of the 50000 m minimum, so the stage cannot end. It does
    // pass the 2000 to 3000 m switch distance several times, but the list holds only one ambient
    // to switch to.
    Make({Stage({TrackID::WORLD1_A}, 50000, 60000, 2000, 3000)});
    controller->gameObject()->SendMessage("OnStartGame", {}, engine::SendMessageOptions::DontRequireReceiver);
    EXPECT_EQ(controller->CurrentAmbient(), TrackID::WORLD1_A);
    for (float m = 0; m < 20000; m += 250) RunTo(m);
    EXPECT_EQ(Changes(), 0);
}

TEST_F(TrackControllerTest, TwoStagesTakeTurnsAtTheirDrawnLengths) {
    Make({Stage({TrackID::WORLD1_A}, 700, 750), Stage({TrackID::WORLD1_B}, 700, 750)});
    // 699 is below the shortest possible draw and 751 above the longest, so both checks hold
    // whatever length is drawn.
    RunTo(699);
    EXPECT_EQ(Changes(), 0);
    RunTo(751);
    EXPECT_EQ(Changes(), 1);
    EXPECT_EQ(controller->currentConfigurationIndex, 1);
    EXPECT_EQ(controller->CurrentAmbient(), TrackID::WORLD1_B);
    EXPECT_EQ(track->worldBlockID, 1);
    RunTo(760);
    EXPECT_EQ(Changes(), 1) << "one change per threshold";
    // Past the two longest draws together, 750 + 750 = 1500.
    RunTo(1501);
    EXPECT_EQ(Changes(), 2);
    EXPECT_EQ(controller->currentConfigurationIndex, 0) << "after the last stage the first returns";
    EXPECT_EQ(track->worldBlockID, 0);
    // A new run starts over in the first stage.
    controller->gameObject()->SendMessage("OnStartGame", {}, engine::SendMessageOptions::DontRequireReceiver);
    EXPECT_EQ(controller->currentConfigurationIndex, 0);
    EXPECT_EQ(controller->nextSingleAmbientLength, -1);
    EXPECT_GE(controller->currentAmbientLength, 700);
    EXPECT_LE(controller->currentAmbientLength, 750);
}

TEST_F(TrackControllerTest, SwitchesWithinAStageCountFromWhereTheStageBegins) {
    engine::Random::Seed(3);
    Make({Stage({TrackID::WORLD1_A}, 700, 700),
          Stage({TrackID::WORLD1_A, TrackID::WORLD1_B}, 20000, 20000, 2000, 3000)});
    // The run is far past the first stage (the car jumped ahead): the second begins on the next frame.
    RunTo(7000);
    EXPECT_EQ(Changes(), 1);
    // The switch distance counts from the 7000 m where the stage began: 7000 + 2000 to 7000 +
    // 3000. Counted from the stage's nominal start at 700 m, it would already lie behind the car.
    EXPECT_GE(controller->nextSingleAmbientLength, 9000);
    EXPECT_LE(controller->nextSingleAmbientLength, 10000);
    // No burst of switches to catch up: the next switch waits for its distance.
    for (int i = 0; i < 10; ++i) RunTo(7000 + static_cast<float>(i));
    EXPECT_EQ(Changes(), 1);
    float next = controller->nextSingleAmbientLength;
    RunTo(next + 1);
    EXPECT_EQ(Changes(), 2);
    EXPECT_GE(controller->nextSingleAmbientLength, next + 2000);
    EXPECT_LE(controller->nextSingleAmbientLength, next + 3000);
    RunTo(next + 2);
    EXPECT_EQ(Changes(), 2);
}

TEST_F(TrackControllerTest, NothingChangesWhileTheRacePageIsHidden) {
    Make({Stage({TrackID::WORLD1_A}, 700, 750), Stage({TrackID::WORLD1_B}, 700, 750)});
    // Set after Make, so it overrides the hook from SetUp. 5000 m is far past the 750 m limit,
    // which leaves the hidden page as the reason for no change.
    game::TrackController::isRacePageActive = [] { return false; };
    RunTo(5000);
    EXPECT_EQ(Changes(), 0);
}

}  // namespace
