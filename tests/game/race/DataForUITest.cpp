#include <gtest/gtest.h>

#include "tests/game/race/RaceFixture.h"

namespace racefixture {
namespace {

class SharedValues : public RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        car = Drive();
        ASSERT_NE(car, nullptr);
        engine::SendMessage(controller, game::msg::OnInitGameplayTime);
        StartClock();
    }
    // The car stands `distance` units down the road; the page refreshes the shared values.
    void At(float distance) {
        car->distance = distance;
        shared->UpdateSharedData();
    }
    game::PlayerDynamics* car = nullptr;
};

TEST_F(SharedValues, MetersAndTheNextCheckpointFollowTheCar) {
    At(500.4f);
    EXPECT_EQ(shared->InterfaceDistance(), 333);
    EXPECT_EQ(shared->CheckpointDistance(), 1000);
    At(1700);
    EXPECT_EQ(shared->CheckpointDistance(), 0) << "never below 0";
    gp->OnCheckpointCrossed();
    At(1800);
    EXPECT_EQ(shared->CheckpointDistance(), 1200);
    EXPECT_EQ(shared->MaxCheckpointDistance(), 3000);
}

TEST_F(SharedValues, ScoreGrowsOnlyDuringACombo) {
    struct Case {
        int nearMisses;  // multiplier steps before driving
        bool oncoming;
        float distance;
        int score;  // the distance score after driving from the last position
    } cases[] = {
        {0, false, 400, 0},                   // no combo: nothing however far
        {2, false, 410.5f, 2 * 10},           // the whole units from 401 to 411, at x2
        {0, true, 420, 2 * 10 + 2 * 2 * 10},  // oncoming: every unit counts double
    };
    for (const Case& c : cases) {
        for (int i = 0; i < c.nearMisses; ++i) gp->IncreaseScoreMultiplier();
        if (c.oncoming)
            gp->IncreaseWrongDirectionMultiplier();
        else
            gp->ResetWrongDirectionMultiplier();
        At(c.distance);
        EXPECT_EQ(shared->InterfaceDistanceScore(), c.score) << "at " << c.distance;
    }
    gp->ResetScoreMultiplier();
    At(900);
    EXPECT_EQ(shared->InterfaceDistanceScore(), 2 * 10 + 2 * 2 * 10);
}

TEST_F(SharedValues, TheComboStopsAtItsCapAndStillPaysTheCapStep) {
    for (int i = 0; i < 12; ++i) gp->IncreaseScoreMultiplier();
    EXPECT_EQ(shared->ScoreDistanceMultiplier(), 10);
    EXPECT_EQ(gp->MaxRunCombo(), 10);
    EXPECT_EQ(gp->CoinsCollected(), 1 + 3 + 6 + 9 + 13 + 18 + 22 + 28 + 34 + 40 + 40 + 40);
}

TEST_F(SharedValues, NothingIsCountedWhileTheRaceIsPaused) {
    At(300);
    master->Pause();
    At(600);
    EXPECT_EQ(shared->InterfaceDistance(), 200);
    master->Resume();
    At(600);
    EXPECT_EQ(shared->InterfaceDistance(), 400);
}

TEST_F(SharedValues, ARunOpenedWithTheOldCarStillDownTheRoadStartsAfreshAtTheClockStart) {
    // The last run: a combo far down the road, past a checkpoint.
    gp->IncreaseScoreMultiplier();
    At(2000);
    gp->OnCheckpointCrossed();
    const int lastScore = shared->InterfaceDistanceScore();
    ASSERT_GT(lastScore, 0);
    gp->ResetScoreMultiplier();
    const int counter = gp->CheckpointCounter();
    // The next race's page opens while that car still stands 2000 down the road: nothing moves yet.
    engine::SendMessage(controller, game::msg::OnInitGameplayTime);
    EXPECT_EQ(gp->CheckpointCounter(), counter);
    EXPECT_EQ(shared->InterfaceDistance(), 1333);
    // The clock start begins the new run: its score, meters and checkpoint distances from zero.
    StartClock();
    EXPECT_EQ(gp->CheckpointCounter(), 1);
    EXPECT_EQ(shared->InterfaceDistanceScore(), 0);
    EXPECT_EQ(shared->InterfaceDistance(), 0);
    EXPECT_EQ(shared->MaxCheckpointDistance(), 1500);
    // A combo of the new run counts from its own start, although the last run got further.
    gp->IncreaseScoreMultiplier();
    At(100);
    EXPECT_EQ(shared->InterfaceDistanceScore(), 100);
    EXPECT_EQ(shared->CheckpointDistance(), 1400);
}

}  // namespace
}  // namespace racefixture
