/*
 * Checks the pool that lends out road objects and effects by kind. RequestObject activates a copy
 * and marks it used, NotifyDestroyingParent is the way back, and the counts of used copies, pool
 * size and growth show whether the books agree with the objects. Effects take the same copies but
 * return by themselves after a time, or earlier when the car they ride on is released. AddNewItems
 * rebuilds the pools for a world, which takes back whatever was lent out.
 */
#include <set>

#include "RoadFixture.h"

namespace roadtest {
namespace {

using game::ObjectsPool;

class ObjectsPoolTest : public RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        BuildPools(2);
    }
};

// With two copies built, the third request is the one that has to grow the pool. Growth adds one
// copy, so size and growth count end at 3 and 1.
TEST_F(ObjectsPoolTest, RequestsGiveDistinctActiveCopiesAndADryPoolGrowsByOneWithALogLine) {
    engine::LogCapture log;
    std::set<engine::GameObject*> seen;
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* go = pool->RequestObject(PoolObjectType::BonusCoin);
        ASSERT_NE(go, nullptr);
        EXPECT_TRUE(go->ActiveInHierarchy());
        EXPECT_TRUE(seen.insert(go).second) << "a copy still in use was handed out again";
    }
    EXPECT_EQ(pool->PoolSize(PoolObjectType::BonusCoin), 3);
    EXPECT_TRUE(log.Contains("Pool limit exceeded for BonusCoin Increasing size of pool now!"));
    EXPECT_EQ(pool->GrowthCount(), 1);

    // Handed back, a copy is inactive and reused: the pool does not grow again.
    for (engine::GameObject* go : seen) pool->NotifyDestroyingParent(go, PoolObjectType::BonusCoin);
    for (engine::GameObject* go : seen) EXPECT_FALSE(go->ActiveSelf());
    // The set already holds all three copies, so a count of zero would mean that a new object was
    // made although free ones were there.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(seen.count(pool->RequestObject(PoolObjectType::BonusCoin)));
    EXPECT_EQ(pool->GrowthCount(), 1);
    // The maximum is a high-water mark: handing all copies back in between does not lower it.
    EXPECT_EQ(pool->MaxUsed(PoolObjectType::BonusCoin), 3);
}

TEST_F(ObjectsPoolTest, CopiesAreNamedKindCounterTemplateAndLiveUnderTheLevelRoot) {
    engine::GameObject* a = pool->GetUnusedObject(PoolObjectType::TrafficVehicle);
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->ActiveSelf()) << "GetUnusedObject does not activate";
    EXPECT_EQ(a->transform()->Parent(), level->transform());
    std::set<std::string> names;
    for (const auto& e : pool->poolsByType[static_cast<size_t>(PoolObjectType::TrafficVehicle)].pool)
        names.insert(e.Object()->Name());
    // The name is kind, running counter and template index. Two copies of one template therefore
    // differ in the middle number and both end in 0.
    EXPECT_EQ(names, (std::set<std::string>{"TrafficVehicle_0_0", "TrafficVehicle_1_0"}));
}

// The used count goes from 2 to 1 on the first return and stays 1 on the second. The next two
// requests bring it to 3: one takes the free copy, the other makes the pool grow. Counting the
// second return would let one copy go to two users.
TEST_F(ObjectsPoolTest, HandingBackTwiceOrAnUnknownObjectChangesNothing) {
    engine::GameObject* a = pool->RequestObject(PoolObjectType::BonusCoin);
    engine::GameObject* b = pool->RequestObject(PoolObjectType::BonusCoin);
    pool->NotifyDestroyingParent(a, PoolObjectType::BonusCoin);
    pool->NotifyDestroyingParent(a, PoolObjectType::BonusCoin);
    EXPECT_EQ(pool->RequestObject(PoolObjectType::BonusCoin), a) << "the one free copy";
    engine::GameObject* d = pool->RequestObject(PoolObjectType::BonusCoin);
    EXPECT_NE(d, a);
    EXPECT_NE(d, b) << "b is still in use";
    EXPECT_EQ(pool->UsedCount(PoolObjectType::BonusCoin), 3);

    engine::GameObject* stranger = engine::GameObject::Create("Stranger");
    pool->NotifyDestroyingParent(stranger, PoolObjectType::BonusCoin);
    EXPECT_TRUE(stranger->ActiveSelf()) << "an object the pool does not own is left alone";
    EXPECT_EQ(pool->UsedCount(PoolObjectType::BonusCoin), 3);
}

TEST_F(ObjectsPoolTest, AKindWithoutAPoolAnswersNoneAndItsObjectsStayAsTheyAre) {
    // No pool was built for this kind, so callers have to be ready for null; the effect requests
    // below must simply do nothing.
    EXPECT_EQ(pool->RequestObject(PoolObjectType::TankCrack), nullptr);
    pool->RequestEffect(player->transform(), {}, PoolObjectType::TankCrack, false);
    pool->RequestEffectInPoint({}, {}, PoolObjectType::CarExplosion);
    engine::GameObject* loose = engine::GameObject::Create("Loose");
    pool->NotifyDestroyingParent(loose, PoolObjectType::TankCrack);
    EXPECT_TRUE(loose->ActiveSelf());
}

TEST_F(ObjectsPoolTest, AnEffectDestroyedWithTheCarItRodeOnIsNeverHandedOutAgain) {
    // Both smoke copies ride on a car that is then destroyed (a car swap), without being handed back.
    engine::GameObject* car = engine::GameObject::Create("OldCar");
    pool->RequestEffect(car->transform(), {}, PoolObjectType::Smoke, true);
    pool->RequestEffect(car->transform(), {}, PoolObjectType::Smoke, true);
    // The smoke copies are children of the car and die with it, while the pool still holds entries
    // for them. Those entries must be noticed as dead before they are lent out again.
    engine::Object::DestroyImmediate(car);
    Frames(1);
    for (int i = 0; i < 2; ++i) {
        engine::GameObject* fx = pool->GetUnusedObject(PoolObjectType::Smoke);
        ASSERT_TRUE(engine::Alive(fx));
    }
    EXPECT_EQ(pool->PoolSize(PoolObjectType::Smoke), 2) << "the dead copies were replaced in place";
}

TEST_F(ObjectsPoolTest, ReleaseAttachedToHandsBackWhatRidesOnACarBeforeItGoes) {
    engine::GameObject* car = engine::GameObject::Create("Car");
    pool->RequestEffect(car->transform(), {}, PoolObjectType::PickupCoins, true);
    pool->RequestEffect(car->transform(), {}, PoolObjectType::Smoke, true);
    ASSERT_EQ(car->transform()->ChildCount(), 2);
    // Works across kinds, unlike the release of explosions, and also takes the copies off the car.
    // It has to come before the car is destroyed, or the copies would go with it.
    pool->ReleaseAttachedTo(car);
    EXPECT_EQ(car->transform()->ChildCount(), 0);
    EXPECT_EQ(pool->UsedCount(PoolObjectType::PickupCoins), 0);
    EXPECT_EQ(pool->UsedCount(PoolObjectType::Smoke), 0);
}

TEST_F(ObjectsPoolTest, ReleasingExplosionsOfACarTakesOnlyItsExplosionAndSmokeChildren) {
    engine::GameObject* car = engine::GameObject::Create("Car");
    pool->RequestEffect(car->transform(), {}, PoolObjectType::Explosion, true);
    pool->RequestEffect(car->transform(), {}, PoolObjectType::Smoke, true);
    pool->RequestEffect(car->transform(), {}, PoolObjectType::PickupCoins, true);
    pool->RequestEffectInPoint({0, 0, 50}, {}, PoolObjectType::Sparks);
    pool->NotifyDestroyingExplosion(car);
    EXPECT_EQ(car->transform()->ChildCount(), 1) << "the pickup flash is not a hit effect";
    EXPECT_EQ(pool->UsedCount(PoolObjectType::Sparks), 1) << "sparks are not attached and run out alone";
    // Null stands for no particular car, so this call also takes back effects that were placed at
    // a point and ride on nothing.
    pool->NotifyDestroyingExplosion(nullptr);
    EXPECT_EQ(pool->UsedCount(PoolObjectType::Sparks), 0);
}

TEST_F(ObjectsPoolTest, AWorldsOwnPoolsReplaceThePreviousWorldsAndTheBaseCopiesStay) {
    engine::GameObject* coin = pool->RequestObject(PoolObjectType::BonusCoin);
    auto worldTraffic = std::make_shared<engine::Prefab>("WorldTruck", [](engine::GameObject& go) {
        go.AddComponent<game::SpawnableObjectType>()->type = PoolObjectType::TrafficVehicle;
    });
    game::PoolData traffic(true);
    traffic.templates = {Prefab(PoolObjectType::TrafficVehicle), worldTraffic};
    pool->AddNewItems({traffic});
    // Two templates at the default quantity of 3 give 6; the two base copies are not added to
    // them. The coin pool, not named in the new data, keeps its size.
    EXPECT_EQ(pool->PoolSize(PoolObjectType::TrafficVehicle), 6) << "three of each of the world's templates";
    EXPECT_EQ(pool->PoolSize(PoolObjectType::BonusCoin), 2);
    EXPECT_FALSE(coin->ActiveSelf()) << "a rebuild takes every base copy back";
    // Kept as a copy of the references, because the next rebuild replaces the pool's own list. A
    // reference to a destroyed object then tests as false.
    std::vector<engine::Ref<engine::GameObject>> firstWorld = pool->additionalObjects;

    pool->AddNewItems({});
    Frames(1);
    for (const auto& o : firstWorld) EXPECT_FALSE(o) << "the previous world's own copies are destroyed";
    EXPECT_EQ(pool->PoolSize(PoolObjectType::TrafficVehicle), 2) << "the base traffic set is back";
}

TEST_F(ObjectsPoolTest, TrafficModelsComeInRandomOrder) {
    auto other = std::make_shared<engine::Prefab>("OtherCar", [](engine::GameObject& go) {
        go.AddComponent<game::SpawnableObjectType>()->type = PoolObjectType::TrafficVehicle;
    });
    game::PoolData traffic(true);
    traffic.quantity = 1;
    traffic.templates = {Prefab(PoolObjectType::TrafficVehicle), other};
    pool->AddNewItems({traffic});
    std::set<std::string> firstModel;
    for (int run = 0; run < 40; ++run) {
        engine::GameObject* go = pool->RequestObject(PoolObjectType::TrafficVehicle);
        // The last character of a name is the template index, which is enough here with only two
        // templates. Handing the copy back in each round keeps both models available; with an even
        // choice, 40 rounds would miss one of them about twice in 10^12 runs.
        firstModel.insert(go->Name().substr(go->Name().size() - 1));
        pool->NotifyDestroyingParent(go, PoolObjectType::TrafficVehicle);
    }
    EXPECT_EQ(firstModel.size(), 2u) << "both templates come first now and then";
}

TEST_F(ObjectsPoolTest, HandingBackACarResetsIt) {
    engine::GameObject* car = pool->RequestObject(PoolObjectType::TrafficVehicle);
    pool->NotifyDestroyingParent(car, PoolObjectType::TrafficVehicle);
    // Exactly one reset: building the pool and requesting the car must not count as handing it
    // back.
    EXPECT_EQ(car->GetComponent<TestCar>()->poolResets, 1);
}

// ---- effects ----

TEST_F(ObjectsPoolTest, AnEffectPlaysAtItsPlaceAndReturnsAfterItsRunAndHalfASecond) {
    engine::GameObject* car = engine::GameObject::Create("Car");
    car->transform()->SetPosition({3, 0, 40});
    pool->RequestEffect(car->transform(), {0, 0, 2}, PoolObjectType::Explosion, false);
    ASSERT_EQ(pool->UsedCount(PoolObjectType::Explosion), 1);
    engine::GameObject* fx = nullptr;
    // The request returns nothing, so the effect is found as the one entry that is not free.
    for (const auto& e : pool->poolsByType[static_cast<size_t>(PoolObjectType::Explosion)].pool)
        if (!e.isFree) fx = e.Object();
    ASSERT_NE(fx, nullptr);
    EXPECT_FLOAT_EQ(fx->transform()->Position().y, 0.5f) << "explosions sit half a metre up";
    // The car stands at z = 40 and the offset adds 2. The effect is not attached, so this is a
    // place in the world.
    EXPECT_FLOAT_EQ(fx->transform()->Position().z, 42.0f);
    EXPECT_TRUE(fx->GetComponent<engine::ParticleSystem>()->IsPlaying());
    Frames(70);  // 1.4 s: still within duration 1 + 0.5
    EXPECT_EQ(pool->UsedCount(PoolObjectType::Explosion), 1);
    // Brings the total to 80 frames or 1.6 s, just past the 1.5 s after which the effect is due
    // back.
    Frames(10);
    EXPECT_EQ(pool->UsedCount(PoolObjectType::Explosion), 0);
    EXPECT_FALSE(fx->ActiveSelf());
}

// Every use of a copy needs its own wait. If the wait of the first use kept running after the
// early return, it would end while the copy serves its second use and take it away.
TEST_F(ObjectsPoolTest, AnEffectTakenBackEarlyDoesNotReturnItsNextUseLater) {
    engine::GameObject* car = engine::GameObject::Create("Car");
    pool->RequestEffect(car->transform(), {}, PoolObjectType::Smoke, true);
    Frames(40);
    pool->NotifyDestroyingExplosion(car);  // the car leaves the road after 0.8 s
    pool->RequestEffectInPoint({0, 0, 10}, {}, PoolObjectType::Smoke);
    // Two requests use up both copies, so one of them is sure to be the copy that was taken back
    // early.
    pool->RequestEffectInPoint({0, 0, 10}, {}, PoolObjectType::Smoke);
    Frames(40);  // 1.6 s after the first request: the first wait would have ended here
    EXPECT_EQ(pool->UsedCount(PoolObjectType::Smoke), 2);
    // The second uses are now 1.6 s old, so their own waits have ended and both copies are back.
    Frames(40);
    EXPECT_EQ(pool->UsedCount(PoolObjectType::Smoke), 0);
}

}  // namespace
}  // namespace roadtest
