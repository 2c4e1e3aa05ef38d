// A race played through the game's own pages on the real race controller, as a player with a pointer
// and keys plays it: map, garage, pre-race page, the countdown, the clock, pause, the revive offer and
// the run summary, back to the map with the run credited.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/GameApp.h"
#include "app/Options.h"
#include "engine/app/Engine.h"
#include "engine/input/InputSubsystem.h"
#include "engine/time/Time.h"
#include "engine/ui/UiTesting.h"
#include "game/core/messages/RaceMessages.h"
#include "game/progression/FuelMan.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/race/GamePlay.h"
#include "game/screens/UIManager.h"
#include "support/HeadlessGame.h"

namespace {

// Counts the "RaceStarted" the race controller's object receives.
class StartCounter : public engine::Behaviour {
    LS_DECLARE_MESSAGES(StartCounter)
public:
    int raceStarted = 0;
    void RaceStarted() { ++raceStarted; }
};
LS_DEFINE_MESSAGES(StartCounter, engine::Behaviour) {
    t.On(game::msg::RaceStarted, &StartCounter::RaceStarted);
}

using engine::ui::Click;
using engine::ui::ReadText;
using States = game::GameplayStates;

class PagesRace : public ::testing::Test {
protected:
    void SetUp() override {
        app::Options o = testsupport::HeadlessGameOptions("pages-race", 3, true);
        game = std::make_unique<app::GameApp>(o);
        ASSERT_TRUE(game->Boot());
        Seconds(0.2f);
        pages = game::UIManager::ExistingInstance();
        race = game::GamePlay::ExistingInstance();
        ASSERT_NE(pages, nullptr);
        ASSERT_NE(race, nullptr);
    }
    void Seconds(float s) {
        for (int i = 0; i < static_cast<int>(s * 60); ++i) game->GetEngine()->Frame();
    }
    std::unique_ptr<app::GameApp> game;
    game::UIManager* pages = nullptr;
    game::GamePlay* race = nullptr;
};

TEST_F(PagesRace, FromTheMapToTheReviveOfferAndHomeWithTheRunCredited) {
    // A fresh profile: the day's bonus lies over the map until it is collected.
    EXPECT_EQ(pages->CurrentPage(), game::UIPages::DailyBonus);
    ASSERT_TRUE(Click("DailyCollectBtn"));
    EXPECT_EQ(pages->CurrentPage(), game::UIPages::Map);
    auto* starts = race->gameObject()->AddComponent<StartCounter>();
    ASSERT_TRUE(Click("WorldPlayBtn0"));
    ASSERT_TRUE(Click("GaragePlayBtn"));
    ASSERT_TRUE(Click("BoosterPlayBtn"));
    Seconds(0.5f);
    ASSERT_EQ(pages->CurrentPage(), game::UIPages::InGame);
    EXPECT_EQ(race->GameState(), States::Racing);
    EXPECT_EQ(ReadText("countDownText"), "3");
    EXPECT_TRUE(pages->ReadyGoRunning()) << "the page manager counts down";
    Seconds(4);
    ASSERT_TRUE(race->Gameplaystarted());
    EXPECT_EQ(starts->raceStarted, 1) << "one countdown starts the clock once";
    EXPECT_FALSE(pages->ReadyGoRunning());
    EXPECT_FALSE(engine::ui::FindUiObject("countDownPanel"));
    const int shown = std::stoi(ReadText("timeText"));
    EXPECT_GT(shown, 0);
    Seconds(2);
    EXPECT_LT(std::stoi(ReadText("timeText")), shown) << "the clock counts down";

    // Pause stops the race; the clock stands still behind the popup.
    ASSERT_TRUE(Click("pauseButton"));
    Seconds(0.1f);
    ASSERT_EQ(race->GameState(), States::Paused);
    const float held = race->GameplayTime();
    Seconds(1);
    EXPECT_EQ(race->GameplayTime(), held);
    ASSERT_TRUE(Click("ResumeBtn"));
    EXPECT_EQ(race->GameState(), States::Racing);

    // The clock runs out: the revive offer, then home through the run summary.
    race->SetGameplayTime(0.05f);
    Seconds(0.5f);
    ASSERT_TRUE(engine::ui::FindUiObject("saveMePanel")) << "the revive offer opens";
    EXPECT_EQ(engine::Time::TimeScale(), 0);
    EXPECT_EQ(ReadText("saveMeText"), "3 Fuel");
    auto& profile = game::PlayerDataPersistant::Instance();
    const int coinsBefore = profile.Coins();
    race->SetCoinsCollected(77);
    ASSERT_TRUE(Click("SaveMeHomeBtn"));
    ASSERT_TRUE(Click("CollectBtn"));
    Seconds(3.2f);
    EXPECT_EQ(pages->CurrentPage(), game::UIPages::Map);
    EXPECT_EQ(race->GameState(), States::Offgame);
    EXPECT_EQ(profile.Coins(), coinsBefore + 77);
    EXPECT_EQ(ReadText("coinsText"), std::to_string(coinsBefore + 77));
    EXPECT_EQ(engine::Time::TimeScale(), 1);
}

}  // namespace
