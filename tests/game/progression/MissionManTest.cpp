/*
 * Checks the race missions: selecting one, counting its events or distance, and paying the reward
 * when the target is reached. Each test selects a mission by index on a component that has real
 * labels and the fixture's profile, feeds it events, and reads the outcome from the progress, the
 * labels, the coins and the completion hook. The count and the done flag belong to the current
 * race, so selecting a mission, beginning a race or the start message sets them back, while the
 * coins already paid stay.
 */
#include "game/progression/MissionMan.h"

#include <cmath>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "game/audio/SoundsMan.h"
#include "game/core/messages/RaceMessages.h"
#include "tests/game/progression/ProgressionFixture.h"

namespace {
using game::GameMission;
using game::MissionMan;
using game::MissionType;

class MissionManTest : public progressiontest::ProgressionTest {
protected:
    void SetUp() override {
        ProgressionTest::SetUp();
        // Kept beside the component because one test sends the start message to the object and not
        // to the component.
        go = engine::GameObject::Create("MissionMan");
        missions = go->AddComponent<MissionMan>();
        missions->UseProfile(profile.get());
        auto label = [](const char* name) {
            return engine::GameObject::Create(name)->AddComponent<engine::ui::Text>();
        };
        missions->missionProgress = label("progress");
        missions->missionDesc = label("desc");
        missions->missionDescGameUI = label("inRace");
        missions->rewardDesc = label("reward");
        // The hook is static and the lambda holds this fixture, so TearDown must clear it.
        // Counting the calls shows a second completion that the coins alone might not explain.
        MissionMan::onMissionCompleted = [this](const GameMission& m) {
            ++completions;
            completedLabel = m.prefixString;
        };
    }
    void TearDown() override {
        MissionMan::onMissionCompleted = nullptr;
        ProgressionTest::TearDown();
    }
    void Register(MissionType type, int times) {
        for (int i = 0; i < times; ++i) missions->RegisterMissionEvent(type);
    }

    engine::GameObject* go = nullptr;
    MissionMan* missions = nullptr;
    int completions = 0;
    std::string completedLabel;
};

TEST_F(MissionManTest, DrawingShowsTheMissionAndStartsItsCountAtZero) {
    // The in-race text is the description without its target, and the progress always starts at 0
    // of that target.
    struct Case {
        int index;
        const char* desc;
        const char* inRace;
        const char* reward;
        const char* progress;
    };
    const Case cases[] = {
        {4, "Collect Coins 300 Times", "Collect Coins", "Reward Coins: 100", "0/300"},
        {9, "Drive For 2000 Meters", "Drive For", "Reward Coins: 120", "0/2000"},
        {2, "Cross Checkpoint with Nitro 5 Times", "Cross Checkpoint with Nitro", "Reward Coins: 100", "0/5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        ASSERT_TRUE(missions->SelectMission(c.index));
        EXPECT_EQ(missions->missionDesc->GetText(), c.desc);
        EXPECT_EQ(missions->missionDescGameUI->GetText(), c.inRace);
        EXPECT_EQ(missions->rewardDesc->GetText(), c.reward);
        EXPECT_EQ(missions->missionProgress->GetText(), c.progress);
        // Each round selects over the previous mission, so the count has to start anew with every
        // selection.
        EXPECT_EQ(missions->MissionProgress(), 0);
    }
    // Which mission a draw gives is not fixed, so only its presence is checked.
    missions->SelectAndFillMission();
    ASSERT_NE(missions->CurrentMission(), nullptr);
    EXPECT_EQ(missions->missions.size(), 11u);
}

TEST_F(MissionManTest, EventsBeforeAnyDrawOrOfAnotherTypeAreIgnored) {
    Register(MissionType::ReachCheckpoint, 3);
    EXPECT_EQ(missions->MissionProgress(), 0);
    EXPECT_EQ(profile->Coins(), 1000);

    engine::LogCapture log;
    // Indices run from 0 to 10, so 11 is the first one outside. The call is refused and no mission
    // becomes current.
    EXPECT_FALSE(missions->SelectMission(11));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "there is no mission 11"));
    EXPECT_EQ(missions->CurrentMission(), nullptr);
}

// Every mission of the list: only its own event type counts, and the target completes it.
TEST_F(MissionManTest, EachMissionCompletesAtItsTargetOnItsOwnEvents) {
    for (int i = 0; i < 11; ++i) {
        ASSERT_TRUE(missions->SelectMission(i));
        // A copy, so that the target and reward used below stay as they were at selection,
        // whatever the events change in the mission itself.
        const GameMission m = *missions->CurrentMission();
        SCOPED_TRACE(m.prefixString);
        // Sends every other type in the range 0 to 10 once, so a mission that counted a foreign
        // event would show a progress above 0.
        for (int t = 0; t <= 10; ++t)
            if (t != static_cast<int>(m.type)) missions->RegisterMissionEvent(static_cast<MissionType>(t));
        EXPECT_EQ(missions->MissionProgress(), 0);
        const int before = profile->Coins();
        if (m.type == MissionType::DriveForMeters) {
            // The distance is the total of the run and not a step, so the second call passes the
            // whole target again and not the missing metre.
            missions->UpdateDistance(m.targetState - 1);
            EXPECT_FALSE(missions->CurrentMission()->isDone);
            missions->UpdateDistance(m.targetState);
        } else {
            // Stops one short of the target first, which shows that the last event and no earlier
            // one completes the mission.
            Register(m.type, m.targetState - 1);
            EXPECT_FALSE(missions->CurrentMission()->isDone);
            Register(m.type, 1);
        }
        EXPECT_TRUE(missions->CurrentMission()->isDone);
        // Compared with the balance just before, since the rewards of the earlier missions add up
        // in the same profile.
        EXPECT_EQ(profile->Coins(), before + m.reward);
    }
    EXPECT_EQ(completions, 11);
}

TEST_F(MissionManTest, ACompletedMissionPaysOnceAndTheCoinsAreOnDisk) {
    ASSERT_TRUE(missions->SelectMission(3));  // Reach Checkpoint, 1
    Register(MissionType::ReachCheckpoint, 3);
    EXPECT_EQ(missions->missionProgress->GetText(), "3/1");  // the count goes on past the target
    // Two of the three events come after the target of 1, and still only one reward of 100 is
    // added to the 1000.
    EXPECT_EQ(profile->Coins(), 1100);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(completedLabel, "Reach Checkpoint");
    EXPECT_EQ(OnDisk()->GetInt("coins", 0), 1100);
}

TEST_F(MissionManTest, CompletingAMissionPlaysItsSound) {
    engine::Application::SetPersistentDataPath(dir);
    engine::AudioSystem::Install(*engine, true);
    // 8000 samples at a rate of 8000 make one second of sound, long enough for the clip still to
    // be playing when the test looks.
    std::vector<float> samples(8000);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.3f * std::sin(0.2f * static_cast<float>(i));
    game::SoundsMan* sounds = nullptr;
    {
        engine::ConstructionScope scope;
        sounds = engine::GameObject::Create("SoundsMan")->AddComponent<game::SoundsMan>();
        sounds->missionCompleted = engine::AudioClip::Create("missionCompleted", std::move(samples), 1, 8000);
    }
    Frames(1);
    // Compares the clip as well as the playing state, so another sound on one of the sources does
    // not count.
    auto playingTheJingle = [&] {
        for (const auto& s : sounds->GameSoundsSources())
            if (s->IsPlaying() && s->Clip() == sounds->missionCompleted) return true;
        return false;
    };
    ASSERT_TRUE(missions->SelectMission(10));  // Activate Nitro, 1
    // Selecting the mission must stay silent; otherwise the check after the event would prove
    // nothing.
    EXPECT_FALSE(playingTheJingle());
    missions->RegisterNitroActivation();
    EXPECT_TRUE(playingTheJingle());
}

TEST_F(MissionManTest, ARestartWithoutThePreRacePageCountsTheMissionAfresh) {
    ASSERT_TRUE(missions->SelectMission(0));  // Bump on Traffic, 5
    Register(MissionType::BumpOnTraffic, 4);
    // The race's restart broadcasts "OnStartGame"; the mission stays, its count does not.
    go->SendMessage(game::msg::OnStartGame);
    EXPECT_EQ(missions->CurrentMission()->type, MissionType::BumpOnTraffic);
    EXPECT_EQ(missions->MissionProgress(), 0);
    EXPECT_EQ(missions->missionProgress->GetText(), "0/5");
    // Had the four earlier events been kept, the count would now be 8 of 5 and the mission done.
    Register(MissionType::BumpOnTraffic, 4);
    EXPECT_FALSE(missions->CurrentMission()->isDone);
    EXPECT_EQ(profile->Coins(), 1000);

    // A new race may win it again.
    Register(MissionType::BumpOnTraffic, 1);
    missions->BeginRace();
    Register(MissionType::BumpOnTraffic, 5);
    EXPECT_EQ(profile->Coins(), 1200);
    EXPECT_EQ(completions, 2);
}

TEST_F(MissionManTest, TheDistanceMissionFollowsTheRunAndNeverGoesBack) {
    ASSERT_TRUE(missions->SelectMission(9));
    missions->UpdateDistance(1500);
    // A smaller total than the one already seen is ignored, so the progress keeps its maximum.
    missions->UpdateDistance(900);
    EXPECT_EQ(missions->MissionProgress(), 1500);
    EXPECT_EQ(missions->missionProgress->GetText(), "1500/2000");
    // 2400 passes the target of 2000 without hitting it exactly, which completes the mission as
    // well and pays 120.
    missions->UpdateDistance(2400);
    EXPECT_EQ(profile->Coins(), 1120);

    ASSERT_TRUE(missions->SelectMission(10));
    missions->UpdateDistance(5000);  // not a distance mission
    EXPECT_EQ(missions->MissionProgress(), 0);
    missions->RegisterNitroActivation();
    EXPECT_TRUE(missions->CurrentMission()->isDone);
}

}  // namespace
