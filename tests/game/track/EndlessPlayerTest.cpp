/*
 * Drives a car along a generated road and checks what the follower reports: the active block and
 * branch, the track position, and the messages sent to the car and the main camera. Each road test
 * calls MakeTrack, adds its spies, then calls StartRun, so that the spies hear the start of the
 * run. Drive and Frames then advance the car, while direct position changes test jumps forward and
 * back. The difficulty test needs no road and only sets the session distance on a bare player.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/game/track/TrackFixture.h"

namespace {

using game::TrackID;
using trackfixture::Ambient;
using trackfixture::TrackTest;

// Counts the follower's messages on the car.
class MessageSpy : public engine::Behaviour {
    LS_DECLARE_MESSAGES(MessageSpy)
public:
    int started = 0, blockChanged = 0, branchChanged = 0, ended = 0;
    void OnStartRunning() { ++started; }
    void OnBlockChanged() { ++blockChanged; }
    void OnBranchChanged() { ++branchChanged; }
    void OnEndRunning() { ++ended; }
};
// Messages arrive by name, so each string must match the one sent; a counter whose name doesn't
// match would simply stay at zero.
LS_DEFINE_MESSAGES(MessageSpy, engine::Behaviour) {
    t.On("OnStartRunning", &MessageSpy::OnStartRunning);
    t.On("OnBlockChanged", &MessageSpy::OnBlockChanged);
    t.On("OnBranchChanged", &MessageSpy::OnBranchChanged);
    t.On("OnEndRunning", &MessageSpy::OnEndRunning);
}

// The distance is divided by 20 and a half goes to the even neighbour: 30 m gives 1.5 and so 2, 50
// m gives 2.5 and also 2. 9000 m would give 450 and is held at 100.
TEST(EndlessPlayerDifficulty, OnePointPerTwentyMetersHalvesToEvenCappedAtHundred) {
    struct Case {
        float meters;
        int difficulty;
    } cases[] = {{0, 0},     {10, 0},     {30, 2},     {50, 2},    {70, 4},
                 {1000, 50}, {1990, 100}, {2000, 100}, {9000, 100}};
    game::EndlessPlayer p;
    for (const Case& c : cases) {
        p.sessionMeters = c.meters;
        EXPECT_EQ(p.GetDifficultyValue(), c.difficulty) << c.meters << " m";
    }
}

class EndlessPlayerTest : public TrackTest {};

TEST_F(EndlessPlayerTest, CrossingIntoTheNextBlockMovesTheActiveBlockOnce) {
    MakeTrack({Ambient(TrackID::WORLD1_A, {{"A", 50, 2}})},
              [](game::EndlessTrack& t) { t.minDistance = 150; });
    auto* spy = car->AddComponent<MessageSpy>();
    auto* camera = engine::GameObject::Create("Camera");
    camera->SetTag("MainCamera");
    auto* cameraSpy = camera->AddComponent<MessageSpy>();
    StartRun();
    EXPECT_EQ(spy->started, 1);
    EXPECT_EQ(spy->blockChanged, 1);
    // The camera hears the start of the run too, but not the blocks the car enters later.
    EXPECT_EQ(cameraSpy->started, 1);
    EXPECT_EQ(cameraSpy->blockChanged, 1);
    auto first = player->ActiveBlock();
    // The car starts at 1 m and moves 1.25 m a frame. 48 m takes 39 whole frames and ends at 49.75
    // m, just short of the 50 m border.
    Drive(48);
    EXPECT_EQ(player->ActiveBlock(), first);
    EXPECT_EQ(spy->blockChanged, 1);
    Drive(4);  // past 50 m
    EXPECT_EQ(spy->blockChanged, 2);
    EXPECT_EQ(player->ActiveBlock(), first->next);
    EXPECT_NEAR(player->TrackPos(), 54.75f, 1e-3f);  // 1 + 43 frames of 1.25 m
    EXPECT_EQ(player->SessionMeters(), player->TrackPos());
    // Several marks in one frame: the follower walks through all of them.
    car->transform()->SetPosition({0, 0, 130});
    Frames(1);
    EXPECT_EQ(spy->blockChanged, 3);
    EXPECT_NEAR(player->TrackPos(), 130, 1e-3f);
    EXPECT_NEAR(player->TokenLongitudinal(), 0.2f, 1e-4f);  // 130 m is 5 m into a 25 m mark
    // Behind its mark the car keeps it, with a negative coordinate.
    car->transform()->SetPosition({0, 0, 120});
    Frames(1);
    // 120 m lies 5 m before the mark that starts at 125 m, which is -0.2 of its 25 m.
    EXPECT_LT(player->TokenLongitudinal(), 0);
    EXPECT_NEAR(player->TrackPos(), 120, 1e-3f);
    // The end of the run.
    world->BroadcastMessage("OnGameover");
    EXPECT_EQ(spy->ended, 2) << "the start of the run ended the previous one first";
    EXPECT_EQ(cameraSpy->ended, 2);
    EXPECT_EQ(cameraSpy->blockChanged, 1);
    EXPECT_EQ(player->ActiveBranch(), nullptr);
    EXPECT_FALSE(car->ActiveSelf());
}

TEST_F(EndlessPlayerTest, PassingAForkTakesTheFirstExitAndStartsOnItsFirstMark) {
    trackfixture::TestBlock straight{"S", 50};
    trackfixture::TestBlock fork{"F", 60};
    fork.fork = true;
    MakeTrack({Ambient(TrackID::WORLD1_A, {straight, fork})},
              [](game::EndlessTrack& t) { t.minDistance = 120; });
    track->blockIdsLRU = {0, 1, 0, 0, 0};
    auto* spy = car->AddComponent<MessageSpy>();
    StartRun();
    // The fork is already laid by StartRun; dropping its id keeps a second fork from being drawn.
    track->blockIdsLRU.remove(1);
    auto root = track->FirstBranch();
    // 55 frames of 1.25 m from 1 m end at 69.75 m, still on the stem. The next four frames cross
    // 70 m.
    Drive(68);  // on the fork's stem (50 .. 70)
    EXPECT_EQ(player->ActiveBranch(), root);
    EXPECT_EQ(spy->branchChanged, 0);
    engine::LogCapture log;
    Drive(4);
    EXPECT_EQ(spy->branchChanged, 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Choosed link #0, Token Left"));
    EXPECT_EQ(player->ActiveBranch(), root->links[0]);
    EXPECT_EQ(player->LastTokenIndex(), 0);
    EXPECT_EQ(player->LastToken()->gameObject()->Name(), "Left");
    EXPECT_NEAR(player->TrackPos(), 74.75f, 1e-3f) << "the track position runs on through the fork";
}

}  // namespace
