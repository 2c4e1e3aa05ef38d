/*
 * Swaps the player's car in the middle of a run and checks what passes to the new one: shield,
 * magnet, a burning nitro, and the stopping or dead state. The fixture's race object owns the
 * swap, while weak references show which objects survive it. Effects riding on the old car must
 * return to their pool first, since they are its children and would be destroyed with it.
 */
#include <gtest/gtest.h>

#include "game/traffic/EffectActivity.h"
#include "game/traffic/ObjectsPool.h"
#include "tests/game/race/RaceFixture.h"

namespace racefixture {
namespace {

TEST_F(RaceTest, ASwapDuringTheClockKeepsShieldMagnetAndNitro) {
    // The reference turns false once its object is destroyed, so it can be tested after the car is
    // gone.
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
    // Drops the messages of the old car's pickups, so that what follows comes from the swap.
    log.clear();

    engine::GameObject* next = MakeDrivenCar();
    // A different name at first, so that "Player" below can only come from the swap.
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
    // The old car is expected to be gone one frame after the swap, not within the call.
    Frames(1);
    EXPECT_FALSE(oldGo) << "the old car is destroyed";
}

TEST_F(RaceTest, ASwapHandsBackTheEffectsRidingOnTheOldCar) {
    game::PlayerDynamics* old = Drive();
    ASSERT_NE(old, nullptr);
    using Kind = game::PoolObjectType;
    game::ObjectsPool* pool = game::ObjectsPool::Instance();
    game::PoolData flashes;
    flashes.objType = Kind::PickupCoins;
    // With a single item the pool has no other flash to hand out, so the last request proves that
    // this very object came back usable.
    flashes.quantity = 1;
    flashes.templates = {std::make_shared<engine::Prefab>("Flash", [](engine::GameObject& go) {
        go.AddComponent<game::EffectActivity>()->effectType = Kind::PickupCoins;
    })};
    pool->poolList.push_back(flashes);
    pool->AddNewItems({});
    // A coin was just taken: its flash rides on the car.
    pool->RequestEffect(old->transform(), {0, 1, 1.7f}, Kind::PickupCoins, true);
    const engine::Ref<engine::GameObject> flash(
        pool->poolsByType[static_cast<size_t>(Kind::PickupCoins)].pool[0].Object());
    ASSERT_EQ(flash->transform()->Parent(), old->transform());

    engine::LogCapture capture;
    gp->ChangePlayerCar(MakeDrivenCar(), engine::Vec3::Zero());
    Frames(1);
    EXPECT_TRUE(flash) << "the flash went back to its pool before the old car was destroyed";
    EXPECT_EQ(pool->UsedCount(Kind::PickupCoins), 0);
    EXPECT_EQ(pool->RequestObject(Kind::PickupCoins), flash.get());
    EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 0);
}

TEST_F(RaceTest, ASwapAfterTheTimeOutCarriesTheEndOfTheRun) {
    game::PlayerDynamics* old = Drive();
    ASSERT_NE(old, nullptr);
    // Stopping and dead are carried over separately: the first swap passes on stopping without
    // making the new car dead.
    old->SetPlayerIsStopping(true);
    gp->ChangePlayerCar(MakeDrivenCar(), engine::Vec3::Zero());
    game::PlayerDynamics* now = gp->player.get();
    EXPECT_TRUE(now->PlayerIsStopping());
    EXPECT_FALSE(now->PlayerIsDead());

    // This car came from a swap itself, so state set after one swap must survive the next.
    now->OnDead();
    gp->ChangePlayerCar(MakeDrivenCar(), engine::Vec3::Zero());
    EXPECT_TRUE(gp->player->PlayerIsDead());
}

TEST_F(RaceTest, APickupTouchedByADeadCarDoesNothing) {
    game::PlayerDynamics* driven = Drive();
    ASSERT_NE(driven, nullptr);
    // The coin is worth 5, so run coins above 0 would mean that the dead car still collects.
    driven->OnDead();
    const game::BonusData coin{game::PoolObjectType::BonusCoin, 5};
    engine::BroadcastMessage(level, game::msg::OnBonusCollected, engine::MessageArg::Of(coin));
    EXPECT_EQ(gp->CoinsCollected(), 0);
}

}  // namespace
}  // namespace racefixture
