// The daily bonus page over the map: it opens by itself on the first map view of a day whose bonus is
// still to take, its tiles show the streak, and the collect button pays, saves and closes it.
#include <gtest/gtest.h>

#include "game/screens/UIDailyBonusPage.h"
#include "tests/game/screens/ScreensFixture.h"

namespace {

using engine::ui::Click;
using engine::ui::ReadText;
using game::UIPages;
using screenstest::ScreensTest;

class DailyBonusPageTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        // Nothing collected yet, and the map was last seen the day before.
        store->DeleteKey(game::DailyBonus::kDateKey);
        store->DeleteKey(game::DailyBonus::kDayKey);
        store->Save();
        ++day;
    }
    // The player comes back to the map on `d`.
    void OpenMapOn(int64_t d) {
        day = d;
        pages->ShowPage(UIPages::Garage);
        pages->ShowPage(UIPages::Map);
        Frames(2);
    }
    game::UIDailyBonusPage* Page() const {
        return pages->dailyBonusPage->GetComponent<game::UIDailyBonusPage>();
    }
    int Highlighted() const {
        int found = -1;
        for (size_t i = 0; i < Page()->bonusObj.size(); ++i)
            if (Page()->bonusObj[i]->Highlighted()) found = static_cast<int>(i);
        return found;
    }
};

TEST_F(DailyBonusPageTest, ItOpensOnceADayOverTheMapAndShowsTheSevenDays) {
    const int64_t first = day;
    OpenMapOn(first);
    ASSERT_EQ(pages->CurrentPage(), UIPages::DailyBonus);
    EXPECT_FALSE(Shown("MapPage"));
    ASSERT_EQ(Page()->bonusObj.size(), 7u);
    EXPECT_EQ(ReadText("DailyDayText1"), "Day1");
    EXPECT_EQ(ReadText("DailyPrize1"), "250");
    EXPECT_EQ(ReadText("DailyDayText7"), "Day7");
    EXPECT_EQ(ReadText("DailyPrize7"), "5000");
    EXPECT_EQ(ReadText("DailyTitle"), "CONGRATS!YOU EARNED DAILY BONUS OF 250");
    EXPECT_EQ(Highlighted(), 0);

    // Back without collecting: the map again, and the page does not come back by itself that day.
    ASSERT_TRUE(Click("DailyBackBtn"));
    EXPECT_EQ(pages->CurrentPage(), UIPages::Map);
    OpenMapOn(first);
    EXPECT_EQ(pages->CurrentPage(), UIPages::Map);
    // The map's button still opens it; the next day it opens by itself again.
    ASSERT_TRUE(Click("MapDailyBonusBtn"));
    EXPECT_TRUE(Shown("DailyBonusPage"));
    ASSERT_TRUE(Click("DailyBackBtn"));
    OpenMapOn(first + 1);
    EXPECT_EQ(pages->CurrentPage(), UIPages::DailyBonus);
    // Another page taking the screen closes it.
    pages->ShowPage(UIPages::Garage);
    EXPECT_FALSE(Shown("DailyBonusPage"));
}

TEST_F(DailyBonusPageTest, CollectingOnThreeDaysInARowWalksTheStreakAndAMissedDayStartsItAgain) {
    struct Case {
        int64_t offset;  // days after the first
        int dayTile;
        int prize;
    };
    const Case cases[] = {{0, 0, 250}, {1, 1, 500}, {2, 2, 750}, {4, 0, 250}};
    const int64_t first = day;
    int coins = Profile().Coins();
    for (const Case& c : cases) {
        SCOPED_TRACE("day " + std::to_string(c.offset));
        OpenMapOn(first + c.offset);
        ASSERT_EQ(pages->CurrentPage(), UIPages::DailyBonus);
        EXPECT_EQ(Highlighted(), c.dayTile);
        EXPECT_EQ(ReadText("DailyTitle"), "CONGRATS!YOU EARNED DAILY BONUS OF " + std::to_string(c.prize));
        ASSERT_TRUE(Click("DailyCollectBtn"));
        coins += c.prize;
        EXPECT_EQ(pages->CurrentPage(), UIPages::Map) << "collecting closes the page";
        EXPECT_EQ(Profile().Coins(), coins);
        EXPECT_EQ(store->GetInt("coins", -1), coins) << "saved at once";
        EXPECT_EQ(ReadText("coinsText"), std::to_string(coins)) << "the top bar shows it";

        // Opened again the same day: taken, nothing more to collect.
        ASSERT_TRUE(Click("MapDailyBonusBtn"));
        EXPECT_FALSE(engine::ui::FindButton("DailyCollectBtn")->IsInteractable());
        EXPECT_EQ(ReadText("DailyTitle"), game::UIDailyBonusPage::kCollectedTitle);
        EXPECT_TRUE(Shown(("DailyDone" + std::to_string(c.dayTile + 1)).c_str()));
        Click("DailyCollectBtn");
        EXPECT_EQ(Profile().Coins(), coins);
        ASSERT_TRUE(Click("DailyBackBtn"));
    }
}

}  // namespace
