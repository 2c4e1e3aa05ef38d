// The rank list over the pages: opened from the map and from the level on the top bar, closed by back
// to the page it lay over; its rows show each level's prize and where the player stands with it.
#include <gtest/gtest.h>

#include "game/screens/RankListPage.h"
#include "tests/game/screens/ScreensFixture.h"

namespace {

using engine::ui::Click;
using engine::ui::ReadText;
using game::UIPages;
using screenstest::ScreensTest;

// Checks the list of levels that lies over the other pages: how it opens and closes, what its rows
// say and how the keys scroll it. Buttons are clicked through the event system, while experience
// is added straight to the profile and the list opened again to read the new rows. Closing it must
// leave the page below as the current one.
class RankListPageTest : public ScreensTest {
protected:
    game::RankListPage* List() const { return pages->rankListPanel->GetComponent<game::RankListPage>(); }
    // Rows are asked for by level and not by a zero-based index, so State(1) reads the row of
    // level 1.
    std::string State(int rank) const { return List()->Row(rank)->stateText->GetText(); }
    std::string Prize(int rank) const { return List()->Row(rank)->rankPrizeDesc->GetText(); }
};

TEST_F(RankListPageTest, ItOpensFromTheMapAndTheTopBarAndBackReturnsToThePageBelow) {
    struct Case {
        const char* name;
        UIPages page;
        const char* opener;
        const char* closer;  // a button, or "" for the Escape key
    };
    // Two ways in are paired with two ways out, so two cases cover all four.
    const Case cases[] = {
        {"the map's button, closed by back", UIPages::Map, "MapRanksBtn", "RankBackBtn"},
        {"the top bar's level over the garage, closed by Escape", UIPages::Garage, "TopBarLevelBtn", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pages->ShowPage(c.page);
        Frames(1);
        ASSERT_TRUE(Click(c.opener));
        EXPECT_TRUE(Shown("RankListPanel"));
        EXPECT_EQ(List()->rankItems.size(), 25u);
        if (*c.closer)
            ASSERT_TRUE(Click(c.closer));
        else
            Key(engine::KeyCode::Escape);
        EXPECT_FALSE(Shown("RankListPanel"));
        EXPECT_EQ(pages->CurrentPage(), c.page);
    }
}

TEST_F(RankListPageTest, AReachedLevelShowsItsPrizeAsPaid) {
    ASSERT_TRUE(Click("MapRanksBtn"));
    EXPECT_EQ(Prize(2), "You'll Get 300 Coins");
    // The fixture's world list opens Desert Highway at level 3, so this row names the world
    // instead of an amount of coins.
    EXPECT_EQ(Prize(3), "Desert Highway will unlock") << "the world of that level takes its row";
    EXPECT_EQ(Prize(7), "Car 3 will unlock");
    EXPECT_EQ(State(1), "START");
    // The mark goes to the level right after the player's own: at level 1 that is 2, and 3 stays
    // blank.
    EXPECT_EQ(State(2), "NEXT");
    EXPECT_EQ(State(3), "");
    ASSERT_TRUE(Click("RankBackBtn"));

    // Level 2 is reached at 5000 experience, and its 300 coins are paid.
    const int coins = Profile().Coins();
    Profile().UpdateExperiencePoints(5000);
    ASSERT_EQ(Profile().Rank(), 2);
    // Measured against the coins held just before, so the starting amount does not matter.
    EXPECT_EQ(Profile().Coins(), coins + 300);
    ASSERT_TRUE(Click("TopBarLevelBtn"));
    EXPECT_EQ(State(2), "PAID");
    EXPECT_EQ(State(3), "NEXT");
    EXPECT_EQ(State(4), "");
    EXPECT_EQ(List()->Row(2)->background->GetColor(), List()->Row(2)->currentColor)
        << "the own level stands out";
}

TEST_F(RankListPageTest, TheArrowKeysScrollTheList) {
    ASSERT_TRUE(Click("MapRanksBtn"));
    Frames(2);
    engine::ui::ScrollRect* scroll = List()->scrollView.get();
    ASSERT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1) << "level 1 is at the top";
    // Press and release are pushed apart, unlike in Key(), because the key must be held: 60 frames
    // of 1/60 s make the second of scrolling.
    input->PushKey(engine::KeyCode::DownArrow, true);
    Frames(60);
    input->PushKey(engine::KeyCode::DownArrow, false);
    Frames(1);
    // The position is 1 at the top and falls towards 0 at the bottom, so going down makes it
    // smaller.
    const float down = scroll->VerticalNormalizedPosition();
    EXPECT_LT(down, 0.8f) << "a second of Down goes several rows down";
    input->PushKey(engine::KeyCode::UpArrow, true);
    Frames(10);
    input->PushKey(engine::KeyCode::UpArrow, false);
    Frames(1);
    EXPECT_GT(scroll->VerticalNormalizedPosition(), down);
}

}  // namespace
