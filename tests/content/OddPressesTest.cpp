// Presses in odd orders on the race's own pages, as players give them: the pause key hammered during the
// countdown, two buttons of the revive offer in the same frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/GameApp.h"
#include "app/Options.h"
#include "engine/app/Engine.h"
#include "engine/input/InputSubsystem.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTesting.h"
#include "game/core/messages/RaceMessages.h"
#include "game/progression/FuelMan.h"
#include "game/race/GamePlay.h"
#include "game/screens/UIManager.h"
#include "support/HeadlessGame.h"

namespace {

using engine::ui::Click;
using States = game::GameplayStates;

// Counts the "RaceStarted" the race controller's object receives.
class StartCount : public engine::Behaviour {
    LS_DECLARE_MESSAGES(StartCount)
public:
    int starts = 0;
    void RaceStarted() { ++starts; }
};
LS_DEFINE_MESSAGES(StartCount, engine::Behaviour) {
    t.On(game::msg::RaceStarted, &StartCount::RaceStarted);
}

class OddPresses : public ::testing::Test {
protected:
    void SetUp() override {
        app::Options o = testsupport::HeadlessGameOptions("odd-presses", 8, true);
        game = std::make_unique<app::GameApp>(o);
        ASSERT_TRUE(game->Boot());
        Seconds(0.2f);
        pages = game::UIManager::ExistingInstance();
        race = game::GamePlay::ExistingInstance();
        ASSERT_NE(pages, nullptr);
        ASSERT_NE(race, nullptr);
        if (pages->CurrentPage() == game::UIPages::DailyBonus) {
            ASSERT_TRUE(Click("DailyCollectBtn"));
        }
        counter = race->gameObject()->AddComponent<StartCount>();
        ASSERT_TRUE(Click("WorldPlayBtn0"));
        ASSERT_TRUE(Click("GaragePlayBtn"));
        ASSERT_TRUE(Click("BoosterPlayBtn"));
        Seconds(0.3f);
        ASSERT_EQ(pages->CurrentPage(), game::UIPages::InGame);
    }
    void Seconds(float s) {
        for (int i = 0; i < static_cast<int>(s * 60); ++i) game->GetEngine()->Frame();
    }
    engine::Vec2 Centre(const char* name) {
        engine::GameObject* go = engine::ui::FindUiObject(name);
        EXPECT_NE(go, nullptr) << name;
        auto* rt = go ? go->GetComponent<engine::ui::RectTransform>() : nullptr;
        return rt ? rt->ScreenCenter() : engine::Vec2{};
    }
    bool Shown(const char* name) { return engine::ui::FindUiObject(name) != nullptr; }
    std::unique_ptr<app::GameApp> game;
    game::UIManager* pages = nullptr;
    game::GamePlay* race = nullptr;
    StartCount* counter = nullptr;
};

// Escape, the pause key, pressed again and again while the countdown runs: the race is either paused
// with its popup in front, or running; resumed, the clock starts once and the race goes on.
TEST_F(OddPresses, ThePauseKeyHammeredDuringTheCountdownLeavesARaceThatStartsOnce) {
    engine::InputSubsystem* in = engine::InputSubsystem::Current();
    ASSERT_TRUE(pages->ReadyGoRunning());
    for (int i = 0; i < 9; ++i) {
        in->PushKey(engine::KeyCode::Escape, true, engine::InputSource::Keyboard);
        in->PushKey(engine::KeyCode::Escape, false, engine::InputSource::Keyboard);
        Seconds(0.15f);
        const bool paused = race->GameState() == States::Paused;
        EXPECT_EQ(paused, Shown("pausePanel")) << "a paused race shows its popup, press " << i;
        EXPECT_EQ(paused, engine::Time::TimeScale() == 0) << "press " << i;
    }
    if (race->GameState() == States::Paused) {
        ASSERT_TRUE(Click("ResumeBtn"));
    }
    Seconds(5);
    EXPECT_EQ(race->GameState(), States::Racing);
    EXPECT_TRUE(race->Gameplaystarted()) << "the countdown ended and started the clock";
    EXPECT_EQ(counter->starts, 1) << "once";
    EXPECT_EQ(engine::Time::TimeScale(), 1);
}

// Two fingers on the revive offer's buttons in the same frame: one of them acts, never both (a revive
// paid for a race that then goes home, or the offer left open over a race gone home).
TEST_F(OddPresses, TwoButtonsOfTheReviveOfferInOneFrameDoOneThing) {
    // Past the countdown and the clock's first moment of grace.
    Seconds(6);
    ASSERT_TRUE(race->Gameplaystarted());
    race->SetGameplayTime(0.05f);
    Seconds(0.5f);
    ASSERT_TRUE(Shown("saveMePanel"));
    game::FuelMan* tank = game::FuelMan::ExistingInstance();
    ASSERT_NE(tank, nullptr);
    const int fuel = tank->Fuel();
    engine::InputSubsystem* in = engine::InputSubsystem::Current();
    const engine::Vec2 revive = Centre("SaveMeBtn"), home = Centre("SaveMeHomeBtn");
    in->PushPointerDown(31, revive);
    in->PushPointerDown(32, home);
    Seconds(1.0f / 60);
    in->PushPointerUp(31, revive);
    in->PushPointerUp(32, home);
    // The reward break of a revive lasts 5 s of real time; the summary of a run left home waits.
    Seconds(7);
    const bool revived = race->Gameplaystarted() && race->GameState() == States::Racing;
    const bool wentHome = Shown("CollectBtn") || pages->CurrentPage() == game::UIPages::Map;
    EXPECT_NE(revived, wentHome) << "exactly one of the two happened";
    if (revived) {
        EXPECT_LT(tank->Fuel(), fuel) << "the revive was paid";
        EXPECT_FALSE(Shown("saveMePanel"));
    } else {
        EXPECT_EQ(tank->Fuel(), fuel) << "nothing was paid for a race left home";
    }
}

}  // namespace
