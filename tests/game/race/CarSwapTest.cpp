#include <gtest/gtest.h>

#include "tests/game/race/RaceFixture.h"

namespace racefixture {
namespace {

TEST_F(RaceTest, ASwapDuringTheClockKeepsShieldMagnetAndNitro) {
    const engine::Ref<engine::GameObject> bare(car);
    game::PlayerDynamics* old = Drive();
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(gp->player.get(), old);
    EXPECT_FALSE(bare) << "the bare car made way";
    StartClock();
    const game::BonusData shield{game::PoolObjectType::BonusShield, 0};
    const game::BonusData magnet{game::PoolObjectType::BonusMagnet, 0};
    engine::BroadcastMessage(level, game::msg::OnBonusCollected, engine::MessageArg::Of(shield));
    engine::BroadcastMessage(level, game::msg::OnBonusCollected, engine::MessageArg::Of(magnet));
    gp->ActivateNitro();
    ASSERT_TRUE(old->NitroActive());
    ASSERT_FALSE(old->ShieldOn()) << "the burn suspends the shield";
    const engine::Ref<engine::GameObject> oldGo(old->gameObject());
    log.clear();

    engine::GameObject* next = MakeDrivenCar();
    next->SetName("Next");
    gp->ChangePlayerCar(next, engine::Vec3::Zero());
    game::PlayerDynamics* now = gp->player.get();
    ASSERT_EQ(now->gameObject(), next);
    EXPECT_TRUE(next->CompareTag(game::tags::Player));
    EXPECT_EQ(next->Name(), "Player");
    EXPECT_TRUE(now->ShieldOn());
    EXPECT_TRUE(now->_stateInNitro) << "the new car asks for the burn on its first frame";
    const auto got = At("new");
    EXPECT_NE(std::find(got.begin(), got.end(), "OnChangePlayerEffect"), got.end());
    EXPECT_NE(std::find(got.begin(), got.end(), "ActivateMagnetFx(true)"), got.end());
    Frames(1);
    EXPECT_FALSE(oldGo) << "the old car is destroyed";
}

TEST_F(RaceTest, ASwapAfterTheTimeOutCarriesTheEndOfTheRun) {
    game::PlayerDynamics* old = Drive();
    ASSERT_NE(old, nullptr);
    old->SetPlayerIsStopping(true);
    gp->ChangePlayerCar(MakeDrivenCar(), engine::Vec3::Zero());
    game::PlayerDynamics* now = gp->player.get();
    EXPECT_TRUE(now->PlayerIsStopping());
    EXPECT_FALSE(now->PlayerIsDead());

    now->OnDead();
    gp->ChangePlayerCar(MakeDrivenCar(), engine::Vec3::Zero());
    EXPECT_TRUE(gp->player->PlayerIsDead());
}

TEST_F(RaceTest, APickupTouchedByADeadCarDoesNothing) {
    game::PlayerDynamics* driven = Drive();
    ASSERT_NE(driven, nullptr);
    driven->OnDead();
    const game::BonusData coin{game::PoolObjectType::BonusCoin, 5};
    engine::BroadcastMessage(level, game::msg::OnBonusCollected, engine::MessageArg::Of(coin));
    EXPECT_EQ(gp->CoinsCollected(), 0);
}

}  // namespace
}  // namespace racefixture
