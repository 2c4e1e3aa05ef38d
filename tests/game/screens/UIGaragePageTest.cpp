// The garage and the pre-race page as a player uses them: browsing the cars (buttons, keys, swipe),
// buying a car and finding it bought after a restart, the free car, a car given by the rank list, the
// stat bars, and the pre-race page's mission and booster rows.
#include <gtest/gtest.h>

#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/progression/BoosterManager.h"
#include "game/progression/GarageTables.h"
#include "game/progression/MissionMan.h"
#include "game/screens/CarSwipeArea.h"
#include "game/screens/GarageCarPowerData.h"
#include "game/screens/UIGaragePage.h"
#include "tests/game/screens/ScreensFixture.h"

namespace {

using engine::ui::Click;
using engine::ui::ReadText;
using game::UIPages;
using screenstest::ScreensTest;

// Browses, buys and shows cars in the garage, then checks the stat bars, the swipe rule and the
// pre-race page's rows. GarageTest opens the garage and keeps a pointer to its page; tests act
// through clicks, keys or direct calls and compare the screen, the profile and the store, which
// have to agree. Car positions count from 0, while thumbnails and car ids count from 1: position 1
// is Car_2, GarageThumb2 and the store key "cars1". Tests that need no open garage use ScreensTest
// or no fixture at all.
class GarageTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        pages->ShowPage(UIPages::Garage);
        // Lets the page run its first frames, in which it writes its "cars" keys, before a test
        // looks at the page or the store.
        Frames(2);
        garage = game::UIGaragePage::instance.get();
        ASSERT_NE(garage, nullptr);
    }
    void TearDown() override {
        // The page is reached through a static pointer, cleared here before the base fixture takes
        // the screens down.
        game::UIGaragePage::instance = nullptr;
        ScreensTest::TearDown();
    }
    // Selects by position, counted from 0, and runs a frame so that the texts and buttons are read
    // after the page has had its update.
    void GoTo(int position) {
        garage->SelectCar(position);
        Frames(1);
    }
    game::UIGaragePage* garage = nullptr;
};

TEST_F(GarageTest, BuyingACarTakesItsPriceOnceGivesItsMaximaAndSurvivesARestart) {
    Profile().SetCoins(50000);
    // Four different values, in the order acceleration, top speed, resistance, nitro, so a swapped
    // pair would show up in the checks on the reloaded car.
    garage->maxLevels[1] = {9, 10, 8, 6};
    ASSERT_TRUE(Click("GarageNextBtn"));
    EXPECT_EQ(ReadText("carTitleTxt"), "Scorpio");
    EXPECT_EQ(ReadText("priceTxt"), "45000");
    EXPECT_TRUE(Shown("GarageBuyBtn"));
    EXPECT_FALSE(Shown("GaragePlayBtn"));

    // The image is looked up once and read again after the purchase, which shows that the same
    // thumbnail changes its tint.
    auto* thumb = engine::ui::FindImage("GarageThumbPic2");
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(thumb->GetColor(), game::UIGaragePage::kForSaleTint);
    ASSERT_TRUE(Click("GarageBuyBtn"));
    EXPECT_EQ(thumb->GetColor(), engine::Color::White());
    // 50000 less the price of 45000.
    EXPECT_EQ(Profile().Coins(), 5000);
    EXPECT_TRUE(Shown("GaragePlayBtn"));
    EXPECT_TRUE(Shown("GarageOwned"));
    EXPECT_FALSE(Shown("GarageBuyBtn"));
    EXPECT_EQ(ReadText("coinsText"), "5000");
    // A second purchase of the same car takes nothing.
    EXPECT_FALSE(garage->OnClickBuy());
    EXPECT_EQ(Profile().Coins(), 5000);

    // A new run of the game reads the purchase back.
    game::PlayerDataPersistant::ResetInstance();
    auto& again = game::PlayerDataPersistant::Instance();
    // The fresh profile has no store of its own choosing: it must be given the test's store before
    // Load, or the purchase could not be read back from it.
    again.UseStore(store.get());
    again.Load();
    EXPECT_EQ(again.Coins(), 5000);
    const game::PlayerData& car = again.GetPlayerData(game::CarId::Car_2);
    EXPECT_TRUE(car.owned);
    EXPECT_EQ(car.acceleration, 9);
    EXPECT_EQ(car.maxSpeed, 10);
    EXPECT_EQ(car.resistance, 8);
    EXPECT_EQ(car.nitroSpeed, 6);
    EXPECT_EQ(store->GetInt("cars1"), 1);
    // The page was not rebuilt, yet it must still report the car as owned after the profile behind
    // it was replaced.
    EXPECT_TRUE(garage->IsOwned(1));
}

TEST_F(GarageTest, ACarThePlayerCannotPayForIsRefusedWithAMessage) {
    // One coin below the price of 45000, the closest amount that must be refused.
    Profile().SetCoins(44999);
    GoTo(1);
    ASSERT_TRUE(Click("GarageBuyBtn"));
    EXPECT_TRUE(Shown("MessagePopup"));
    EXPECT_EQ(ReadText("MessageText"), "Not enough coins!");
    EXPECT_EQ(Profile().Coins(), 44999);
    EXPECT_FALSE(Profile().GetPlayerData(game::CarId::Car_2).owned);
    // The default of -1 tells a key that was written as 0 from one that was never written.
    EXPECT_EQ(store->GetInt("cars1", -1), 0);
    EXPECT_TRUE(Shown("GarageBuyBtn"));
    // Play is not offered for a car that is not the player's, and does nothing if asked.
    EXPECT_FALSE(garage->OnClickPlay());
    EXPECT_EQ(pages->CurrentPage(), UIPages::Garage);
}

TEST_F(GarageTest, TheFreeCarAndACarGivenByTheRankListAreOwnedWithoutABoughtKey) {
    // The garage's first frame wrote 0 under every "cars" key; the free car is owned all the same.
    EXPECT_EQ(store->GetInt("cars0", -1), 0);
    GoTo(0);
    EXPECT_TRUE(Shown("GaragePlayBtn"));
    EXPECT_TRUE(Shown("GarageOwned"));
    EXPECT_FALSE(Shown("GarageBuyBtn"));
    EXPECT_TRUE(Profile().GetPlayerData(game::CarId::Car_1).owned);

    // A rank prize marks the profile's record only: showing the car keeps it owned and records it.
    Profile().GetPlayerData(game::CarId::Car_3).BuyCar();
    GoTo(2);
    EXPECT_TRUE(Shown("GaragePlayBtn"));
    EXPECT_TRUE(Profile().GetPlayerData(game::CarId::Car_3).owned);
    // Position 2 is Car_3; BuyCar alone marked the record, and showing the car wrote this key.
    EXPECT_EQ(store->GetInt("cars2"), 1);
}

TEST_F(GarageTest, BrowsingGoesRoundTheEndsWithTheButtonsTheKeysAndASwipe) {
    const int last = garage->CarCount() - 1;
    ASSERT_EQ(last, game::garage::kCarCount - 1);
    struct Case {
        int from;
        const char* button;
        int expected;
    };
    // The first two cases step over either end of the list, the third is an ordinary step from 3
    // to 4.
    const Case cases[] = {{last, "GarageNextBtn", 0}, {0, "GaragePrevBtn", last}, {3, "GarageNextBtn", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        GoTo(c.from);
        ASSERT_TRUE(Click(c.button));
        EXPECT_EQ(garage->CurrCarID(), c.expected);
        EXPECT_EQ(ReadText("carTitleTxt"), game::UIGaragePage::CarName(c.expected));
    }

    // With the keys' focus on the turntable, left and right browse instead of moving the focus.
    auto* events = engine::ui::EventSystem::Current();
    auto* area = engine::ui::FindUiObject("GarageCarArea")->GetComponent<game::CarSwipeArea>();
    // The focus is set on the turntable itself, since the same arrow keys move the focus when it
    // is on a thumbnail, as shown further down.
    events->SetSelected(area);
    GoTo(last);
    Key(engine::KeyCode::RightArrow);
    EXPECT_EQ(garage->CurrCarID(), 0);
    Key(engine::KeyCode::LeftArrow);
    EXPECT_EQ(garage->CurrCarID(), last);
    // Both presses changed the car, and the focus must not have moved along with it.
    EXPECT_EQ(events->Selected(), area);

    // Walking the focus along the thumbnails shows each car it reaches.
    events->SetSelected(engine::ui::FindButton("GarageThumb3"));
    Frames(1);
    // GarageThumb3 carries the car at position 2; no click is needed, the focus alone selects it.
    EXPECT_EQ(garage->CurrCarID(), 2);
    Key(engine::KeyCode::RightArrow);
    EXPECT_EQ(events->Selected(), engine::ui::FindButton("GarageThumb4"));
    EXPECT_EQ(garage->CurrCarID(), 3);
    EXPECT_EQ(ReadText("carTitleTxt"), "Boga Poga");

    // A finger drawn to the left across the car shows the next one.
    GoTo(last);
    const engine::Vec2 centre = area->gameObject()->GetComponent<engine::ui::RectTransform>()->ScreenCenter();
    // Travels 300 to the left, from 150 right of the centre to 150 left of it. From the last car,
    // the next one is position 0.
    engine::ui::DragScreen(centre + engine::Vec2{150, 0}, centre - engine::Vec2{150, 0});
    Frames(1);
    EXPECT_EQ(garage->CurrCarID(), 0);
    // The count stays at one although the arrow keys browsed through this same area before: only
    // the drag counts as a swipe.
    EXPECT_EQ(area->Swipes(), 1);
}

TEST_F(GarageTest, AThumbnailChoosesItsCarAndTheBarsShowTheCarsTable) {
    ASSERT_TRUE(Click("GarageThumb5"));
    EXPECT_EQ(garage->CurrCarID(), 4);
    // Fatal, because the loop below indexes four bars.
    ASSERT_EQ(garage->barData.size(), 4u);
    const game::garage::CarDefaults& c = game::garage::kCars[4];
    // The bars follow this order, and a level is shown as tenths of a full bar: level 9 would fill
    // 0.9.
    const int expected[4] = {c.acceleration, c.maxSpeed, c.resistance, c.nitroSpeed};
    for (size_t k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(garage->barData[k]->Progress(), expected[k] / 10.0f);
}

TEST_F(ScreensTest, AStatBarFillsToTheLevelOverTenWithinEmptyAndFull) {
    engine::GameObject* go = engine::GameObject::Create("Bar");
    auto* bar = go->AddComponent<game::GarageCarPowerData>();
    bar->barImg = go->AddComponent<engine::ui::Image>();
    // Levels outside 0 to 10 are held at the ends: 13 fills the bar to 1 and -2 leaves it at 0.
    const std::pair<int, float> cases[] = {{0, 0}, {4, 0.4f}, {10, 1}, {13, 1}, {-2, 0}};
    for (const auto& [value, fill] : cases) {
        bar->SetProgress(value);
        EXPECT_FLOAT_EQ(bar->Progress(), fill) << value;
    }
    engine::Object::DestroyImmediate(go);
}

TEST(CarSwipeArea, OnlyALongMostlySidewaysTravelIsASwipe) {
    game::CarSwipeArea area;
    struct Case {
        float dx, dy;
        int expected;
    };
    // The result is 1 for the next car, -1 for the previous one and 0 for no swipe. With a width
    // of 1280, a travel of -40 is too short, and 150 across with 300 down is more upright than
    // sideways.
    const Case cases[] = {{-200, 10, 1}, {200, -30, -1}, {-40, 0, 0}, {150, 300, 0}, {0, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(area.SwipeDirection(c.dx, c.dy, 1280), c.expected) << c.dx << "," << c.dy;
}

// ---- the pre-race page ----

TEST_F(ScreensTest, ThePreRacePageShowsTheMissionDrawnForTheComingRace) {
    auto* missions = engine::GameObject::Create("MissionMan")->AddComponent<game::MissionMan>();
    for (int round = 0; round < 3; ++round) {
        // Going back to the garage first makes every round a new opening of the pre-race page.
        pages->ShowPage(UIPages::Garage);
        pages->ShowPage(UIPages::BuyBooster);
        Frames(1);
        const game::GameMission* m = missions->CurrentMission();
        ASSERT_NE(m, nullptr);
        // The expected text is built from the current mission, because the test does not fix which
        // one is drawn.
        EXPECT_EQ(ReadText("missionDesc"), m->prefixString + " " + std::to_string(m->targetState) + " " +
                                               game::MissionMan::GetPostFix(static_cast<int>(m->type)));
        EXPECT_EQ(ReadText("rewardDesc"), "Reward Coins: " + std::to_string(m->reward));
    }
}

TEST_F(ScreensTest, ABoosterRowBuysItsBoosterOnceEquipsItSavesAndRefusesWhatCannotBePaid) {
    // Set before the page opens, so the rows show known prices. The index is the row number: row 0
    // costs 300, row 1 costs 250 and row 3 costs 500.
    game::GameSetup::Instance()->boostersPrices = {300, 250, 200, 500, 400};
    game::BoosterManager* boosters = game::BoosterManager::Instance();
    ASSERT_NE(boosters, nullptr);
    boosters->Load();
    Profile().SetCoins(1000);
    pages->ShowPage(UIPages::Garage);
    pages->ShowPage(UIPages::BuyBooster);
    Frames(2);
    EXPECT_EQ(ReadText("BoosterTitle0"), "Nitro Boost");
    EXPECT_EQ(ReadText("BoosterPrice3"), "500");

    ASSERT_TRUE(Click("BoosterBuy0"));
    // 1000 less 300 for row 0; the store and the top bar must show the same 700 below.
    EXPECT_EQ(Profile().Coins(), 700);
    EXPECT_TRUE(boosters->IsEquipped(game::BoosterType::Nitro));
    EXPECT_TRUE(Shown("BoosterEquipped0"));
    EXPECT_FALSE(Shown("BoosterBuy0"));
    EXPECT_EQ(store->GetInt(game::BoosterManager::EquippedKey(game::BoosterType::Nitro)), 1);
    EXPECT_EQ(store->GetInt("coins"), 700);
    EXPECT_EQ(ReadText("coinsText"), "700");

    // Less than the 250 that row 1 costs, so the purchase must leave the coins, the booster and
    // its Buy button as they were.
    Profile().SetCoins(100);
    ASSERT_TRUE(Click("BoosterBuy1"));
    EXPECT_TRUE(Shown("MessagePopup"));
    EXPECT_EQ(ReadText("MessageText"), "Not enough coins!");
    EXPECT_EQ(Profile().Coins(), 100);
    EXPECT_FALSE(boosters->IsEquipped(game::BoosterType::Shield));
    EXPECT_TRUE(Shown("BoosterBuy1"));
}

}  // namespace
