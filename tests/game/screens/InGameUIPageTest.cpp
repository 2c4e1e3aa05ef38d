// The in-race page: its clock and bars, pausing, the revive offer (rising price, real-time countdown,
// paying once), the run summary, and the modality of everything opened over the race.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Screen.h"
#include "engine/ui/EventSystem.h"
#include "game/core/GameTags.h"
#include "game/core/messages/CarMessages.h"
#include "game/core/messages/RoadMessages.h"
#include "game/screens/SaveMePage.h"
#include "game/screens/fadess.h"
#include "game/screens/texts.h"
#include "tests/game/screens/ScreensFixture.h"
#include "tests/support/ThreadAllocations.h"

namespace {

using engine::ui::Click;
using engine::ui::ReadText;
using game::UIPages;
using screenstest::ScreensTest;

TEST_F(ScreensTest, TheClockShowsWholeSecondsAsTwoDigitsAndTheBarsFollowTheRace) {
    game::InGameUIPage* page = EnterRace();
    struct Case {
        float seconds;
        const char* shown;
    };
    // Whole seconds modulo 60: a clock above a minute reads its seconds only.
    const Case cases[] = {{75.9f, "15"}, {-3, "00"}, {9.99f, "09"}, {0, "00"}, {59.5f, "59"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        race.time = c.seconds;
        page->RefreshDistanceAndTime();
        EXPECT_EQ(ReadText("timeText"), c.shown);
    }
    race.time = 12.5f;
    race.initTime = 25;
    race.checkpointDistance = 300;  // world units: 200 m
    page->RefreshDistanceAndTime();
    EXPECT_FLOAT_EQ(engine::ui::FindImage("timerBarFill")->FillAmount(), 0.5f);
    EXPECT_EQ(ReadText("mileStoneDistance"), "200 m");
    EXPECT_NEAR(engine::ui::FindImage("checkBarFill")->FillAmount(), 1 - 300.0f / 900, 1e-5);
    race.baseCheckpointDistance = 0;
    page->RefreshDistanceAndTime();
    EXPECT_FLOAT_EQ(engine::ui::FindImage("checkBarFill")->FillAmount(), 1);

    // The odometer writes six digits; the race's distance (world units) drives it after each frame.
    page->SetTickTockBar(4321);
    std::string digits;
    for (int i = 0; i < 6; ++i) digits += ReadText("Digit" + std::to_string(i));
    EXPECT_EQ(digits, "004321");
    race.distance = 1500;
    Frames(1);
    EXPECT_EQ(page->OdometerValue(), 1000);
}

TEST_F(ScreensTest, ANearMissShowsWhileItsBackwashLastsAndTheComboCountsOn) {
    game::InGameUIPage* page = EnterRace();
    auto* label = engine::ui::FindText("comboText", true);
    ASSERT_NE(label, nullptr);
    struct Case {
        int multiplier;
        const char* shown;  // null: hidden
    };
    const Case cases[] = {{0, nullptr},      {1, "NEAR MISS"}, {2, "COMBO x2"},
                          {10, "COMBO x10"}, {0, nullptr},     {1, "NEAR MISS"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.multiplier);
        race.scoreMultiplier = c.multiplier;
        page->RefreshDistanceAndTime();
        EXPECT_EQ(label->gameObject()->ActiveSelf(), c.shown != nullptr);
        if (c.shown) {
            EXPECT_EQ(label->GetText(), c.shown);
        }
    }
}

TEST_F(ScreensTest, PauseStopsTheWholeRaceAndResumeOrEscapeBringsItBack) {
    EnterRace();
    ASSERT_TRUE(Click("pauseButton"));
    Frames(1);
    EXPECT_TRUE(Shown("pausePanel"));
    EXPECT_EQ(engine::Time::TimeScale(), 0);
    EXPECT_EQ(race.state, game::GameplayStates::Paused);
    // Real-time waits still run behind a pause: the frames go on.
    ASSERT_TRUE(Click("ResumeBtn"));
    EXPECT_FALSE(Shown("pausePanel"));
    EXPECT_EQ(engine::Time::TimeScale(), 1);
    EXPECT_EQ(race.state, game::GameplayStates::Racing);

    // Escape (the pad's Start) pauses and resumes the same way.
    Key(engine::KeyCode::Escape);
    EXPECT_TRUE(Shown("pausePanel"));
    Key(engine::KeyCode::Escape);
    EXPECT_FALSE(Shown("pausePanel"));
    EXPECT_EQ(engine::Time::TimeScale(), 1);

    // Before the countdown ends the pause button does nothing.
    pages->SetPauseButtonClickable(false);
    Click("pauseButton");
    Frames(1);
    EXPECT_FALSE(Shown("pausePanel"));
}

TEST_F(ScreensTest, LeavingFromThePauseCreditsNothing) {
    Profile().SetCoins(100);
    const int xp = Profile().XP();
    EnterRace();
    race.coins = 500;
    race.distance = 3000;
    ASSERT_TRUE(Click("pauseButton"));
    Frames(1);
    ASSERT_TRUE(Click("HomeBtn"));
    Frames(1);
    EXPECT_EQ(pages->CurrentPage(), UIPages::Map);
    EXPECT_EQ(Profile().Coins(), 100);
    EXPECT_EQ(Profile().XP(), xp);
    EXPECT_EQ(race.state, game::GameplayStates::Offgame);
    EXPECT_EQ(engine::Time::TimeScale(), 1);

    // Restart from the pause: leaves and starts again, still with nothing credited.
    EnterRace();
    ASSERT_TRUE(Click("pauseButton"));
    Frames(1);
    calls.clear();
    ASSERT_TRUE(Click("RestartBtn"));
    EXPECT_EQ(calls, (std::vector<std::string>{"ChangeState 5", "ResetEnvironment", "StartGameNow"}));
    EXPECT_EQ(Profile().Coins(), 100);
}

TEST_F(ScreensTest, EachReviveOfARunAsksTheNextPriceAndTheLastOneStays) {
    fuel->SetFuel(100);
    EnterRace();
    const char* labels[] = {"3 Fuel", "6 Fuel", "10 Fuel", "10 Fuel", "10 Fuel"};
    const int paid[] = {3, 6, 10, 10, 10};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        RunOutOfTime();
        ASSERT_TRUE(Shown("saveMePanel"));
        EXPECT_EQ(ReadText("saveMeText"), labels[i]);
        EXPECT_EQ(race.saveMeCounter, std::min(i + 1, 3));
        EXPECT_EQ(engine::Time::TimeScale(), 0);
        const int before = fuel->Fuel();
        ASSERT_TRUE(Click("SaveMeBtn"));
        EXPECT_EQ(fuel->Fuel(), before - paid[i]);
        EXPECT_FALSE(Shown("saveMePanel"));
        EXPECT_EQ(engine::Time::TimeScale(), 1);
        EXPECT_EQ(calls.back(), "Revive 10");
    }
}

TEST_F(ScreensTest, TheSecondReviveOfferOfARunAndItsBreakAllocateNothing) {
    // The offer opens minutes into a race: after the first one (built with the page, its texts and
    // lists sized), opening it, counting down and reviving through the break take no heap memory.
    if (!testsupport::ThreadAllocations::Available()) GTEST_SKIP() << "needs the address sanitizer's hook";
    fuel->SetFuel(100);
    EnterRace();
    calls.reserve(256);  // this fixture's own record of the race calls
    RunOutOfTime();
    ASSERT_TRUE(Click("SaveMeBtn"));
    Seconds(1);
    long allocations = -1;
    {
        testsupport::ThreadAllocations counted;
        RunOutOfTime();
        ASSERT_TRUE(Shown("saveMePanel"));
        Seconds(2);
        ASSERT_TRUE(Click("SaveMeBtn"));
        allocations = counted.Count();
    }
    EXPECT_FALSE(Shown("saveMePanel"));
    EXPECT_EQ(fuel->Fuel(), 100 - 3 - 6);
    EXPECT_EQ(allocations, 0);
}

TEST_F(ScreensTest, AReviveWithoutEnoughFuelOpensTheShopAndPaysNothing) {
    fuel->SetFuel(2);
    EnterRace();
    RunOutOfTime();
    ASSERT_TRUE(Click("SaveMeBtn"));
    EXPECT_TRUE(Shown("FuelPopup"));
    EXPECT_TRUE(Shown("TopBar"));
    EXPECT_EQ(fuel->Fuel(), 2);
    EXPECT_TRUE(Shown("saveMePanel"));
    // After buying fuel in the shop and closing it, the offer still stands.
    Profile().SetCoins(2000);
    ASSERT_TRUE(Click("FuelBuy4"));
    ASSERT_TRUE(Click("ClosePopupBtn"));
    EXPECT_FALSE(Shown("TopBar"));
    ASSERT_TRUE(Click("SaveMeBtn"));
    EXPECT_EQ(fuel->Fuel(), 42 - 3);
}

TEST_F(ScreensTest, TheReviveCountdownRunsSixSecondsOfRealTimeWhileTheRaceStandsStill) {
    fuel->SetFuel(100);
    EnterRace();
    RunOutOfTime();
    EXPECT_EQ(ReadText("ReviveCountText"), "6");
    const char* shown[] = {"5", "4", "3", "2", "1", "0"};
    for (const char* s : shown) {
        Seconds(1);
        EXPECT_EQ(ReadText("ReviveCountText"), s);
        EXPECT_EQ(engine::Time::TimeScale(), 0);
    }
    EXPECT_TRUE(Shown("SaveMeBtn"));
    Seconds(1.05f);
    EXPECT_FALSE(Shown("SaveMeBtn"));
    // The revive is gone; home and restart stay.
    EXPECT_TRUE(Shown("SaveMeHomeBtn"));
}

}  // namespace

namespace {

using engine::ui::Click;
using engine::ui::ReadText;
using game::UIPages;
using screenstest::ScreensTest;

TEST_F(ScreensTest, EveryPayButtonPaysOnceWhenPressedTwice) {
    fuel->SetFuel(100);
    EnterRace();
    RunOutOfTime();
    engine::GameObject* revive = engine::ui::FindUiObject("SaveMeBtn");
    // Two presses before the offer has gone: the second finds nothing to press or a dead button.
    ASSERT_TRUE(Click(revive));
    Click(revive);
    EXPECT_EQ(fuel->Fuel(), 97);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Revive 10"), 1);

    // The run summary: Collect and then Double (or Collect again) within the three-second wait.
    Profile().SetCoins(0);
    const int xp = Profile().XP();
    race.coins = 250;
    race.distance = 1200;
    RunOutOfTime();
    ASSERT_TRUE(Click("SaveMeHomeBtn"));
    ASSERT_TRUE(Shown("RunSummary"));
    EXPECT_EQ(engine::Time::TimeScale(), 0);
    ASSERT_TRUE(Click("CollectBtn"));
    Click("CollectBtn");
    Click("DoubleBtn");
    EXPECT_EQ(Profile().Coins(), 250);
    EXPECT_GE(Profile().XP(), xp);  // 12 points of experience went in (a level may have been reached)
    EXPECT_EQ(pages->CurrentPage(), UIPages::InGame);
    Seconds(3.1f);
    EXPECT_EQ(pages->CurrentPage(), UIPages::Map);
    EXPECT_EQ(Profile().Coins(), 250);
    // The top bar was written after the run was credited.
    EXPECT_EQ(ReadText("coinsText"), "250");
    EXPECT_EQ(engine::Time::TimeScale(), 1);
}

TEST_F(ScreensTest, DoubleDoublesTheRunsCoinsAndDistanceBeforeCollecting) {
    Profile().SetCoins(0);
    EnterRace();
    race.coins = 300;
    race.distance = 1500;
    Frames(1);
    RunOutOfTime();
    ASSERT_TRUE(Click("SaveMeHomeBtn"));
    EXPECT_EQ(ReadText("summaryDistance"), "1000");
    EXPECT_EQ(ReadText("summaryCoins"), "300");
    EXPECT_EQ(ReadText("summaryScore"), "1300");
    ASSERT_TRUE(Click("DoubleBtn"));
    EXPECT_TRUE(Shown("congrats"));
    EXPECT_FALSE(Shown("CollectBtn"));
    EXPECT_EQ(ReadText("summaryScore"), "2600");
    EXPECT_EQ(Profile().Coins(), 600);
}

// The summary is two columns: captions flush left, figures flush right on one edge, so that figures
// of any length line up digit under digit and never run into their captions, on either screen shape.
TEST_F(ScreensTest, TheRunSummaryLaysItsFiguresOutInColumns) {
    for (const engine::Vec2 size : {engine::Vec2{1280, 720}, engine::Vec2{720, 1280}}) {
        SCOPED_TRACE(size.x);
        engine::Screen::SetSize(static_cast<int>(size.x), static_cast<int>(size.y));
        EnterRace();
        race.coins = 7;
        race.distance = 1500000;  // a million metres: the widest figure a run will show
        Frames(1);
        RunOutOfTime();
        ASSERT_TRUE(Click("SaveMeHomeBtn"));
        Frames(1);
        float captionLeft = 0, valueRight = 0;
        bool first = true;
        for (const char* row : {"summaryDistance", "summaryCoins", "summaryScore"}) {
            SCOPED_TRACE(row);
            auto* value = engine::ui::FindText(row);
            auto* caption = engine::ui::FindText(std::string(row) + "Caption");
            ASSERT_NE(value, nullptr);
            ASSERT_NE(caption, nullptr);
            EXPECT_EQ(value->Alignment(), engine::ui::TextAnchor::MiddleRight);
            EXPECT_EQ(caption->Alignment(), engine::ui::TextAnchor::MiddleLeft);
            EXPECT_EQ(value->GetText().find(' '), std::string::npos) << "figures carry no padding";
            engine::Vec2 v[4], c[4];
            value->GetRectTransform()->GetScreenCorners(v);
            caption->GetRectTransform()->GetScreenCorners(c);
            if (first) {
                captionLeft = c[0].x;
                valueRight = v[2].x;
                first = false;
            }
            EXPECT_NEAR(c[0].x, captionLeft, 0.5f);
            EXPECT_NEAR(v[2].x, valueRight, 0.5f);
            // The caption's words end before the widest figure begins.
            const float scale = (v[2].x - v[0].x) / value->GetRectTransform()->GetRect().width;
            EXPECT_LT(c[0].x + caption->PreferredWidth() * scale, v[2].x - value->PreferredWidth() * scale);
            EXPECT_LE(value->PreferredWidth(), value->GetRectTransform()->GetRect().width);
        }
        ASSERT_TRUE(Click("CollectBtn"));
        Seconds(3.1f);
    }
    engine::Screen::SetSize(1280, 720);
}

TEST_F(ScreensTest, RestartFromTheReviveOfferCreditsTheRunOnceAndStartsAgain) {
    Profile().SetCoins(10);
    EnterRace();
    race.coins = 40;
    RunOutOfTime();
    calls.clear();
    game::SaveMePage* offer = pages->inGamePage->saveMePanel.get();
    ASSERT_TRUE(Click("SaveMeRestartBtn"));
    offer->OnClickRestart();  // a second press queued in the same frame
    EXPECT_EQ(Profile().Coins(), 50);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "StartGameNow"), 1);
    EXPECT_EQ(engine::Time::TimeScale(), 1);
}

TEST_F(ScreensTest, TheHudIsDeadBehindEveryPanelOverTheRace) {
    auto* events = engine::ui::EventSystem::Current();
    EnterRace();
    RunOutOfTime();
    calls.clear();
    // The pause button, the nitro button, their keys and the steering areas all lie behind the offer.
    EXPECT_FALSE(Click("pauseButton"));
    Key(engine::KeyCode::Escape);
    Key(engine::KeyCode::N);
    Frames(2);
    EXPECT_FALSE(Shown("pausePanel"));
    EXPECT_EQ(race.state, game::GameplayStates::Racing);
    EXPECT_TRUE(calls.empty());
    // The keys walk only the offer's buttons.
    ASSERT_TRUE(events->NavigationEnabled());
    for (int i = 0; i < 6; ++i) {
        Key(engine::KeyCode::Tab);
        ASSERT_NE(events->Selected(), nullptr);
        const std::string name = events->Selected()->gameObject()->Name();
        EXPECT_TRUE(name == "SaveMeBtn" || name == "SaveMeHomeBtn" || name == "SaveMeRestartBtn") << name;
    }
    // Enter on the chosen button presses it (here: whichever it is, the offer closes or the run ends).
    events->SetSelected(engine::ui::FindButton("SaveMeHomeBtn"));
    Key(engine::KeyCode::Return);
    EXPECT_TRUE(Shown("RunSummary"));
    EXPECT_FALSE(Shown("saveMePanel"));
}

TEST_F(ScreensTest, AFloatingMessageShowsOncePerMilestoneAndFadesOut) {
    game::InGameUIPage* page = EnterRace();
    game::fadess* coins = page->coinsMessage.get();
    coins->fadeOutTime = 0.5f;
    race.coins = 100;
    Frames(1);
    EXPECT_TRUE(coins->Fading());
    EXPECT_EQ(ReadText("CoinsMessageText"), "WOW you had Collected: 100 Coins so far (Keep Going)");
    // The coins stay at 100: the message fades out and is not started again.
    Seconds(0.6f);
    EXPECT_FALSE(coins->Fading());
    EXPECT_FALSE(Shown("CoinsMessageText"));
    race.coins = 200;
    Frames(1);
    EXPECT_TRUE(coins->Fading());

    // The distance message: a new thousand beyond the first 250 meters, once.
    game::fadess* distance = page->distanceMessage.get();
    distance->fadeOutTime = 0.5f;
    page->SetTickTockBar(2004);
    race.distance = 3006;  // 2004 m
    Frames(1);
    EXPECT_TRUE(distance->Fading());
    EXPECT_EQ(ReadText("DistanceMessageText"), "WOW you had Travelled: 2000 Distance (Keep it Up)");
    Seconds(0.6f);
    EXPECT_FALSE(distance->Fading());
}

}  // namespace

namespace {

using screenstest::ScreensTest;

// Writes down what the page sends the car.
class CarEar : public engine::Behaviour {
    LS_DECLARE_MESSAGES(CarEar)
public:
    std::vector<std::string>* log = nullptr;
    void LeftDown() { log->push_back("OnLeftInputDown"); }
    void LeftUp() { log->push_back("OnLeftInputUp"); }
    void RightDown() { log->push_back("OnRightInputDown"); }
    void RightUp() { log->push_back("OnRightInputUp"); }
    void Horn() { log->push_back("ActivateHorn"); }
    void Dipper() { log->push_back("ActivateDipper"); }
    void Fire() { log->push_back("FireTank"); }
};
LS_DEFINE_MESSAGES(CarEar, engine::Behaviour) {
    t.On(game::msg::OnLeftInputDown, &CarEar::LeftDown);
    t.On(game::msg::OnLeftInputUp, &CarEar::LeftUp);
    t.On(game::msg::OnRightInputDown, &CarEar::RightDown);
    t.On(game::msg::OnRightInputUp, &CarEar::RightUp);
    t.On(game::msg::ActivateHorn, &CarEar::Horn);
    t.On(game::msg::ActivateDipper, &CarEar::Dipper);
    t.On(game::msg::FireTank, &CarEar::Fire);
}

TEST_F(ScreensTest, TheHudsButtonsAndSteeringHalvesReachTheCarAndTheRace) {
    auto* car = engine::GameObject::Create("PlayerCar");
    car->SetTag(game::tags::Player);
    car->AddComponent<CarEar>()->log = &calls;
    EnterRace();
    calls.clear();
    engine::ui::PointerHold left = engine::ui::Hold(engine::ui::FindUiObject("LeftArea"));
    ASSERT_TRUE(left.reached);
    engine::ui::Release(left);
    engine::ui::PointerHold right = engine::ui::Hold(engine::ui::FindUiObject("RightArea"));
    engine::ui::Release(right);
    ASSERT_TRUE(engine::ui::Click("hornBtn"));
    ASSERT_TRUE(engine::ui::Click("dipperBtn"));
    ASSERT_TRUE(engine::ui::Click("nitroBtn"));
    Key(engine::KeyCode::N);
    EXPECT_EQ(calls, (std::vector<std::string>{"OnLeftInputDown", "OnLeftInputUp", "OnRightInputDown",
                                               "OnRightInputUp", "ActivateHorn", "ActivateDipper",
                                               "ActivateNitroBooster", "ActivateNitroBooster"}));

    // The tank swaps the horn and the lights for its gun (its key too).
    EXPECT_FALSE(Shown("fireTankBtn"));
    pages->EnableDisableUIButtons(true);
    EXPECT_FALSE(Shown("hornBtn"));
    calls.clear();
    ASSERT_TRUE(engine::ui::Click("fireTankBtn"));
    Key(engine::KeyCode::F);
    EXPECT_EQ(calls, (std::vector<std::string>{"FireTank", "FireTank"}));
    pages->EnableDisableUIButtons(false);
    EXPECT_TRUE(Shown("hornBtn"));
}

}  // namespace
