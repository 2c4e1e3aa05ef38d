// The garage in the whole game: the turntable takes the main camera and gives it back, the car bought
// and chosen there is the one the race puts on the road, and the one-way/two-way choice appears only
// for the world that leaves it to the player.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/GameApp.h"
#include "app/Options.h"
#include "engine/app/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiTesting.h"
#include "game/car/PlayerDynamics.h"
#include "game/core/FiniteStateMachine.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/race/GamePlay.h"
#include "game/screens/UIGaragePage.h"
#include "game/screens/UIManager.h"
#include "game/track/GameCore.h"
#include "support/HeadlessGame.h"

namespace {

using engine::ui::Click;

// Drives the complete headless game through its buttons and checks what the garage changes outside
// its own page: the main camera, the car that is raced and the traffic direction held by the core.
// The fixture boots with a fixed seed and with pages on, and time moves only when a test runs
// frames. A booted profile opens with the daily bonus, so both tests collect it before they go
// anywhere else.
class GarageRace : public ::testing::Test {
protected:
    void SetUp() override {
        app::Options o = testsupport::HeadlessGameOptions("garage-race", 5, true);
        game = std::make_unique<app::GameApp>(o);
        ASSERT_TRUE(game->Boot());
        Seconds(0.2f);
        pages = game::UIManager::ExistingInstance();
        ASSERT_NE(pages, nullptr);
    }
    // Counts sixty frames to a second and drops any fraction, so 0.1 gives 6 frames.
    void Seconds(float s) {
        for (int i = 0; i < static_cast<int>(s * 60); ++i) game->GetEngine()->Frame();
    }
    // The search includes hidden objects, and the hierarchy then decides; a panel that is missing
    // and one that is switched off both read as not shown.
    bool Shown(const char* name) {
        engine::GameObject* go = engine::ui::FindUiObject(name, true);
        return go && go->ActiveInHierarchy();
    }
    std::unique_ptr<app::GameApp> game;
    game::UIManager* pages = nullptr;
};

TEST_F(GarageRace, TheCarBoughtAndChosenIsRacedAndTheCameraComesBackFromTheStage) {
    engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    auto* fsm = cam->gameObject()->GetComponent<game::FiniteStateMachine>();
    ASSERT_NE(fsm, nullptr);
    // Taken before the garage opens, as the position the camera has to return to.
    const engine::Vec3 before = cam->transform()->Position();

    // A fresh profile finds the day's bonus over the map.
    ASSERT_TRUE(Click("DailyCollectBtn"));
    ASSERT_TRUE(Click("WorldPlayBtn0"));
    Seconds(0.1f);
    game::UIGaragePage* garage = game::UIGaragePage::instance.get();
    ASSERT_NE(garage, nullptr);
    EXPECT_FALSE(fsm->Enabled()) << "the camera stops following the road";
    EXPECT_LT(cam->transform()->Position().x, -1000) << "it looks at the stage, away from the road";
    EXPECT_FALSE(Shown("askUserPanel")) << "the first world's traffic runs one way";

    // Pays for the second car, which one press of Next brings up; the race must then use Car_2.
    game::PlayerDataPersistant::Instance().SetCoins(50000);
    ASSERT_TRUE(Click("GarageNextBtn"));
    ASSERT_TRUE(Click("GarageBuyBtn"));
    ASSERT_TRUE(Click("GaragePlayBtn"));
    EXPECT_EQ(pages->CurrentPage(), game::UIPages::BuyBooster);
    EXPECT_TRUE(fsm->Enabled());
    EXPECT_NEAR((cam->transform()->Position() - before).Length(), 0, 1) << "back where it was";

    ASSERT_TRUE(Click("BoosterPlayBtn"));
    Seconds(0.5f);
    ASSERT_EQ(pages->CurrentPage(), game::UIPages::InGame);
    engine::GameObject* player = game::GamePlay::ExistingInstance()->PlayerCarObject();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetComponent<game::PlayerDynamics>()->carId, game::CarId::Car_2);
}

TEST_F(GarageRace, OnlyTheWorldThatLeavesTheTrafficToThePlayerAsksForIt) {
    ASSERT_TRUE(Click("DailyCollectBtn"));
    game::GameCore* core = game::GameCore::ExistingInstance();
    ASSERT_NE(core, nullptr);
    // Stays -1 if no world asks the player, which the assertion after the loop turns into a
    // failure.
    int askWorld = -1;
    for (int i = 0; i < game::GameSetup::Instance()->WorldCount(); ++i)
        if (game::GameSetup::Instance()->worldInfo[static_cast<size_t>(i)].trafficDirection ==
            game::GameSetup::TrafficDirection::AskUser)
            askWorld = i;
    ASSERT_GE(askWorld, 0);
    core->SetCurrentWorld(askWorld);
    pages->ShowPage(game::UIPages::Garage);
    Seconds(0.1f);
    EXPECT_TRUE(Shown("askUserPanel"));
    ASSERT_TRUE(Click("TwoWayBtn"));
    EXPECT_EQ(core->AskUserDir(), game::GameSetup::TrafficDirection::TwoWay);
    ASSERT_TRUE(Click("OneWayBtn"));
    EXPECT_EQ(core->AskUserDir(), game::GameSetup::TrafficDirection::OneWay);

    core->SetCurrentWorld(0);
    // Leaves the garage and enters it again, so that the page is shown afresh for world 0 and has
    // to hide the panel it showed before.
    pages->ShowPage(game::UIPages::Map);
    pages->ShowPage(game::UIPages::Garage);
    Seconds(0.1f);
    EXPECT_FALSE(Shown("askUserPanel"));
}

}  // namespace
