// A world bought on the map is the world raced: the game's own pages on the real race controller, from
// the day's bonus over the map to the road of the bought world.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/GameApp.h"
#include "app/Options.h"
#include "engine/app/Engine.h"
#include "engine/ui/UiTesting.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/race/GamePlay.h"
#include "game/screens/UIManager.h"
#include "game/track/GameCore.h"

namespace {

using engine::ui::Click;

TEST(MapRace, AWorldBoughtOnTheMapIsTheWorldOfTheNextRace) {
    app::Options o;
    o.headless = true;
    o.withPages = true;
    o.seed = 5;
    const auto dir = std::filesystem::path(LANESHIFT_TEST_BINARY_DIR) / "data" / "map-race";
    std::filesystem::remove_all(dir);
    o.dataDir = dir.string();
    app::GameApp game(o);
    ASSERT_TRUE(game.Boot());
    auto seconds = [&](float s) {
        for (int i = 0; i < static_cast<int>(s * 60); ++i) game.GetEngine()->Frame();
    };
    seconds(0.2f);
    game::UIManager* pages = game::UIManager::ExistingInstance();
    ASSERT_NE(pages, nullptr);
    ASSERT_TRUE(Click("DailyCollectBtn"));

    auto& profile = game::PlayerDataPersistant::Instance();
    profile.SetCoins(5000);  // the price of the second world
    ASSERT_TRUE(Click("WorldPlayBtn1"));
    EXPECT_EQ(profile.Coins(), 0);
    EXPECT_EQ(pages->CurrentPage(), game::UIPages::Map);
    ASSERT_TRUE(Click("WorldPlayBtn1"));
    EXPECT_EQ(pages->CurrentPage(), game::UIPages::Garage);
    ASSERT_NE(game::GameCore::ExistingInstance(), nullptr);
    EXPECT_EQ(game::GameCore::ExistingInstance()->CurrentWorld(), 1);

    ASSERT_TRUE(Click("GaragePlayBtn"));
    ASSERT_TRUE(Click("BoosterPlayBtn"));
    seconds(1);
    EXPECT_EQ(pages->CurrentPage(), game::UIPages::InGame);
    EXPECT_NE(engine::GameObject::Find("THISISWORLD1"), nullptr) << "the bought world's road is laid";
    EXPECT_EQ(engine::GameObject::Find("THISISWORLD0"), nullptr) << "the first world is gone";
}

// A profile that cannot be written is told over the map at start; the map's own first frame leaves the
// message open, and the day's bonus waits until it is read.
TEST(MapRace, TheMessageAtStartStaysOpenAndTheDailyBonusWaitsForIt) {
    app::Options o;
    o.headless = true;
    o.withPages = true;
    o.dataDir = "/dev/null/laneshift-map-test";
    app::GameApp game(o);
    ASSERT_TRUE(game.Boot());
    for (int i = 0; i < 30; ++i) game.GetEngine()->Frame();
    game::UIManager* pages = game::UIManager::ExistingInstance();
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->CurrentPage(), game::UIPages::Map);
    EXPECT_NE(engine::ui::ReadText("MessageText").find("Progress will not be saved"), std::string::npos);
    ASSERT_TRUE(Click("MessageOkBtn"));
    for (int i = 0; i < 3; ++i) game.GetEngine()->Frame();
    EXPECT_EQ(pages->CurrentPage(), game::UIPages::DailyBonus);
}

}  // namespace
