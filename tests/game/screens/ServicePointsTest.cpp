// The outside services where the race's pages call them: each reward break pays its reward when it is
// watched to the end and nothing when it is cancelled, and a race sends the analytics events of its
// pages in the order the player meets them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/EventSystem.h"
#include "game/screens/PopupsMan.h"
#include "game/services/AdService.h"
#include "game/services/Analytics.h"
#include "game/services/OrbanoAds.h"
#include "game/services/RewardBreak.h"
#include "game/services/Social.h"
#include "tests/game/screens/ScreensFixture.h"

namespace {

using engine::ui::Click;
using engine::ui::ReadText;
using game::RewardBreak;
using screenstest::ScreensTest;

// Keeps every event in the order it was sent.
class OrderedAnalytics : public game::AnalyticsService {
public:
    explicit OrderedAnalytics(std::vector<std::string>* events) : events_(events) {}
    void LogEvent(std::string_view name) override { events_->emplace_back(name); }

private:
    std::vector<std::string>* events_;
};

class ServicePoints : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        game::OrbanoAds::Install(nullptr);
        game::CustomAnalytics::Install(std::make_unique<OrderedAnalytics>(&events));
        // These tests sit through the breaks themselves.
        RewardBreak::finishAtOnce = false;
    }
    void TearDown() override {
        game::CustomAnalytics::Install(nullptr);
        game::OrbanoAds::Install(nullptr);
        ScreensTest::TearDown();
    }
    game::LocalAdService& Ads() { return *game::OrbanoAds::Instance().Local(); }
    // Ends the break on screen: the bar fills, or the player presses Cancel.
    void EndBreak(bool watch) {
        ASSERT_NE(RewardBreak::Current(), nullptr) << "a reward break is on screen";
        if (watch)
            Seconds(RewardBreak::kDuration + 0.1f);
        else
            ASSERT_TRUE(Click("Cancel"));
        Frames(1);
        EXPECT_EQ(RewardBreak::Current(), nullptr);
    }
    std::vector<std::string> events;
};

TEST_F(ServicePoints, EveryRewardedPointPaysOnlyForABreakWatchedToTheEnd) {
    enum class Point { Revive, FreeFuel, Double };
    struct Case {
        Point point;
        bool watch;
    };
    const Case cases[] = {{Point::Revive, true},    {Point::Revive, false}, {Point::FreeFuel, true},
                          {Point::FreeFuel, false}, {Point::Double, true},  {Point::Double, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.point) * 2 + (c.watch ? 0 : 1));
        game::OrbanoAds::Install(nullptr);
        fuel->SetFuel(100);
        Profile().SetCoins(0);
        switch (c.point) {
            case Point::Revive: {
                EnterRace();
                RunOutOfTime();
                calls.clear();
                ASSERT_TRUE(Click("SaveMeBtn"));
                EXPECT_EQ(fuel->Fuel(), 100) << "nothing is paid before the break ends";
                EndBreak(c.watch);
                EXPECT_EQ(fuel->Fuel(), c.watch ? 100 - race.prices[0] : 100);
                EXPECT_EQ(std::count(calls.begin(), calls.end(), "Revive 10"), c.watch ? 1 : 0);
                EXPECT_EQ(Shown("saveMePanel"), !c.watch);
                if (!c.watch) {
                    // The offer stands: its buttons work again, and home ends this case's race.
                    EXPECT_TRUE(engine::ui::FindButton("SaveMeBtn")->IsInteractable());
                    ASSERT_TRUE(Click("SaveMeHomeBtn"));
                }
                pages->QuitFromGame();
                break;
            }
            case Point::FreeFuel: {
                pages->ShowPurchaseScreen(game::PopupsMan::kFuelPanel, true);
                EXPECT_EQ(ReadText("FuelPrice5"), "Watch Video");
                const int free = pages->popupsMan->FreeFuelCount();
                ASSERT_TRUE(Click("FuelBuy5"));
                EXPECT_EQ(fuel->Fuel(), 100);
                // The keys' focus is on the break's Cancel, not on the shop behind it.
                ASSERT_NE(engine::ui::EventSystem::Current(), nullptr);
                EXPECT_EQ(engine::ui::EventSystem::Current()->Selected(), engine::ui::FindButton("Cancel"));
                EndBreak(c.watch);
                EXPECT_EQ(fuel->Fuel(), c.watch ? 100 + free : 100);
                EXPECT_EQ(ReadText("fuelText"), std::to_string(fuel->Fuel()));
                pages->ClosePopups();
                break;
            }
            case Point::Double: {
                EnterRace();
                race.coins = 300;
                RunOutOfTime();
                ASSERT_TRUE(Click("SaveMeHomeBtn"));
                ASSERT_TRUE(Click("DoubleBtn"));
                EXPECT_FALSE(engine::ui::FindButton("CollectBtn")->IsInteractable())
                    << "no collecting while the break runs";
                EndBreak(c.watch);
                if (!c.watch) {
                    EXPECT_EQ(Profile().Coins(), 0);
                    EXPECT_FALSE(Shown("congrats"));
                    ASSERT_TRUE(Click("CollectBtn"));
                }
                EXPECT_EQ(Profile().Coins(), c.watch ? 600 : 300);
                Seconds(3.1f);
                EXPECT_EQ(pages->CurrentPage(), game::UIPages::Map);
                break;
            }
        }
        EXPECT_EQ(Ads().Total(game::AdKind::RewardedVideo), 1);
        EXPECT_EQ(Ads().rewardsGranted, c.watch ? 1 : 0);
        EXPECT_EQ(Ads().rewardsCancelled, c.watch ? 0 : 1);
    }
}

TEST_F(ServicePoints, TheReviveCountdownWaitsForTheBreakAndGoesOnAfterACancel) {
    fuel->SetFuel(100);
    EnterRace();
    RunOutOfTime();
    Seconds(2);
    EXPECT_EQ(ReadText("ReviveCountText"), "4");
    ASSERT_TRUE(Click("SaveMeBtn"));
    // Longer than the countdown has left: the revive must still be there when the break ends.
    Seconds(4);
    EXPECT_EQ(ReadText("ReviveCountText"), "4");
    EXPECT_FALSE(Click("SaveMeHomeBtn")) << "the offer's buttons wait for the break";
    EndBreak(false);
    Seconds(1);
    EXPECT_EQ(ReadText("ReviveCountText"), "3");
    EXPECT_TRUE(Shown("SaveMeBtn"));
}

TEST_F(ServicePoints, AReviveTheTankCannotPayOpensTheShopWithoutABreak) {
    fuel->SetFuel(2);
    EnterRace();
    RunOutOfTime();
    ASSERT_TRUE(Click("SaveMeBtn"));
    EXPECT_EQ(RewardBreak::Current(), nullptr);
    EXPECT_TRUE(Shown("FuelPopup"));
    EXPECT_EQ(Ads().Total(game::AdKind::RewardedVideo), 0);
}

TEST_F(ServicePoints, ARaceSendsThePagesEventsInTheOrderThePlayerMeetsThem) {
    fuel->SetFuel(100);
    // The garage's back button, then a race: pause, resume, pause and restart, the clock runs out, a
    // revive, the clock runs out again, home from the offer; then the summary is collected.
    pages->ShowPage(game::UIPages::Garage);
    ASSERT_TRUE(Click("backBtn"));
    EnterRace();
    Frames(1);
    ASSERT_TRUE(Click("pauseButton"));
    Frames(2);
    ASSERT_TRUE(Click("ResumeBtn"));
    Frames(1);
    ASSERT_TRUE(Click("pauseButton"));
    Frames(2);
    ASSERT_TRUE(Click("RestartBtn"));
    EnterRace();
    Frames(1);
    RunOutOfTime();
    RewardBreak::finishAtOnce = true;
    ASSERT_TRUE(Click("SaveMeBtn"));
    RunOutOfTime();
    ASSERT_TRUE(Click("SaveMeRestartBtn"));
    EnterRace();
    Frames(1);
    RunOutOfTime();
    ASSERT_TRUE(Click("SaveMeHomeBtn"));
    ASSERT_TRUE(Click("CollectBtn"));
    Seconds(3.1f);

    const std::vector<std::string> expected = {
        "Player_Back_",    "Level_Started_0", "GP_Pause_0", "GP_Resume_",   "GP_Pause_0", "GP_Pause_Restart_",
        "Level_Started_0", "GP_Fail_0",       "Fail_0",     "GP_Fail_0",    "Fail_0",     "GP_Fail_Restart_",
        "Level_Started_0", "GP_Fail_0",       "Fail_0",     "GP_Fail_Home_"};
    EXPECT_EQ(events, expected);
}

TEST_F(ServicePoints, LeavingARaceKeepsItsDistanceOnTheBoardOnce) {
    struct Case {
        int units;  // the race's distance in world units (2/3 of them are meters)
        int best;   // the board's best run afterwards
    };
    const Case cases[] = {{0, 0}, {1500, 1000}, {900, 1000}, {3000, 2000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units);
        EnterRace();
        race.distance = c.units;
        pages->QuitFromGame();
        pages->QuitFromGame();  // a second leave of the same race adds nothing
        game::LocalSocial board(*store);
        const auto rows = board.Leaderboard();
        EXPECT_EQ(rows.empty() ? 0 : rows.front().score, c.best);
    }
    EXPECT_EQ(game::LocalSocial(*store).Leaderboard().size(), 3u);
}

}  // namespace
