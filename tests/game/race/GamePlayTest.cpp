/*
 * Tests the race controller through the messages it sends and the numbers it keeps. Recorders on
 * the car, the world, the controller and the page manager write each message they receive to one
 * shared log, so both the content and the order across receivers can be checked. Time moves only
 * when a test steps frames or seconds, which makes the clock, the freeze, the burn and the magnet
 * repeatable. The tests follow a race: states, checkpoint clock, countdown, pickups and boosters,
 * mission counting, and last the oncoming lanes.
 */
#include <gtest/gtest.h>

#include <functional>
#include "engine/core/Log.h"
#include "engine/render/RenderSettings.h"

#include "game/progression/FuelMan.h"
#include "game/progression/MissionMan.h"
#include "game/track/GameCore.h"
#include "tests/game/race/RaceFixture.h"

namespace racefixture {

// The messages a recorder logs.
LS_DEFINE_MESSAGES(Recorder, engine::Behaviour) {
    namespace m = game::msg;
    // A message that a test looks for needs its row here as well as a method on the recorder;
    // without the row a count of 0 would say nothing.
    t.On(m::OnGameover, &Recorder::OnGameover);
    t.On(m::OnStartGame, &Recorder::OnStartGame);
    t.On(m::ShiftPlayerForward, &Recorder::ShiftPlayerForward);
    t.On(m::OnStartPlayerRun, &Recorder::OnStartPlayerRun);
    t.On(m::OnTimeEnded, &Recorder::OnTimeEnded);
    t.On(m::PlayerIsResurrected, &Recorder::PlayerIsResurrected);
    t.On(m::OnChangeVehicleSpawnData, &Recorder::OnChangeVehicleSpawnData);
    t.On(m::RaceStarted, &Recorder::RaceStarted);
    t.On(m::RestoreMaxSpeed, &Recorder::RestoreMaxSpeed);
    t.On(m::OnCheckpointEnter, &Recorder::OnCheckpointEnter);
    t.On(m::OnStartRunning, &Recorder::OnStartRunning);
    t.On(m::OnChangePlayerEffect, &Recorder::OnChangePlayerEffect);
    t.On(m::RestartEnemiesManager, &Recorder::RestartEnemiesManager);
    t.On(m::OnNitroActive, &Recorder::OnNitroActive);
    t.On(m::OnShieldActive, &Recorder::OnShieldActive);
    t.On(m::ActivateMagnetFx, &Recorder::ActivateMagnetFx);
    t.On(m::ActivateBlink, &Recorder::ActivateBlink);
    t.On(m::SaveDistancesForSpecialCar, &Recorder::SaveDistancesForSpecialCar);
    t.On(m::RestoreDistancesForSpecialCar, &Recorder::RestoreDistancesForSpecialCar);
}

namespace {

using States = game::GamePlay::GameplayStates;
using Strings = std::vector<std::string>;

// ---- states ------------------------------------------------------------------------------------------

TEST_F(RaceTest, StartResetsTheLevelThenTheWorldInOrder) {
    gp->ChangeState(States::Start);
    // At() gives one receiver's entries in order without the "car:" prefix. It cannot show the
    // order between receivers, so the checks below search the full log.
    EXPECT_EQ(At("car"), (Strings{"OnGameover", "OnStartGame", "ShiftPlayerForward", "OnStartPlayerRun"}));
    EXPECT_EQ(At("world"), (Strings{"OnGameover", "OnStartGame"}));
    // Each race message reaches the level before the world.
    const auto pos = [&](const std::string& e) { return std::find(log.begin(), log.end(), e) - log.begin(); };
    // Together these fix one chain: the level's game over, the world's game over, the level's
    // start, the world's start. Sending both messages to the level first would break the second
    // link.
    EXPECT_LT(pos("car:OnGameover"), pos("world:OnGameover"));
    EXPECT_LT(pos("world:OnGameover"), pos("car:OnStartGame"));
    EXPECT_LT(pos("car:OnStartGame"), pos("world:OnStartGame"));
    EXPECT_EQ(gp->GameState(), States::Start);
}

TEST_F(RaceTest, ChangingToTheCurrentStateBroadcastsNothing) {
    // The order of the list matters: GameOver is accepted from Racing only, so Racing has to come
    // just before it.
    for (States s : {States::Start, States::Paused, States::Racing, States::GameOver, States::ReadyToRace,
                     States::Offgame}) {
        gp->ChangeState(s);
        log.clear();
        gp->ChangeState(s);
        // The text after the check is built only when it fails, that is, when the log has a first
        // entry to show.
        EXPECT_TRUE(log.empty()) << "state " << static_cast<int>(s) << ": " << log.front();
    }
}

TEST_F(RaceTest, RacingFromReadyToRaceRestartsThePoliceFromPausedResumesTheClock) {
    gp->ChangeState(States::ReadyToRace);
    gp->ChangeState(States::Racing);
    // Leaving ReadyToRace is a new race, so the police start over; coming back from Paused must
    // not send this again.
    EXPECT_EQ(Count("car:RestartEnemiesManager(true)"), 1);

    gp->ChangeState(States::Paused);
    // The master is paused separately from the state, so the check below shows that entering
    // Racing resumes it.
    master->Pause();
    log.clear();
    gp->ChangeState(States::Racing);
    EXPECT_FALSE(master->IsPaused());
    EXPECT_EQ(Count("car:RestartEnemiesManager(true)"), 0);
    EXPECT_EQ(gp->GameState(), States::Racing);
}

TEST_F(RaceTest, OffgameParksTheCarAndGameOverOnlyEndsARacingRace) {
    gp->ChangeState(States::ReadyToRace);
    gp->ChangeState(States::GameOver);
    EXPECT_EQ(gp->GameState(), States::ReadyToRace) << "GameOver is reached from Racing only";
    // A refused change is silent: it keeps the state and sends nothing.
    EXPECT_TRUE(log.empty());

    gp->ChangeState(States::Racing);
    // Switched on first, so that finding it off afterwards can only be the work of GameOver.
    engine::RenderSettings::SetFog(true);
    log.clear();
    gp->ChangeState(States::GameOver);
    EXPECT_EQ(At("world"), Strings{"OnGameover"});
    EXPECT_FALSE(engine::RenderSettings::Fog());

    gp->ChangeState(States::Offgame);
    // The car is switched off, not destroyed, so the controller can use the same object again.
    EXPECT_FALSE(car->ActiveSelf());
    // The parked car is still the one the next race wakes up.
    gp->ChangeState(States::Start);
    EXPECT_TRUE(car->ActiveSelf());
}

// ---- the checkpoint clock ----------------------------------------------------------------------------

TEST_F(RaceTest, TheClockStartsFrozenRunsOutOnceAndStaysAtZero) {
    StartClock();
    EXPECT_FLOAT_EQ(gp->GameplayTime(), 25);
    EXPECT_FLOAT_EQ(gp->InitGameplayTime(), 25);
    EXPECT_EQ(gp->CheckpointCounter(), 1);
    // The clock holds still for 1.5 s after the start, so the 10 s that follow are the first to
    // count: 25 - 10 = 15.
    Seconds(1.5f);
    EXPECT_NEAR(gp->GameplayTime(), 25, 0.02f) << "frozen for 1.5 s";
    Seconds(10);
    EXPECT_NEAR(gp->GameplayTime(), 15, 0.05f);
    // 15.5 s against the 15 left would give -0.5; the clock stops at exactly 0 and ends the run.
    Seconds(15.5f);
    EXPECT_EQ(gp->GameplayTime(), 0);
    EXPECT_FALSE(gp->Gameplaystarted());
    // Level first, then the page manager.
    EXPECT_EQ(Count("car:OnTimeEnded"), 1);
    EXPECT_EQ(Count("pages:OnTimeEnded"), 1);
    EXPECT_LT(std::find(log.begin(), log.end(), "car:OnTimeEnded"),
              std::find(log.begin(), log.end(), "pages:OnTimeEnded"));
    // The clock stays at 0 from here on, so a time-out tied only to the value 0 would be sent
    // again on each frame.
    Seconds(2);
    EXPECT_EQ(Count("pages:OnTimeEnded"), 1);
    EXPECT_EQ(gp->GameplayTime(), 0);
}

TEST_F(RaceTest, CheckpointsAddTheTableThenTheLateTimeOnTheWholeSecondsLeft) {
    StartClock();
    // 3.7 s left count as 3 whole seconds. The first table entry adds 20 and the late time 1,
    // which makes 24; that sum is also the new initial time, and the freeze starts again.
    gp->SetGameplayTime(3.7f);
    gp->OnUpdateGameplayTime(false);
    EXPECT_FLOAT_EQ(gp->GameplayTime(), 3 + 20 + 1);
    EXPECT_FLOAT_EQ(gp->InitGameplayTime(), 24);
    EXPECT_FLOAT_EQ(gp->FreezeGameplayTimeTimer(), 1.5f);
    // Each later checkpoint on 0 s left: 17, 15, 14, 13, 13, then 12 for good, each plus 1.
    const int added[] = {18, 16, 15, 14, 14, 13, 13, 13};
    for (int a : added) {
        // 0.9 s left count as 0, so the clock shows the added time alone.
        gp->SetGameplayTime(0.9f);
        gp->OnUpdateGameplayTime(false);
        EXPECT_FLOAT_EQ(gp->GameplayTime(), static_cast<float>(a))
            << "checkpoint " << gp->CheckpointCounter();
    }
    // A shrinking late time stops at the minimum.
    gp->checkpointDecreaseTime = 5;
    // The last table entry, 12, serves again and the late time stays at its minimum of 1 despite
    // the larger decrease: 0 + 12 + 1 = 13.
    gp->SetGameplayTime(0);
    gp->OnUpdateGameplayTime(false);
    EXPECT_FLOAT_EQ(gp->GameplayTime(), 13);
}

TEST_F(RaceTest, TheCheckpointHandlerRunsItsStepsInOrder) {
    StartClock();
    // Puts the shared distances at the start of a run before the next line reads the value to
    // compare with.
    shared->OnRestartRace();
    const int nextCheckpoint = shared->MaxCheckpointDistance();
    gp->SetGameplayTime(10.5f);
    // The clock start has logged messages of its own, and the lists below must match exactly.
    log.clear();
    gp->OnCheckpointCrossed();
    EXPECT_EQ(shared->MaxCheckpointDistance(), nextCheckpoint + shared->BaseCheckPointDistance());
    EXPECT_EQ(shared->LastCheckpointDistance(), 0);
    EXPECT_EQ(At("ctrl"), Strings{"OnChangeVehicleSpawnData"});
    EXPECT_EQ(At("car"), Strings{"OnCheckpointEnter"});
    // Half a second is lost to rounding down: 10 whole seconds, 20 from the table and 1 late time.
    EXPECT_FLOAT_EQ(gp->GameplayTime(), 10 + 20 + 1);
}

TEST_F(RaceTest, ABurningNitroHoldsTheRunUntilItEnds) {
    StartClock();
    gp->SetNitroCounter(1);
    // With the 1.5 s freeze out of the way, these 2 s run out inside the 3 s stepped during the
    // burn, while the nitro is still active.
    gp->SetGameplayTime(2.0f);
    Seconds(1.5f);  // the start freeze
    gp->ActivateNitroBooster();
    Seconds(3);
    EXPECT_EQ(gp->GameplayTime(), 0);
    EXPECT_TRUE(gp->IsNitroActive());
    EXPECT_EQ(Count("pages:OnTimeEnded"), 0) << "no time-out during the burn";
    while (gp->IsNitroActive()) Frames(1);
    // The loop leaves on the frame that ends the burn, and even that frame must not send the
    // time-out.
    EXPECT_EQ(Count("pages:OnTimeEnded"), 0);
    Frames(1);
    EXPECT_EQ(Count("pages:OnTimeEnded"), 1) << "the first frame after the burn ends the run";
}

TEST_F(RaceTest, AReviveGivesElevenSecondsWithoutAFreeze) {
    StartClock();
    gp->SetGameplayTime(0.5f);
    // The freeze takes 1.5 s and the remaining time 0.5 s, so the run is over before the revive.
    Seconds(2.5f);
    ASSERT_FALSE(gp->Gameplaystarted());
    log.clear();
    gp->OnSaveMeHelpingHandPressed(10);
    EXPECT_FLOAT_EQ(gp->GameplayTime(), 11);
    EXPECT_TRUE(gp->Gameplaystarted());
    EXPECT_EQ(At("car"), (Strings{"OnStartRunning", "PlayerIsResurrected"}));
    // With a freeze the clock would still show 11 after this second.
    Seconds(1);
    EXPECT_NEAR(gp->GameplayTime(), 10, 0.02f) << "the clock runs at once";
}

TEST_F(RaceTest, AnEmptyTimeTableIsReportedByName) {
    // Only the later checkpoints need the table. The opening time is a field of its own, so the
    // race still starts, but the error must name the empty list.
    gp->checkpointTimeList.clear();
    engine::LogCapture capture;
    engine::SendMessage(controller, game::msg::OnInitGameplayTime);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "checkpointTimeList"));
    StartClock();
    EXPECT_FLOAT_EQ(gp->GameplayTime(), gp->checkpointInitTime);
}

// ---- the ready-go countdown --------------------------------------------------------------------------

TEST_F(RaceTest, TheCountdownStartsTheClockAfterThreeAndAHalfSeconds) {
    gp->StartReadyGoSequence();
    EXPECT_EQ(pages->readyGoStarts, 1) << "the page manager runs the one countdown";
    // 3.4 s and then 3.6 s enclose the moment at 3.5 s without depending on the exact frame.
    Seconds(3.4f);
    EXPECT_FALSE(gp->Gameplaystarted());
    EXPECT_EQ(Count("car:RaceStarted"), 0);
    Seconds(0.2f);
    EXPECT_TRUE(gp->Gameplaystarted());
    // RaceStarted has to come first in the car's messages, with RestoreMaxSpeed right after it.
    EXPECT_EQ(At("car"), (Strings{"RaceStarted", "RestoreMaxSpeed"}));
    EXPECT_EQ(Count("ctrl:RaceStarted"), 1);
}

TEST_F(RaceTest, LeavingDuringTheCountdownCancelsIt) {
    gp->ChangeState(States::Racing);
    gp->StartReadyGoSequence();
    Seconds(2);
    gp->ChangeState(States::Offgame);
    gp->ResetEnvironment();
    // 2 + 3 s goes well past 3.5 s, so a countdown still alive would have started the clock by
    // now.
    Seconds(3);
    EXPECT_FALSE(gp->Gameplaystarted());
    EXPECT_EQ(Count("ctrl:RaceStarted"), 0) << "no clock in Offgame";
    EXPECT_EQ(gp->GameState(), States::Offgame);
}

// ---- coins and power-ups -----------------------------------------------------------------------------

TEST_F(RaceTest, ComboCoinsFollowTheExponentRoundedHalfToEven) {
    // The values fit the multiplier to the power 1.6, rounded: 2 gives 3.03, so 3; 7 gives about
    // 22.499, so 22; 10 gives 39.8, so 40.
    const int expected[] = {1, 3, 6, 9, 13, 18, 22, 28, 34, 40};
    for (int m = 1; m <= 10; ++m) EXPECT_EQ(gp->ComboCoins(m), expected[m - 1]) << "multiplier " << m;
}

TEST_F(RaceTest, PickupsApplyTheirEffect) {
    // Opening a run resets the multipliers, so it must come before the booster is equipped or the
    // doubling would be lost.
    engine::SendMessage(controller, game::msg::OnInitGameplayTime);
    gp->SetNitroCounter(0);
    engine::BroadcastMessage(level, game::msg::OnEquipBooster,
                             static_cast<int>(game::BoosterType::DoubleCoins));
    // Coins and nitros are running totals, so the rows depend on their order: 5 * 2 = 10, then 20,
    // then 15 * 2 more makes 50. Smoke carries 99 coins but is no bonus, so its row repeats the
    // totals before it.
    struct Case {
        game::PoolObjectType type;
        int coinsToGain;
        int coins;   // run coins after the pickup
        int nitros;  // stored nitros after
        bool magnet;
    } cases[] = {
        {game::PoolObjectType::BonusCoin, 5, 10, 0, false},
        {game::PoolObjectType::BonusCoin, 5, 20, 0, false},
        {game::PoolObjectType::BonusCoinSpecial, 15, 50, 0, false},
        {game::PoolObjectType::BonusNitro, 0, 50, 1, false},
        {game::PoolObjectType::BonusNitro, 0, 50, 2, false},
        {game::PoolObjectType::BonusMagnet, 0, 50, 2, true},
        {game::PoolObjectType::Smoke, 99, 50, 2, true},
    };
    for (const Case& c : cases) {
        const game::BonusData bonus{c.type, c.coinsToGain};
        engine::BroadcastMessage(level, game::msg::OnBonusCollected, engine::MessageArg::Of(bonus));
        EXPECT_EQ(gp->CoinsCollected(), c.coins) << game::PoolObjectTypeName(c.type);
        EXPECT_EQ(pages->coinsText, c.coins) << "the coins label follows";
        EXPECT_EQ(gp->NitroCounter(), c.nitros);
        EXPECT_EQ(pages->nitroCount, c.nitros);
        EXPECT_EQ(gp->MagnetActive(), c.magnet);
    }
    const game::BonusData shield{game::PoolObjectType::BonusShield, 0};
    engine::BroadcastMessage(level, game::msg::OnBonusCollected, engine::MessageArg::Of(shield));
    EXPECT_EQ(Count("car:OnShieldActive(true)"), 1);
    game::FuelMan* tank = game::FuelMan::Instance();
    // The tank is read after Begin() and just before the can, so the difference is the can alone.
    tank->Begin();
    const int fuel = tank->Fuel();
    const game::BonusData gallon{game::PoolObjectType::BonusGallon, 0};
    engine::BroadcastMessage(level, game::msg::OnBonusCollected, engine::MessageArg::Of(gallon));
    EXPECT_EQ(gp->FuelCollected(), 1);
    EXPECT_EQ(tank->Fuel(), fuel + 1) << "a can is one unit in the tank";
}

TEST_F(RaceTest, ASecondMagnetRestartsAtEightSeconds) {
    const game::BonusData magnet{game::PoolObjectType::BonusMagnet, 0};
    engine::BroadcastMessage(level, game::msg::OnBonusCollected, engine::MessageArg::Of(magnet));
    Seconds(5);
    // A magnet lasts 8 s, of which 5 have passed.
    EXPECT_NEAR(gp->MagnetBonusTimer(), 3, 0.05f);
    engine::BroadcastMessage(level, game::msg::OnBonusCollected, engine::MessageArg::Of(magnet));
    // The time starts again instead of adding up, which would give 11.
    EXPECT_FLOAT_EQ(gp->MagnetBonusTimer(), 8);
    Seconds(8.1f);
    EXPECT_FALSE(gp->MagnetActive());
    // -1 marks a magnet that is off, as distinct from one with 0 s left. The effect is switched
    // off once for the two pickups, because the second only extended the first.
    EXPECT_EQ(gp->MagnetBonusTimer(), -1);
    EXPECT_EQ(Count("car:ActivateMagnetFx(false)"), 1);
}

TEST_F(RaceTest, TheNitroButtonFiresOneStoredChargeAtATime) {
    StartClock();
    // Two charges, so the second press has one to waste: it must be refused because of the burn
    // and not for lack of nitro.
    gp->SetNitroCounter(2);
    gp->ActivateNitroBooster();
    EXPECT_EQ(gp->NitroCounter(), 1);
    EXPECT_TRUE(gp->IsNitroActive());
    gp->ActivateNitroBooster();
    EXPECT_EQ(gp->NitroCounter(), 1) << "pressed during a burn: nothing, the charge is kept";
    // Just past the end of the burn. One start and one end in the log confirm that the second
    // press began nothing.
    Seconds(7.1f);
    EXPECT_FALSE(gp->IsNitroActive());
    EXPECT_EQ(Count("car:OnNitroActive(true)"), 1);
    EXPECT_EQ(Count("car:OnNitroActive(false)"), 1);
    EXPECT_EQ(Count("car:ActivateBlink(true)"), 1);
}

TEST_F(RaceTest, StartingBoostersFireAtTheStartWithoutUsingACharge) {
    for (auto type : {game::BoosterType::Nitro, game::BoosterType::StartMagnet})
        engine::BroadcastMessage(level, game::msg::OnEquipBooster, static_cast<int>(type));
    // Equipping may log messages too, and the controller's list below must match exactly.
    log.clear();
    gp->RaceStarted();
    EXPECT_TRUE(gp->IsNitroActive());
    // The burn comes from the equipped booster, so it starts although no charge is stored and the
    // counter does not go below 0.
    EXPECT_EQ(gp->NitroCounter(), 0);
    // A magnet equipped for the start lasts 13 s, against 8 s for one picked up on the road.
    EXPECT_FLOAT_EQ(gp->MagnetBonusTimer(), 13);
    // Every burn stores the car's place before its end restores it.
    Seconds(7.1f);
    EXPECT_EQ(At("ctrl"), (Strings{"SaveDistancesForSpecialCar", "RestoreDistancesForSpecialCar"}));
    // The flags are spent: the next start has no boosters.
    StartClock();
    EXPECT_FALSE(gp->IsNitroActive());
}

TEST_F(RaceTest, OpeningARunResetsTheMultipliersAndTheReviveCount) {
    engine::BroadcastMessage(level, game::msg::OnEquipBooster,
                             static_cast<int>(game::BoosterType::DoubleCoins));
    engine::BroadcastMessage(level, game::msg::OnEquipBooster,
                             static_cast<int>(game::BoosterType::DoubleExp));
    // These values differ from what a fresh run has, so each check after the opening message shows
    // a real reset.
    gp->SetSaveMeCounter(2);
    gp->SetCoinsCollected(77);
    EXPECT_EQ(gp->MoneyMultiplier(), 2);
    EXPECT_EQ(gp->ExperienceMultiplier(), 2);
    engine::SendMessage(controller, game::msg::OnInitGameplayTime);
    EXPECT_EQ(gp->MoneyMultiplier(), 1);
    EXPECT_EQ(gp->ExperienceMultiplier(), 1);
    EXPECT_EQ(gp->SaveMeCounter(), 0);
    EXPECT_EQ(gp->CoinsCollected(), 0);
    EXPECT_FLOAT_EQ(gp->GameplayTime(), 25);
}

TEST_F(RaceTest, RunCountersFollowTheirRules) {
    using P = game::RunParameters;
    // Backwash adds up, 2 + 3 = 5, while MaxCombo keeps the larger value, so the later 2 does not
    // lower the 4.
    gp->UpdateRunParameter(P::Backwash, 2);
    gp->UpdateRunParameter(P::Backwash, 3);
    gp->UpdateRunParameter(P::MaxCombo, 4);
    gp->UpdateRunParameter(P::MaxCombo, 2);
    gp->UpdateRunParameter(P::HitsCount, 1);
    // For Booster the value is a booster's index and sets its flag, here index 4. The 9 that
    // follows has no flag and must not write past the list.
    gp->UpdateRunParameter(P::Booster, static_cast<int>(game::BoosterType::DoubleExp));
    gp->UpdateRunParameter(P::Booster, 9);  // no such booster: ignored
    EXPECT_EQ(gp->backwashRunCount(), 5);
    EXPECT_EQ(gp->MaxRunCombo(), 4);
    EXPECT_EQ(gp->HitsRunCount(), 1);
    EXPECT_TRUE(gp->InitBoosters()[4]);
    gp->ResetRunParameter();
    EXPECT_EQ(gp->backwashRunCount() + gp->MaxRunCombo() + gp->HitsRunCount(), 0);
    EXPECT_FALSE(gp->InitBoosters()[4]);
}

TEST_F(RaceTest, PickupsCheckpointsAndNitrosCountForTheirMission) {
    auto* missions = engine::GameObject::Create("MissionMan")->AddComponent<game::MissionMan>();
    using M = game::MissionType;
    // Finds the first mission of the type by its position. False means that there is none or that
    // it could not be selected, and the callers stop the test there.
    auto select = [&](M type) {
        for (size_t i = 0; i < missions->missions.size(); ++i)
            if (missions->missions[i].type == type) return missions->SelectMission(static_cast<int>(i));
        return false;
    };
    auto pick = [&](game::PoolObjectType type) {
        const game::BonusData bonus{type, 1};
        engine::BroadcastMessage(level, game::msg::OnBonusCollected, engine::MessageArg::Of(bonus));
    };
    StartClock();
    struct Case {
        M mission;
        std::function<void()> act;  // twice
    } cases[] = {
        {M::CollectCoins, [&] { pick(game::PoolObjectType::BonusCoin); }},
        {M::CollectSpecialCoins, [&] { pick(game::PoolObjectType::BonusCoinSpecial); }},
        {M::CollectMagnet, [&] { pick(game::PoolObjectType::BonusMagnet); }},
        {M::CollectShield, [&] { pick(game::PoolObjectType::BonusShield); }},
        {M::CollectNitro, [&] { pick(game::PoolObjectType::BonusNitro); }},
        {M::ReachCheckpoint, [&] { gp->OnCheckpointCrossed(); }},
        {M::ActivateNitro,
         [&] {
             // Each act needs a new charge, because the press uses one. The burn is ended at once,
             // since a press during a burn is ignored and the second act would count for nothing.
             gp->SetNitroCounter(1);
             gp->ActivateNitroBooster();
             gp->OnNitroEnd();
         }},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(select(c.mission)) << game::MissionTypeName(c.mission);
        c.act();
        pick(game::PoolObjectType::Smoke);  // counts for nothing
        // The second act shows that progress adds up and is not merely set to 1.
        c.act();
        EXPECT_EQ(missions->MissionProgress(), 2) << game::MissionTypeName(c.mission);
    }
    // A checkpoint crossed during a burn counts for both checkpoint missions.
    ASSERT_TRUE(select(M::CheckPointWithNitro));
    // First without a burn: this crossing must leave the mission at 0, so that the 1 below comes
    // from the nitro.
    gp->OnCheckpointCrossed();
    EXPECT_EQ(missions->MissionProgress(), 0);
    gp->ActivateNitro();
    gp->OnCheckpointCrossed();
    EXPECT_EQ(missions->MissionProgress(), 1);
}

// ---- wrong direction ---------------------------------------------------------------------------------

TEST_F(RaceTest, WrongDirectionIsTheOncomingLanesOfATwoWayWorld) {
    using Dir = game::GameSetup::TrafficDirection;
    auto setup = std::make_unique<game::GameSetup>();
    game::GameSetup::WorldInfo w;
    w.laneCount = 6;
    setup->worldInfo.push_back(w);
    // SetInstance() takes over the setup, so this plain pointer is kept to change the world's
    // direction between the cases.
    game::GameSetup* config = setup.get();
    game::GameSetup::SetInstance(std::move(setup));
    auto* core = engine::GameObject::Create("GameCore")->AddComponent<game::GameCore>();
    // The user's choice mostly contradicts the world's own direction. It decides only where the
    // world is set to AskUser; a TwoWay world stays two-way although the user chose OneWay.
    struct Case {
        Dir world;
        Dir askUser;
        bool twoWay;
    } cases[] = {
        {Dir::OneWay, Dir::TwoWay, false},          {Dir::TwoWay, Dir::OneWay, true},
        {Dir::AvoidLaneCustom, Dir::TwoWay, false}, {Dir::AskUser, Dir::TwoWay, true},
        {Dir::AskUser, Dir::OneWay, false},
    };
    for (const Case& c : cases) {
        config->worldInfo[0].trafficDirection = c.world;
        core->SetAskUserDir(c.askUser);
        // Of the 6 lanes, 0 to 2 run with the player and 3 to 5 are oncoming, and that only in a
        // two-way world.
        for (int lane = 0; lane < 6; ++lane)
            EXPECT_EQ(gp->IsInWrongDirection(lane), c.twoWay && lane > 2)
                << "world " << game::TrafficDirectionName(c.world) << ", lane " << lane;
    }
}

}  // namespace
}  // namespace racefixture
