// The services' panels on the map (best runs, rating, more games) and the advert placements of the
// pages, as the player opens them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/screens/MainMenuLink.h"
#include "game/services/AdService.h"
#include "game/services/Analytics.h"
#include "game/services/OrbanoAds.h"
#include "game/services/StoreLinks.h"
#include "tests/game/screens/ScreensFixture.h"

namespace {

using engine::ui::Click;
using engine::ui::ReadText;
using game::AdKind;
using screenstest::ScreensTest;

// Plays through the map's service panels and the pages' adverts with button clicks and key
// presses, then checks what is on screen, which analytics events went out and how often an advert
// kind was asked for. Counting copies event names into the fixture's list, while Ads() gives the
// totals kept by the local advert service. Both services are reached through static calls and so
// outlive a single test, which is why SetUp and TearDown set them around the base fixture's own
// work. Within a test the steps build on each other: panels, totals and runs left by one step are
// the starting point of the next.
class Counting : public game::AnalyticsService {
public:
    explicit Counting(std::vector<std::string>* events) : events_(events) {}
    void LogEvent(std::string_view name) override { events_->emplace_back(name); }

private:
    // Not owned: it points at the fixture's vector, which has to outlive this object.
    std::vector<std::string>* events_;
};

class ServicePanels : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        // Runs after the base SetUp, so adverts asked for while the first page is built stay out
        // of the totals the tests read.
        game::OrbanoAds::Install(nullptr);
        game::CustomAnalytics::Install(std::make_unique<Counting>(&events));
    }
    void TearDown() override {
        // The service holds a raw pointer to events, so it is taken out while the fixture and its
        // vector still exist.
        game::CustomAnalytics::Install(nullptr);
        game::OrbanoAds::Install(nullptr);
        // The rating is a static value and would otherwise carry over into the next test.
        game::StoreLinks::lastRating = 0;
        ScreensTest::TearDown();
    }
    // Dereferences Local() without a check, so it may be called only while the local service is
    // the one in use, as it is after SetUp.
    game::LocalAdService& Ads() { return *game::OrbanoAds::Instance().Local(); }
    std::vector<std::string> events;
};

TEST_F(ServicePanels, BestRunsListsTheLongestRunsBestFirst) {
    ASSERT_TRUE(Click("BestRunsBtn"));
    EXPECT_TRUE(Shown("LeaderboardEmpty"));
    EXPECT_FALSE(Shown("LeaderRow0"));
    ASSERT_TRUE(Click("LeaderboardCloseBtn"));
    EXPECT_FALSE(Shown("LeaderboardPanel"));

    // The runs are deliberately out of order, so a board that merely kept the order of arrival
    // would fail. Two thirds of a world unit count as a meter: 1500, 3000 and 600 units become
    // 1000, 2000 and 400 m.
    for (int units : {1500, 3000, 600}) {
        EnterRace();
        race.distance = units;
        pages->QuitFromGame();
    }
    ASSERT_TRUE(Click("BestRunsBtn"));
    EXPECT_FALSE(Shown("LeaderboardEmpty"));
    EXPECT_EQ(ReadText("LeaderRow0"), "1.   Guest   2000 m");
    EXPECT_EQ(ReadText("LeaderRow1"), "2.   Guest   1000 m");
    EXPECT_EQ(ReadText("LeaderRow2"), "3.   Guest   400 m");
    EXPECT_FALSE(Shown("LeaderRow3"));
    Key(engine::KeyCode::Escape);
    EXPECT_FALSE(Shown("LeaderboardPanel"));
}

// With a main menu behind the map, the back key closes a panel of the services first; only the next
// press goes back to the menu.
TEST_F(ServicePanels, TheBackKeyClosesAServicePanelBeforeLeavingTheMap) {
    struct Menu : game::MainMenuLink {
        int shown = 0;
        void ShowMainCanvas() override { ++shown; }
    } menu;
    // The link is given the address of a local object, so it is unregistered before the test ends.
    game::MainMenuLink::Register(&menu);
    for (const char* open : {"BestRunsBtn", "RateUsBtn", "MoreGamesBtn"}) {
        SCOPED_TRACE(open);
        ASSERT_TRUE(Click(open));
        Key(engine::KeyCode::Escape);
        // All three panels are checked each time, so a key press that closed one panel but left or
        // opened another is caught too.
        for (const char* panel : {"LeaderboardPanel", "RateUsPanel", "MoreAppsPanel"})
            EXPECT_FALSE(Shown(panel));
        EXPECT_EQ(menu.shown, 0);
    }
    Key(engine::KeyCode::Escape);
    EXPECT_EQ(menu.shown, 1);
    game::MainMenuLink::Unregister(&menu);
}

TEST_F(ServicePanels, RateUsOpensTheStarPanelAndKeepsTheChosenStars) {
    ASSERT_TRUE(Click("RateUsBtn"));
    ASSERT_TRUE(Shown("RateUsPanel"));
    EXPECT_EQ(events, std::vector<std::string>{"Rate _"});
    EXPECT_FALSE(Shown("RateSubmitBtn")) << "nothing to send before a star is chosen";
    ASSERT_TRUE(Click("EmptyStar3"));
    // Stars are numbered from 0 and fill up to the chosen one: EmptyStar3 fills stars 0 to 3, and
    // star 4 stays empty.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Shown(("FilledStar" + std::to_string(i)).c_str()), i <= 3) << i;
    // A second thought: fewer stars.
    ASSERT_TRUE(Click("EmptyStar1"));
    EXPECT_FALSE(Shown("FilledStar2"));
    ASSERT_TRUE(Click("RateSubmitBtn"));
    // The rating is a count, not an index: EmptyStar1 leaves stars 0 and 1 filled, which is sent
    // as 2.
    EXPECT_EQ(game::StoreLinks::lastRating, 2);
    EXPECT_TRUE(Shown("RateThanksText"));
    EXPECT_FALSE(Shown("RateSubmitBtn"));
    // Opened again, it starts from empty stars.
    ASSERT_TRUE(Click("RateCloseBtn"));
    ASSERT_TRUE(Click("RateUsBtn"));
    EXPECT_FALSE(Shown("FilledStar0"));
    EXPECT_FALSE(Shown("RateThanksText"));
}

TEST_F(ServicePanels, MoreGamesShowsTheAddressAsTextAndAsksForItsIconsAMomentLater) {
    ASSERT_TRUE(Click("MoreGamesBtn"));
    EXPECT_EQ(events, std::vector<std::string>{"More _"});
    EXPECT_EQ(ReadText("MoreAppsAddress"), game::StoreLinks::MoreApps());
    // Searching backwards from position 0 can match only at the very start, so this is a "begins
    // with" check.
    EXPECT_EQ(ReadText("MoreAppsAddress").rfind("https://", 0), 0u);
    // Opening the panel must not ask for the icons yet; the total moves from 0 to 1 only after the
    // wait below.
    EXPECT_EQ(Ads().Total(AdKind::MoreAppsAdIcon), 0);
    Seconds(1.2f);
    EXPECT_EQ(Ads().Total(AdKind::MoreAppsAdIcon), 1);
    ASSERT_TRUE(Click("MoreAppsCancelBtn"));
    EXPECT_FALSE(Shown("MoreAppsPanel"));
    EXPECT_EQ(Ads().Total(AdKind::MoreAppsHideAdIcon), 1);
}

TEST_F(ServicePanels, EveryPageAsksForItsAdvertsAsItOpensAndClosesThem) {
    struct Step {
        const char* what;
        std::function<void()> act;
        // A step lists only the kinds it is meant to change; other kinds are not compared at that
        // step. SmartBanner, for example, goes 1, 2, 3, 4 over the garage, the map, the closed
        // shop and the summary.
        std::vector<std::pair<AdKind, int>> totals;  // running totals after the step
    };
    fuel->SetFuel(100);
    const Step steps[] = {
        {"garage",
         [&] { pages->ShowPage(game::UIPages::Garage); },
         {{AdKind::Interstitial, 1}, {AdKind::SmartBanner, 1}}},
        {"map again", [&] { ASSERT_TRUE(Click("backBtn")); }, {{AdKind::SmartBanner, 2}}},
        {"fuel shop",
         [&] { ASSERT_TRUE(Click("FuelShopBtn")); },
         {{AdKind::Interstitial, 2}, {AdKind::BigBannerTopLeft, 1}, {AdKind::BigBannerTopRight, 1}}},
        {"shop closed", [&] { ASSERT_TRUE(Click("ClosePopupBtn")); }, {{AdKind::SmartBanner, 3}}},
        {"pause",
         [&] {
             EnterRace();
             ASSERT_TRUE(Click("pauseButton"));
             Frames(2);
         },
         {{AdKind::NativeAd, 1}}},
        {"resume", [&] { ASSERT_TRUE(Click("ResumeBtn")); }, {{AdKind::HideNativeAd, 1}}},
        {"revive offer", [&] { RunOutOfTime(); }, {{AdKind::NativeAd, 2}}},
        {"summary",
         [&] { ASSERT_TRUE(Click("SaveMeHomeBtn")); },
         {{AdKind::HideNativeAd, 2}, {AdKind::Interstitial, 3}, {AdKind::SmartBanner, 4}}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // A fatal assertion inside act returns from the lambda only, so the totals below are still
        // compared and the later steps still run.
        s.act();
        for (const auto& [kind, n] : s.totals) EXPECT_EQ(Ads().Total(kind), n) << game::AdKindName(kind);
    }
}

}  // namespace
