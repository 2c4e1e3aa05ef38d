// The page manager: switching pages and going back, the top bar, the fuel shop, the checkpoint
// handler's order and leaving a race.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/EventSystem.h"
#include "game/core/GameTags.h"
#include "game/core/messages/CarMessages.h"
#include "game/core/messages/RaceMessages.h"
#include "game/progression/MissionMan.h"
#include "game/screens/InGameUIPage.h"
#include "game/screens/PopUp.h"
#include "game/screens/PopupsMan.h"
#include "game/screens/TopBar.h"
#include "tests/game/screens/ScreensFixture.h"

namespace {

using engine::ui::Click;
using engine::ui::ReadText;
using game::UIPages;
using screenstest::ScreensTest;

// Writes down the checkpoint messages it hears, in the order heard.
class CheckpointEar : public engine::Behaviour {
    LS_DECLARE_MESSAGES(CheckpointEar)
public:
    std::vector<std::string>* log = nullptr;
    void SpawnData() { log->push_back("OnChangeVehicleSpawnData"); }
    void UpdateTime(bool justStarted) {
        log->push_back(std::string("OnUpdateGameplayTime ") + (justStarted ? "true" : "false"));
    }
    void CarCheckpoint() { log->push_back("car OnCheckpointEnter"); }
    void Started() { log->push_back("RaceStarted " + gameObject()->Name()); }
};
LS_DEFINE_MESSAGES(CheckpointEar, engine::Behaviour) {
    t.On(game::msg::OnChangeVehicleSpawnData, &CheckpointEar::SpawnData);
    t.On(game::msg::OnUpdateGameplayTime, &CheckpointEar::UpdateTime);
    t.On(game::msg::OnCheckpointEnter, &CheckpointEar::CarCheckpoint);
    t.On(game::msg::RaceStarted, &CheckpointEar::Started);
}

// A profile the game cannot write is told to the player once, over the map.
TEST_F(ScreensTest, AProfileThatCannotBeWrittenIsToldOnceOverTheMap) {
    engine::LogCapture log;
    engine::KeyValueStore unwritable("/dev/null/laneshift/profile.sqlite");
    ASSERT_FALSE(unwritable.IsPersistent());
    ASSERT_TRUE(pages->popupsMan);
    game::PopupsMan* popups = pages->popupsMan.get();
    popups->HideAll();
    pages->ShowStoreNotice(unwritable);
    ASSERT_TRUE(popups->AnyPanelShown());
    bool told = false;
    for (const auto& pop : popups->popups)
        if (pop && pop->ActiveInHierarchy())
            if (auto* p = pop->GetComponent<game::PopUp>())
                told = told || p->text_to_show.find("Progress will not be saved") != std::string::npos;
    EXPECT_TRUE(told);
    popups->HideAll();
    pages->ShowStoreNotice(unwritable);
    EXPECT_FALSE(popups->AnyPanelShown()) << "the notice is given once";
}

TEST_F(ScreensTest, TheMapIsFirstAndBackWalksThePagesTowardsIt) {
    EXPECT_EQ(pages->CurrentPage(), UIPages::Map);
    EXPECT_TRUE(Shown("MapPage"));
    EXPECT_TRUE(Shown("TopBar"));
    EXPECT_FALSE(pages->BackButton());

    struct Case {
        const char* name;
        UIPages from;
        UIPages afterBack;
        const char* shownAfter;
    };
    const Case cases[] = {
        {"the map stays", UIPages::Map, UIPages::Map, "MapPage"},
        {"the garage goes to the map", UIPages::Garage, UIPages::Map, "MapPage"},
        {"the pre-race page goes to the garage", UIPages::BuyBooster, UIPages::Garage, "GaragePage"},
        {"the in-race page stays", UIPages::InGame, UIPages::InGame, "InGamePage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pages->ShowPage(UIPages::Garage);
        pages->ShowPage(c.from);
        pages->OnClickBackBtn();
        Frames(1);
        EXPECT_EQ(pages->CurrentPage(), c.afterBack);
        EXPECT_TRUE(Shown(c.shownAfter));
    }
}

TEST_F(ScreensTest, APlayerWalksFromTheMapToTheRaceWithThePointerAndBackWithTheBackButtons) {
    ASSERT_TRUE(Click("WorldPlayBtn0"));
    EXPECT_EQ(pages->CurrentPage(), UIPages::Garage);
    EXPECT_TRUE(pages->BackButton());
    ASSERT_TRUE(Click("GaragePlayBtn"));
    EXPECT_EQ(pages->CurrentPage(), UIPages::BuyBooster);
    EXPECT_FALSE(Shown("GaragePage"));
    ASSERT_TRUE(Click("backBtn2"));
    EXPECT_EQ(pages->CurrentPage(), UIPages::Garage);
    ASSERT_TRUE(Click("backBtn"));
    EXPECT_EQ(pages->CurrentPage(), UIPages::Map);

    // The daily bonus lies over the map and its back closes it.
    ASSERT_TRUE(Click("MapDailyBonusBtn"));
    EXPECT_TRUE(Shown("DailyBonusPage"));
    EXPECT_FALSE(Shown("MapPage"));
    ASSERT_TRUE(Click("DailyBackBtn"));
    EXPECT_FALSE(Shown("DailyBonusPage"));
    EXPECT_TRUE(Shown("MapPage"));
    EXPECT_EQ(pages->CurrentPage(), UIPages::Map);

    // Play with fuel: the race is asked to start; the race's LevelLoaded opens the in-race page.
    ASSERT_TRUE(Click("WorldPlayBtn0"));
    ASSERT_TRUE(Click("GaragePlayBtn"));
    ASSERT_TRUE(Click("BoosterPlayBtn"));
    EXPECT_EQ(calls.back(), "StartGameNow");
    pages->LevelLoaded();
    Frames(1);
    EXPECT_EQ(pages->CurrentPage(), UIPages::InGame);
    EXPECT_FALSE(Shown("TopBar"));
    EXPECT_FALSE(pages->BackButton());
    EXPECT_EQ(calls.back(), "PutRaceOnRoad");
}

TEST_F(ScreensTest, WithoutFuelPlayOpensTheFuelShopInsteadOfTheRace) {
    fuel->SetFuel(0);
    pages->ShowPage(UIPages::Garage);
    ASSERT_TRUE(Click("GaragePlayBtn"));
    EXPECT_EQ(pages->CurrentPage(), UIPages::Garage);
    EXPECT_TRUE(Shown("FuelPopup"));
    // Escape closes the shop; the garage is still there.
    Key(engine::KeyCode::Escape);
    EXPECT_FALSE(Shown("FuelPopup"));
    EXPECT_EQ(pages->CurrentPage(), UIPages::Garage);
}

TEST_F(ScreensTest, ThePurchaseScreenShowsOnlyItsPanelAndHidesTheTopBarWhenAsked) {
    pages->ShowPurchaseScreen(game::PopupsMan::kFuelPanel, false);
    Frames(1);
    EXPECT_FALSE(Shown("TopBar"));
    EXPECT_TRUE(Shown("FuelPopup"));
    EXPECT_FALSE(Shown("MessagePopup"));
    // Panel 3 of the top bar's buttons is not a popup.
    pages->ClosePopups();
    pages->OnClickTopBarButton(3);
    EXPECT_FALSE(Shown("FuelPopup"));
    EXPECT_TRUE(Shown("TopBar"));
}

TEST_F(ScreensTest, TheTopBarShowsTheProfileAndTheFuelWithItsTimer) {
    Profile().SetCoins(1234);
    fuel->SetFuel(7);
    pages->topBar->UpdateData();
    EXPECT_EQ(ReadText("coinsText"), "1234");
    EXPECT_EQ(ReadText("levelText"), std::to_string(Profile().Rank()));
    EXPECT_EQ(ReadText("fuelText"), "7");
    EXPECT_EQ(ReadText("fuelTimerText"), fuel->TimerText());
    EXPECT_NE(ReadText("fuelTimerText"), "");
}

TEST_F(ScreensTest, FuelPacksAreSoldForTheirPriceAndTheFreeRowGivesWhatItShows) {
    pages->OnClickTopBarButton(game::PopupsMan::kFuelPanel);
    Frames(1);
    EXPECT_EQ(ReadText("FuelQuant4"), "40");
    EXPECT_EQ(ReadText("FuelPrice4"), "2000");
    EXPECT_EQ(ReadText("FuelPrice5"), "Watch Video");
    const int freeCount = game::GameSetup::Instance()->freeFuelCount;
    EXPECT_EQ(ReadText("FuelQuant5"), std::to_string(freeCount));

    struct Case {
        const char* name;
        int coins;
        const char* row;
        int coinsAfter;
        int fuelGained;
    };
    const Case cases[] = {
        {"exactly the price", 2000, "FuelBuy4", 0, 40},
        {"one coin short", 1999, "FuelBuy4", 1999, 0},
        {"the dearest pack", 10500, "FuelBuy0", 500, 120},
        {"the free row", 0, "FuelBuy5", 0, freeCount},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Profile().SetCoins(c.coins);
        pages->ShowPurchaseScreen(game::PopupsMan::kFuelPanel, true);
        const int before = fuel->Fuel();
        ASSERT_TRUE(Click(c.row));
        // Short of coins, the shop says how many the pack takes.
        EXPECT_EQ(Shown("MessagePopup"), c.fuelGained == 0);
        if (c.fuelGained == 0) {
            EXPECT_EQ(ReadText("MessageText"), "You need 2000 coins for this fuel pack.");
        }
        EXPECT_EQ(Profile().Coins(), c.coinsAfter);
        EXPECT_EQ(fuel->Fuel(), before + c.fuelGained);
        // The top bar follows at once.
        EXPECT_EQ(ReadText("coinsText"), std::to_string(c.coinsAfter));
        EXPECT_EQ(ReadText("fuelText"), std::to_string(before + c.fuelGained));
    }
}

TEST_F(ScreensTest, ACheckpointIsHandledInOrderAndReachesTheRaceAndTheCar) {
    auto* car = engine::GameObject::Create("PlayerCar");
    car->SetTag(game::tags::Player);
    car->AddComponent<CheckpointEar>()->log = &calls;
    race.controller->AddComponent<CheckpointEar>()->log = &calls;
    EnterRace();
    calls.clear();
    pages->OnCheckpointEnter();
    EXPECT_EQ(calls, (std::vector<std::string>{"IncMileStoneDistance", "OnChangeVehicleSpawnData",
                                               "OnUpdateGameplayTime false", "car OnCheckpointEnter"}));
}

TEST_F(ScreensTest, TheReadyGoCountsDownThenStartsTheClockAndIsCancelledByLeaving) {
    auto* car = engine::GameObject::Create("PlayerCar");
    car->SetTag(game::tags::Player);
    car->AddComponent<CheckpointEar>()->log = &calls;
    race.controller->AddComponent<CheckpointEar>()->log = &calls;
    EnterRace();
    calls.clear();
    pages->OnReadyEnded();
    Frames(1);
    EXPECT_EQ(ReadText("countDownText"), "3");
    Seconds(3.05f);
    EXPECT_EQ(ReadText("countDownText"), "GO");
    EXPECT_TRUE(calls.empty());
    Seconds(0.5f);
    EXPECT_FALSE(Shown("countDownPanel"));
    EXPECT_EQ(calls, (std::vector<std::string>{"RaceStarted PlayerCar", "RaceStarted RaceController"}));

    // Leaving within the countdown: nothing starts afterwards.
    calls.clear();
    pages->OnReadyEnded();
    Seconds(1);
    pages->QuitFromGame();
    Seconds(4);
    EXPECT_EQ(calls, (std::vector<std::string>{"ChangeState 5", "ResetEnvironment"}));
    EXPECT_FALSE(pages->ReadyGoRunning());
}

TEST_F(ScreensTest, KeysMoveTheFocusRingBetweenTheButtonsPressAndGoBack) {
    auto* events = engine::ui::EventSystem::Current();
    ASSERT_NE(events, nullptr);
    EXPECT_TRUE(events->NavigationEnabled());
    pages->ShowPage(UIPages::Garage);
    Frames(1);
    // Tab and the arrows walk the garage's buttons until Play is chosen; the ring goes round it.
    bool reached = false;
    for (int i = 0; i < 8 && !reached; ++i) {
        Key(engine::KeyCode::Tab);
        reached = events->Selected() && events->Selected()->gameObject()->Name() == "GaragePlayBtn";
    }
    ASSERT_TRUE(reached);
    engine::GameObject* ring = engine::ui::FindUiObject("FocusRing");
    ASSERT_NE(ring, nullptr);
    auto* play = engine::ui::FindUiObject("GaragePlayBtn")->GetComponent<engine::ui::RectTransform>();
    auto* edge = ring->transform()->Children().front()->gameObject();
    EXPECT_TRUE(edge->ActiveInHierarchy());
    const engine::Vec2 edgeCentre = edge->GetComponent<engine::ui::RectTransform>()->ScreenCenter();
    EXPECT_NEAR(edgeCentre.x, play->ScreenCenter().x, 2);  // the bottom edge sits under the button
    EXPECT_LT(edgeCentre.y, play->ScreenCenter().y);

    Key(engine::KeyCode::Return);
    EXPECT_EQ(pages->CurrentPage(), UIPages::BuyBooster);
    // Escape and the pad's B (the B key) go back, one page each.
    Key(engine::KeyCode::B);
    EXPECT_EQ(pages->CurrentPage(), UIPages::Garage);
    Key(engine::KeyCode::Escape);
    EXPECT_EQ(pages->CurrentPage(), UIPages::Map);
    // A key the pages do not use changes nothing.
    Key(engine::KeyCode::Q);
    EXPECT_EQ(pages->CurrentPage(), UIPages::Map);
}

// While the keys drive, each page opens with the focus on its main action, so that Enter goes on along
// the road into a race whatever the screen's shape; a popup gives the focus back to the control that
// opened it. After a tap nothing is chosen for the player.
TEST_F(ScreensTest, AsThePagesOpenTheKeysFocusLandsOnTheirMainAction) {
    auto* events = engine::ui::EventSystem::Current();
    ASSERT_NE(events, nullptr);
    auto focused = [&] {
        return events->Selected() ? events->Selected()->gameObject()->Name() : std::string("none");
    };
    Key(engine::KeyCode::Tab);  // the keys drive from here on
    struct Step {
        UIPages page;
        const char* focus;
    };
    for (const Step& s : {Step{UIPages::Garage, "GaragePlayBtn"}, Step{UIPages::BuyBooster, "BoosterPlayBtn"},
                          Step{UIPages::Garage, "GaragePlayBtn"}, Step{UIPages::Map, "WorldPlayBtn0"}}) {
        SCOPED_TRACE(game::UIPageName(s.page));
        pages->ShowPage(s.page);
        Frames(1);
        EXPECT_EQ(focused(), s.focus);
    }
    // The refused Buy of a locked world: the message takes the focus, and closing it gives it back.
    Profile().SetCoins(0);
    events->SetSelected(engine::ui::FindButton("WorldPlayBtn1"));
    Key(engine::KeyCode::Return);
    ASSERT_TRUE(pages->popupsMan->AnyPanelShown());
    EXPECT_NE(focused(), "WorldPlayBtn1");
    Key(engine::KeyCode::Escape);
    EXPECT_FALSE(pages->popupsMan->AnyPanelShown());
    EXPECT_EQ(focused(), "WorldPlayBtn1");
    // A tap: the pointer drives, and the next page opens with nothing chosen.
    ASSERT_TRUE(engine::ui::Click("WorldPlayBtn0"));
    EXPECT_EQ(pages->CurrentPage(), UIPages::Garage);
    EXPECT_EQ(focused(), "none");
}

TEST_F(ScreensTest, OnTheRaceHudTheArrowsSteerInsteadOfMovingTheFocus) {
    EnterRace();
    auto* events = engine::ui::EventSystem::Current();
    EXPECT_FALSE(events->NavigationEnabled());
    Key(engine::KeyCode::Tab);
    EXPECT_EQ(events->Selected(), nullptr);
}

}  // namespace

namespace {

using game::UIPages;
using screenstest::ScreensTest;

// The pre-race page draws the race's mission; the race page shows it and ticks it off when it is done.
TEST_F(ScreensTest, TheRacePageShowsTheMissionDrawnForTheRaceAndItsCompletion) {
    auto* missions = engine::GameObject::Create("MissionMan")->AddComponent<game::MissionMan>();
    pages->ShowPage(UIPages::BuyBooster);
    const game::GameMission* mission = missions->CurrentMission();
    ASSERT_NE(mission, nullptr) << "opening the pre-race page draws a mission";
    game::InGameUIPage* hud = EnterRace();
    ASSERT_TRUE(hud->missionDetail);
    EXPECT_EQ(hud->missionDetail->GetText(), mission->prefixString);
    ASSERT_TRUE(hud->missionObjectParent);
    EXPECT_TRUE(hud->missionObjectParent->ActiveInHierarchy());
    ASSERT_TRUE(hud->missionCompleteSymbol);
    EXPECT_FALSE(hud->missionCompleteSymbol->ActiveInHierarchy());
    const int coins = Profile().Coins();
    missions->SetMissionProgress(mission->targetState);
    EXPECT_TRUE(hud->missionCompleteSymbol->ActiveInHierarchy());
    EXPECT_EQ(Profile().Coins(), coins + mission->reward);
}

}  // namespace
