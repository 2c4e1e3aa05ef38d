// The world map as a player meets it: the cards of a fresh profile, worlds opening by level and by
// coins, a Buy that cannot be paid, the card not out yet, and the scroll view under the pointer, the
// wheel and the keys, in landscape and in portrait.
#include <gtest/gtest.h>

#include "engine/core/Screen.h"
#include "engine/ui/EventSystem.h"
#include "game/screens/MapPage.h"
#include "game/screens/PopUp.h"
#include "game/screens/PopupsMan.h"
#include "game/screens/TopBar.h"
#include "tests/game/screens/ScreensFixture.h"

namespace {

using engine::ui::Click;
using engine::ui::ReadText;
using game::UIPages;
using game::UIWorldItem;
using screenstest::ScreensTest;

// Drives the map page with clicks, keys and pointer moves and checks that the cards, the profile
// and the store agree. The fixture builds the pages anew for each test, over a store with no
// worlds bought, and the map is the page shown first. Where a test raises the level on the
// profile, it shows the map again, because worlds reached by level open at that moment. Growing
// and gliding take time, so frames are run before a size or a scroll position is read.
class MapPageTest : public ScreensTest {
protected:
    void SetUp() override {
        // The chosen world is static and outlives a test: the purchase test, for one, leaves 1 in
        // it. It is cleared before the base set-up because that builds the pages and runs two
        // frames, and a leftover world could move the row away from its start.
        UIWorldItem::getLevels = 0;  // no world chosen before
        ScreensTest::SetUp();
    }
    game::MapPage* Map() const { return pages->mapPage->GetComponent<game::MapPage>(); }
    UIWorldItem* Card(int i) const { return Map()->Card(i); }
    bool Locked(int world) const { return game::PlayerDataPersistant::Instance().IsWorldLocked(world); }
    // Text of the first active pop-up that has a PopUp component. Empty slots and hidden ones are
    // skipped, and an empty string stands for no message, so tests can compare against it
    // directly.
    std::string MessageShown() const {
        for (const auto& pop : pages->popupsMan->popups)
            if (pop && pop->ActiveInHierarchy())
                if (auto* p = pop->GetComponent<game::PopUp>()) return p->text_to_show;
        return "";
    }
    // Puts the selection on a button without clicking it, as a starting point for the keys; the
    // one frame lets the page notice the change before anything is read.
    void Select(const char* button) {
        engine::ui::EventSystem::Current()->SetSelected(engine::ui::FindButton(button));
        Frames(1);
    }
    // Gives an empty string when nothing is selected, so a comparison fails plainly instead of
    // following a null.
    std::string Selected() const {
        auto* s = engine::ui::EventSystem::Current()->Selected();
        return s ? s->gameObject()->Name() : "";
    }
};

TEST_F(MapPageTest, AFreshProfileHasOnlyTheFirstWorldOpenAndTheOthersSayHowTheyOpen) {
    // Asserted rather than expected, since the checks below reach for cards by index.
    ASSERT_EQ(Map()->worldItemList.size(), 4u);
    EXPECT_TRUE(Card(0)->ShowsUnlocked());
    EXPECT_EQ(Card(0)->worldTitle->GetText(), "Downtown");
    EXPECT_EQ(Card(0)->infoText->GetText(), UIWorldItem::kOpenText) << "an open world asks for nothing";
    struct Case {
        int world;
        const char* title;
        const char* info;
        const char* level;
        const char* price;
    };
    // Levels and prices repeat the fixture's world list, so a change there has to be made here
    // too. Each number must show up twice on its card: 3 and 5000 in the sentence, and again in
    // the level and price texts.
    const Case locked[] = {
        {1, "Desert Highway", "Unlocks At Level 3, Buy Now for 5000 Coins", "3", "5000"},
        {2, "Coastal Road", "Unlocks At Level 5, Buy Now for 12000 Coins", "5", "12000"},
    };
    for (const Case& c : locked) {
        SCOPED_TRACE(c.title);
        UIWorldItem* card = Card(c.world);
        EXPECT_TRUE(Locked(c.world));
        EXPECT_FALSE(card->ShowsUnlocked());
        EXPECT_TRUE(card->lockOverlay->ActiveInHierarchy());
        EXPECT_EQ(card->worldTitle->GetText(), c.title);
        EXPECT_EQ(card->infoText->GetText(), c.info);
        EXPECT_EQ(card->starLevelText->GetText(), c.level);
        EXPECT_EQ(card->priceText->GetText(), c.price);
        EXPECT_TRUE(card->priceText->gameObject()->ActiveInHierarchy());
        EXPECT_FALSE(card->playText->ActiveInHierarchy());
        EXPECT_NE(card->worldIcon->GetSprite(), nullptr) << "every world has its own picture";
    }
    // The null check above would also pass if both cards shared one picture.
    EXPECT_NE(Card(1)->worldIcon->GetSprite(), Card(2)->worldIcon->GetSprite());
}

TEST_F(MapPageTest, ReachingAWorldsLevelOpensItFreeWhenTheMapIsShown) {
    Profile().SetRank(3);
    EXPECT_TRUE(Locked(1)) << "nothing opens before the map is shown";
    // Leaving for the garage and coming back makes the map be shown afresh, which is when level 3
    // opens world 1.
    pages->ShowPage(UIPages::Garage);
    pages->ShowPage(UIPages::Map);
    EXPECT_FALSE(Locked(1));
    EXPECT_TRUE(Card(1)->ShowsUnlocked());
    // World 1 costs 5000, more than the 1000 coins of a fresh profile, so a purchase could not
    // have opened it either.
    EXPECT_EQ(Profile().Coins(), 1000) << "opened by level, the world costs nothing";
    // The default of 1 stands for locked, so a missing key fails the check: the opening must have
    // been written to the store.
    EXPECT_EQ(store->GetInt(game::PlayerDataPersistant::WorldLockKey(1), 1), 0);
    EXPECT_TRUE(Locked(2)) << "level 5 is still ahead";
    EXPECT_FALSE(Card(2)->ShowsUnlocked());
}

TEST_F(MapPageTest, BuyingAWorldTakesItsPriceOnlyWhenTheCoinsSuffice) {
    struct Case {
        const char* name;
        int world;
        int coins;
        bool bought;
        const char* message;
    };
    // Both cases run on the same profile and pages. The paid one has to come last because it ends
    // in the garage, where the map's buttons are no longer shown for another press.
    const Case cases[] = {
        {"one coin short of 12000: told, nothing changes", 2, 11999, false, "Not enough coins!"},
        {"exactly 5000: bought, nothing left", 1, 5000, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Profile().SetCoins(c.coins);
        // The coins were set directly on the profile; the top bar reads them again here so that it
        // can show the 11999 expected after a refused purchase.
        pages->topBar->UpdateData();
        const std::string button = "WorldPlayBtn" + std::to_string(c.world);
        ASSERT_TRUE(Click(button));
        // 5000 less the price of 5000 leaves 0; a refusal leaves all 11999.
        const int left = c.bought ? 0 : c.coins;
        EXPECT_EQ(Profile().Coins(), left);
        // The default of -1 matches neither outcome, so coins that were never stored are not taken
        // for 0.
        EXPECT_EQ(store->GetInt("coins", -1), left);
        EXPECT_EQ(Locked(c.world), !c.bought);
        EXPECT_EQ(store->GetInt(game::PlayerDataPersistant::WorldLockKey(c.world), 1), c.bought ? 0 : 1);
        EXPECT_EQ(Card(c.world)->ShowsUnlocked(), c.bought);
        EXPECT_EQ(ReadText("coinsText"), std::to_string(left));
        EXPECT_EQ(MessageShown(), c.message);
        EXPECT_EQ(pages->CurrentPage(), UIPages::Map) << "buying is not playing";
        // The refusal message must be gone before the next case presses a card beneath it.
        pages->ClosePopups();
        Frames(1);
        if (!c.bought) continue;
        // The second press plays the world.
        ASSERT_TRUE(Click(button));
        EXPECT_EQ(pages->CurrentPage(), UIPages::Garage);
        EXPECT_EQ(UIWorldItem::getLevels, c.world);
        EXPECT_FALSE(UIWorldItem::levelfive);
    }
}

TEST_F(MapPageTest, TheCardNotOutYetCannotBePressedNorOpenedByAnyLevel) {
    UIWorldItem* soon = Card(3);
    EXPECT_TRUE(soon->ComingSoon());
    EXPECT_EQ(soon->worldTitle->GetText(), "Coming Soon!");
    EXPECT_EQ(soon->priceText->GetText(), "$$");
    EXPECT_FALSE(soon->playBuyBtn->IsInteractable());
    EXPECT_FALSE(soon->infoText->gameObject()->ActiveInHierarchy());
    EXPECT_FALSE(soon->starLevelText->gameObject()->ActiveInHierarchy());
    EXPECT_EQ(soon->worldIcon->GetSprite(), Map()->defaultSprite);

    // More than twice the 999999 the fixture asks for this world, so a lack of coins cannot be
    // what stops the purchase.
    Profile().SetCoins(2000000);
    // The result is left unchecked: whether or not the press lands, coins, lock, page and message
    // must stay as they were.
    Click("WorldPlayBtn3");
    Frames(1);
    EXPECT_EQ(Profile().Coins(), 2000000);
    EXPECT_TRUE(Locked(3));
    EXPECT_EQ(pages->CurrentPage(), UIPages::Map);
    EXPECT_EQ(MessageShown(), "");

    // Level 30 reaches the level it names, but there is no world to play yet.
    Profile().SetRank(30);
    pages->ShowPage(UIPages::Map);
    EXPECT_TRUE(Locked(3));
    EXPECT_FALSE(soon->ShowsUnlocked());
    // World 2 needs level 5 and opens in this same showing, which proves that the level check did
    // run and passed over world 3.
    EXPECT_FALSE(Locked(2));
}

TEST_F(MapPageTest, TheKeysWalkTheCardsTheChosenOneGrowsAndGlidesIntoView) {
    engine::ui::ScrollRect* scroll = Map()->scrollView.get();
    ASSERT_TRUE(scroll->Horizontal());
    EXPECT_FALSE(scroll->Vertical());
    Profile().SetRank(5);  // three playable cards, then the one not out yet
    pages->ShowPage(UIPages::Map);
    Select("WorldPlayBtn0");
    // Half a second at 60 frames a second, enough for the card to settle at 1.3 times its size.
    Frames(30);
    EXPECT_NEAR(Card(0)->transform()->LocalScale().x, 1.3f, 0.01f);
    EXPECT_NEAR(Card(1)->transform()->LocalScale().x, 1.0f, 0.01f);
    EXPECT_FLOAT_EQ(scroll->HorizontalNormalizedPosition(), 0);

    // Each press runs two frames, so the second one starts from card 1 and lands on card 2.
    Key(engine::KeyCode::RightArrow);
    Key(engine::KeyCode::RightArrow);
    // The selection has moved by the end of the key presses, while the row and the sizes need the
    // 40 frames that follow.
    EXPECT_EQ(Selected(), "WorldPlayBtn2");
    Frames(40);
    EXPECT_NEAR(Card(2)->transform()->LocalScale().x, 1.3f, 0.01f);
    EXPECT_NEAR(Card(0)->transform()->LocalScale().x, 1.0f, 0.01f);
    EXPECT_GT(scroll->HorizontalNormalizedPosition(), 0.5f) << "the row moved to show the chosen card";
    auto* view = scroll->gameObject()->GetComponent<engine::ui::RectTransform>();
    // Only the centre of the card has to be inside the view; its edges may still be cut off.
    EXPECT_TRUE(
        view->ScreenRect().Contains(Card(2)->GetComponent<engine::ui::RectTransform>()->ScreenCenter()));
    EXPECT_NEAR(Card(3)->transform()->LocalScale().x, 1.0f, 0.01f) << "the card not out yet never grows";

    // Enter plays the chosen world; Left walks back.
    Key(engine::KeyCode::LeftArrow);
    EXPECT_EQ(Selected(), "WorldPlayBtn1");
    // World 1 is open at level 5, so Enter leads to the garage and not to a purchase.
    Key(engine::KeyCode::Return);
    EXPECT_EQ(pages->CurrentPage(), UIPages::Garage);
}

TEST_F(MapPageTest, TheCardUnderThePointerGrowsUnlessAMessageCoversItOrTheKeysChoseAnother) {
    auto scale = [&](int i) { return Card(i)->transform()->LocalScale().x; };
    // The pointer stays over card 1 to the end of the test, so each later change of size comes
    // from the message or the keys, not from the pointer leaving.
    input->PushPointerMove(engine::kMousePointerId,
                           Card(1)->GetComponent<engine::ui::RectTransform>()->ScreenCenter());
    Frames(30);
    EXPECT_NEAR(scale(1), 1.3f, 0.01f);
    EXPECT_NEAR(scale(0), 1.0f, 0.01f);
    pages->popupsMan->ShowMessage("a message");
    Frames(30);
    EXPECT_NEAR(scale(1), 1.0f, 0.01f);
    // With the keys on another card, that one alone is highlighted.
    pages->ClosePopups();
    Select("WorldPlayBtn0");
    Frames(30);
    EXPECT_NEAR(scale(0), 1.3f, 0.01f);
    EXPECT_NEAR(scale(1), 1.0f, 0.01f);
}

TEST_F(MapPageTest, OverTheMessageTheKeysStayOnTheMessage) {
    Select("WorldPlayBtn1");
    Key(engine::KeyCode::Return);  // 1000 coins do not buy it
    ASSERT_EQ(MessageShown(), "Not enough coins!");
    for (engine::KeyCode k :
         {engine::KeyCode::RightArrow, engine::KeyCode::LeftArrow, engine::KeyCode::DownArrow}) {
        Key(k);
        // Searching from position 0 backwards matches only at the start of the name, so npos means
        // the selection is not a card's button; no selection at all passes too.
        EXPECT_EQ(Selected().rfind("WorldPlayBtn", 0), std::string::npos)
            << "a card under the message: " << Selected();
    }
    Key(engine::KeyCode::Escape);
    EXPECT_EQ(MessageShown(), "");
    EXPECT_TRUE(Locked(1));
}

TEST_F(MapPageTest, BackOnTheMapTheWorldPlayedLastIsInView) {
    engine::ui::ScrollRect* scroll = Map()->scrollView.get();
    // With no world chosen before, the row rests at its start.
    EXPECT_FLOAT_EQ(scroll->HorizontalNormalizedPosition(), 0);
    Profile().SetRank(5);
    pages->ShowPage(UIPages::Map);
    ASSERT_TRUE(Click("WorldPlayBtn2"));
    ASSERT_EQ(pages->CurrentPage(), UIPages::Garage);
    // Pushes the row back to its start, so that the position near 1 at the end comes from
    // returning to the map and is not left over from the earlier showing.
    scroll->SetHorizontalNormalizedPosition(0);
    pages->OnClickBackBtn();
    Frames(40);
    auto* view = scroll->gameObject()->GetComponent<engine::ui::RectTransform>();
    const engine::Vec2 at = Card(2)->GetComponent<engine::ui::RectTransform>()->ScreenCenter();
    // Toward the middle as far as the row allows: with four cards, to its end.
    EXPECT_NEAR(scroll->HorizontalNormalizedPosition(), 1, 0.01f);
    EXPECT_TRUE(view->ScreenRect().Contains(at));
}

TEST_F(MapPageTest, TheRowFollowsTheWheelAndADrag) {
    engine::ui::ScrollRect* scroll = Map()->scrollView.get();
    auto* view = scroll->gameObject()->GetComponent<engine::ui::RectTransform>();
    const engine::Vec2 c = view->ScreenCenter();
    // The wheel event carries an amount and no place, so the pointer has to be over the row first.
    input->PushPointerMove(engine::kMousePointerId, c);
    engine::InputEvent wheel;
    wheel.type = engine::InputEvent::Type::Scroll;
    // One step on the vertical axis, though the row is horizontal: an ordinary wheel has to turn
    // it sideways.
    wheel.position = {0, 1};
    input->Push(wheel);
    Frames(2);
    // Kept as the mark for the drag, which has to go further than the wheel did.
    const float wheeled = scroll->HorizontalNormalizedPosition();
    EXPECT_GT(wheeled, 0) << "the wheel over the row turns it";

    engine::ui::DragScreen(c, {c.x - 150, c.y});
    Frames(30);
    EXPECT_GT(scroll->HorizontalNormalizedPosition(), wheeled)
        << "dragging a card to the left shows the worlds on the right";
}

TEST_F(MapPageTest, APortraitScreenStacksBiggerCardsThatScrollUpAndDown) {
    // The pages were built before this change of size, so the map has to rearrange itself while
    // running; the frames give it time for that.
    engine::Screen::SetSize(720, 1280);
    Frames(3);
    game::MapPage* map = Map();
    ASSERT_TRUE(map->Portrait());
    EXPECT_TRUE(map->scrollView->Vertical());
    EXPECT_FALSE(map->scrollView->Horizontal());
    auto at = [&](int i) { return Card(i)->GetComponent<engine::ui::RectTransform>()->ScreenCenter(); };
    EXPECT_NEAR(at(1).y, at(0).y, 1) << "two cards side by side";
    EXPECT_GT(at(1).x, at(0).x);
    // Screen y grows upwards, so the lower card has the smaller y.
    EXPECT_LT(at(2).y, at(0).y) << "the third below the first";
    EXPECT_NEAR(at(2).x, at(0).x, 1);
    const engine::Rect r0 = Card(0)->GetComponent<engine::ui::RectTransform>()->ScreenRect();
    const engine::Rect r1 = Card(1)->GetComponent<engine::ui::RectTransform>()->ScreenRect();
    EXPECT_LT(r0.x + r0.width, r1.x) << "resting cards do not overlap";
    // The limit is 216 of the 720 pixels.
    EXPECT_GT(r0.width, 720 * 0.3f) << "a card takes a good share of a phone's width";

    // The keys walk the grid: down from the first card is the third.
    Profile().SetRank(5);
    // Showing the map at level 5 opens worlds 1 and 2, so the first three cards can be played
    // before the keys start walking.
    pages->ShowPage(UIPages::Map);
    Select("WorldPlayBtn0");
    Key(engine::KeyCode::DownArrow);
    EXPECT_EQ(Selected(), "WorldPlayBtn2");
}

}  // namespace
