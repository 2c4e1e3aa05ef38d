/*
 * Drives pickups through their life on the road: riding forward, bobbing, being pulled in by the
 * magnet, being collected and slowing down after the race. A test takes a pickup from the pool
 * through Place, steps whole frames of 0.02 s and then reads its position, flags and pool counts.
 * The race object switches the magnet and the race state, while collectLog records what was
 * reported on touch. Both parameterized suites reuse the same fixture, so their pickups start
 * under the same conditions.
 */
#include <cmath>

#include "RoadFixture.h"
#include "game/core/messages/RoadMessages.h"

namespace roadtest {
namespace {

// Pickups placed by hand in lane `lane` at z, stepped by the spawner's physics step.
class BonusActivityTest : public RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        BuildPools(3);
        MakeSpawner();
        Frames(1);
    }
    // Only z is set by hand; x stays 0 until the ResetBonus message, which carries the lane, moves
    // the pickup to that lane's x. The message goes last, so it finds the final z and bobbing
    // speed. The default speed of 0 leaves the bobbing out for tests that compare positions.
    game::BonusActivity* Place(PoolObjectType kind, int lane, float z, float verticalSpeed = 0) {
        engine::GameObject* go = pool->RequestObject(kind);
        go->transform()->SetPosition({0, 0, z});
        auto* b = go->GetComponent<game::BonusActivity>();
        b->verticalSpeed = verticalSpeed;
        go->SendMessage(game::msg::ResetBonus, lane);
        return b;
    }
    static engine::Vec3 At(game::BonusActivity* b) { return b->transform()->Position(); }
};

TEST_F(BonusActivityTest, APickupRidesForwardAt125KmhInItsLaneAndBobsWithoutBeingPinned) {
    game::BonusActivity* coin = Place(PoolObjectType::BonusCoin, 3, 100, 4);
    const float x = game::SpawnManager::LaneX(3);
    EXPECT_FLOAT_EQ(At(coin).x, x);
    Frames(50);  // 1 s
    // 125 km/h is 34.7 m/s, so after 50 frames z should be about 134.7. The tolerance of 0.8 m is
    // a little more than the 0.69 m covered in one step.
    EXPECT_NEAR(At(coin).z, 100 + 125 / 3.6f, 0.8f) << "the bobbing must not write the first z back";
    EXPECT_FLOAT_EQ(At(coin).x, x);
    float lowest = 1e9f, highest = -1e9f;
    for (int i = 0; i < 100; ++i) {
        Frames(1);
        lowest = std::min(lowest, At(coin).y);
        highest = std::max(highest, At(coin).y);
    }
    // The swing reaches verticalDistance to either side of its centre, hence the factor 2. The 100
    // samples have to cover both turning points for this to hold.
    EXPECT_NEAR(highest - lowest, 2 * coin->verticalDistance, 0.05f);
}

TEST_F(BonusActivityTest, AReusedPickupBobsAboutItsNewPlace) {
    game::BonusActivity* coin = Place(PoolObjectType::BonusCoin, 0, 100, 4);
    Frames(10);
    pool->NotifyDestroyingParent(coin->gameObject(), PoolObjectType::BonusCoin);
    // Both the lane and z differ from the first use, so a bobbing centre kept from then would show
    // as z near 100 or as the x of lane 0.
    coin = Place(PoolObjectType::BonusCoin, 2, 500, 4);
    Frames(5);
    EXPECT_GT(At(coin).z, 500);
    EXPECT_FLOAT_EQ(At(coin).x, game::SpawnManager::LaneX(2));
}

TEST_F(BonusActivityTest, ARoadWorksCoinStandsStill) {
    game::BonusActivity* coin = Place(PoolObjectType::BonusCoinSpecial, 1, 80);
    coin->SetIsInRoadWorks(true);
    Frames(50);
    EXPECT_FLOAT_EQ(At(coin).z, 80);
}

struct MagnetCase {
    const char* name;
    PoolObjectType kind;
    float distance;  // ahead of the player
    bool magnet;
    bool pulled;
};

class MagnetTest : public BonusActivityTest, public ::testing::WithParamInterface<MagnetCase> {};

TEST_P(MagnetTest, OnlyCoinsWithinTheRadiusFlyToThePlayer) {
    const MagnetCase& c = GetParam();
    race.magnet = c.magnet;
    PlacePlayer(0, game::SpawnManager::LaneX(2));
    player->GetComponent<engine::Rigidbody>()->SetVelocity({0, 0, 0});
    game::BonusActivity* b = Place(c.kind, 0, c.distance);
    Frames(16);  // 0.32 s: a caught coin has reached the player
    // An uncaught coin only rides away: from 15 m it gains about 11 m in 0.32 s. A collected coin
    // is already inactive, so its distance no longer matters.
    const float gap = (At(b) - player->transform()->Position()).Length();
    if (c.pulled)
        EXPECT_TRUE(!b->gameObject()->ActiveSelf() || gap < 0.5f)
            << "caught and flown in (collected on arrival)";
    else
        EXPECT_GT(gap, 5.0f);
    // A caught coin may be back in the pool by now, so handing it back must leave this flag set.
    EXPECT_EQ(b->magnetActivated, c.pulled);
}

INSTANTIATE_TEST_SUITE_P(
    Pickups, MagnetTest,
    ::testing::Values(MagnetCase{"CoinNear", PoolObjectType::BonusCoin, 15, true, true},
                      MagnetCase{"SpecialCoinNear", PoolObjectType::BonusCoinSpecial, 15, true, true},
                      MagnetCase{"CoinBeyondRadius", PoolObjectType::BonusCoin, 40, true, false},
                      MagnetCase{"CoinWithoutMagnet", PoolObjectType::BonusCoin, 15, false, false},
                      MagnetCase{"ShieldIgnoresMagnet", PoolObjectType::BonusShield, 15, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The magnet stays on for two frames, just long enough to catch the coin. From then on the coin's
// own flag has to carry the flight, not the state of the race.
TEST_F(BonusActivityTest, ACoinCaughtJustBeforeTheMagnetEndsKeepsFlying) {
    race.magnet = true;
    PlacePlayer(0, game::SpawnManager::LaneX(2));
    game::BonusActivity* coin = Place(PoolObjectType::BonusCoin, 0, 20);
    Frames(2);
    ASSERT_TRUE(coin->magnetActivated);
    race.magnet = false;
    Frames(16);
    EXPECT_FALSE(coin->gameObject()->ActiveSelf()) << "it reached the player and was collected";
    ASSERT_EQ(collectLog->collected.size(), 1u);
}

struct CollectCase {
    const char* name;
    const char* tag;
    PoolObjectType kind;
    int coins;
    PoolObjectType flash;
};

class CollectTest : public BonusActivityTest, public ::testing::WithParamInterface<CollectCase> {};

TEST_P(CollectTest, TouchingAPickupReportsItOnceShowsItsFlashAndHandsItBack) {
    const CollectCase& c = GetParam();
    engine::GameObject* by = player;
    if (std::string(c.tag) != "Player") {
        by = engine::GameObject::Create("Collector");
        by->SetTag(c.tag);
        by->SetLayer(game::layers::Player);
        auto* rb = by->AddComponent<engine::Rigidbody>();
        rb->SetIsKinematic(true);
        by->AddComponent<engine::BoxCollider>()->SetSize({2, 2, 2});
        // Moves the real player out of reach, so that only the tagged collector can touch the
        // pickup.
        PlacePlayer(-500);
    }
    by->transform()->SetPosition({game::SpawnManager::LaneX(1), 0, 3});
    game::BonusActivity* b = Place(c.kind, 1, 3);
    // Without forward speed the pickup stays inside the collector for all three frames, so a
    // repeated report would show up as a second log entry.
    b->bonusSpeed = 0;
    Frames(3);
    ASSERT_EQ(collectLog->collected.size(), 1u);
    EXPECT_EQ(collectLog->collected[0].type, c.kind);
    EXPECT_EQ(collectLog->collected[0].coinsToGain, c.coins);
    EXPECT_FALSE(b->gameObject()->ActiveSelf());
    EXPECT_EQ(pool->UsedCount(c.kind), 0);
    EXPECT_EQ(pool->UsedCount(c.flash), 1);
    EXPECT_EQ(by->transform()->ChildCount(), 1) << "the flash rides with the collector";
}

INSTANTIATE_TEST_SUITE_P(
    Pickups, CollectTest,
    ::testing::Values(CollectCase{"CoinByPlayer", "Player", PoolObjectType::BonusCoin, 5,
                                  PoolObjectType::PickupCoins},
                      CollectCase{"SpecialCoinBySpecialTrigger", "BonusSpecialTrigger",
                                  PoolObjectType::BonusCoinSpecial, 15, PoolObjectType::PickupCoins},
                      CollectCase{"MagnetByPlayer", "Player", PoolObjectType::BonusMagnet, 15,
                                  PoolObjectType::PickupMagnet}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BonusActivityTest, APickupSlowsToAStopWhenTheRaceEnds) {
    game::BonusActivity* coin = Place(PoolObjectType::BonusCoin, 0, 100);
    Frames(5);
    race.state = game::GameplayStates::GameOver;
    // Two seconds to fall from 34.7 m/s to below 1 m/s asks for a mean braking of at least about
    // 17 m/s².
    Frames(100);
    EXPECT_TRUE(coin->activateSlowingDown);
    EXPECT_LT(coin->gameObject()->GetComponent<engine::Rigidbody>()->Velocity().z, 1.0f)
        << "the player stands still: the pickup comes to rest";
}

}  // namespace
}  // namespace roadtest
