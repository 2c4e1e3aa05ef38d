// The road's templates and pools as the shipped content builds them.
#include "content/RoadPrefabs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "content/Content.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "game/core/GameTags.h"
#include "game/track/GameCore.h"
#include "game/track/GameSetup.h"
#include "game/traffic/BonusActivity.h"
#include "game/traffic/EffectActivity.h"
#include "game/traffic/MileStoneActuate.h"
#include "game/traffic/ObjectsPool.h"
#include "game/traffic/SpawnManager.h"
#include "support/EngineFixture.h"

namespace {

using game::PoolObjectType;

class RoadPrefabsTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        content::RegisterContent();
        game::GameSetup::ResetInstance();  // the shipped configuration, read with the prefabs in place
    }
};

// Every kind the spawner's list, the police spawner and road works ask for has a pool in every world.
TEST_F(RoadPrefabsTest, EveryWorldHasAPoolForEverythingItsRoadAsksFor) {
    auto* raceObject = engine::GameObject::Create("GamePlay");
    content::AddRoadComponents(*raceObject);
    const auto& wanted = raceObject->GetComponent<game::SpawnManager>()->objectsToSpawn;
    game::GameSetup* setup = game::GameSetup::Instance();
    ASSERT_NE(setup, nullptr);
    content::InstallObjectsPool();
    game::ObjectsPool* pool = game::ObjectsPool::Instance();
    for (int w = 0; w + 1 < setup->WorldCount(); ++w) {
        const auto& world = setup->worldInfo[static_cast<size_t>(w)];
        SCOPED_TRACE(world.worldName);
        pool->AddNewItems(content::WorldPoolList(world));
        for (const auto& e : wanted) EXPECT_GT(pool->PoolSize(e.type), 0) << game::PoolObjectTypeName(e.type);
        for (PoolObjectType k : {PoolObjectType::BonusCoinSpecial, PoolObjectType::Police,
                                 PoolObjectType::PoliceInterceptor, PoolObjectType::PickupCoins})
            EXPECT_GT(pool->PoolSize(k), 0) << game::PoolObjectTypeName(k);
        EXPECT_EQ(pool->PoolSize(PoolObjectType::RoadBlocker) > 0, world.includeRoadBlock);
        EXPECT_GE(pool->PoolSize(PoolObjectType::BonusCoin), 20);
    }
}

// A kind that falls due is placed only if no kind that outranks it (a lower priority, or the same one
// listed earlier) falls due in the same physics step; traffic, whose spacing shrinks with every
// checkpoint, and the gate, which is placed beside the rest, aside. A kind whose schedule runs in step
// with one that outranks it never reaches the road.
TEST_F(RoadPrefabsTest, EveryPickupOfTheRoadMostlyFallsDueOnItsOwn) {
    auto* raceObject = engine::GameObject::Create("GamePlay");
    content::AddRoadComponents(*raceObject);
    auto* spawner = raceObject->GetComponent<game::SpawnManager>();
    spawner->UpdateTrafficDataByPlayerLevel();
    const auto& entries = spawner->objectsToSpawn;
    // A step at the car's top speed covers about one unit.
    constexpr float kStep = 1.0f, kRoad = 100000;
    auto dueAt = [&](const game::SpawnableObjectClass& e) {
        std::vector<float> at;
        for (float z = e.endMinSpawnDistance - 1; e.endMinSpawnDistance > 0 && z < kRoad;
             z += e.endMinSpawnDistance)
            at.push_back(z);
        return at;
    };
    std::set<PoolObjectType> seen;
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto& e = entries[i];
        if (e.type == PoolObjectType::TrafficVehicle || e.type == PoolObjectType::Checkpoint) continue;
        SCOPED_TRACE(game::PoolObjectTypeName(e.type));
        seen.insert(e.type);
        const std::vector<float> mine = dueAt(e);
        ASSERT_FALSE(mine.empty()) << "never due";
        int beaten = 0;
        for (float z : mine) {
            bool lost = false;
            for (size_t j = 0; j < entries.size() && !lost; ++j) {
                const auto& f = entries[j];
                if (j == i || f.type == PoolObjectType::TrafficVehicle ||
                    f.type == PoolObjectType::Checkpoint)
                    continue;
                if (!(f.priority < e.priority || (f.priority == e.priority && j < i))) continue;
                for (float w : dueAt(f))
                    if (std::fabs(w - z) < kStep) lost = true;
            }
            beaten += lost ? 1 : 0;
        }
        EXPECT_LT(beaten * 4, static_cast<int>(mine.size()))
            << beaten << " of " << mine.size() << " schedules fall in a step of a kind that outranks it";
    }
    // The rarest of them, the fuel can, waits for the spacing gate rather than missing a whole gap.
    for (const auto& e : entries)
        if (e.type == PoolObjectType::BonusGallon) {
            EXPECT_TRUE(e.alwaysSpawn);
        }
    EXPECT_EQ(seen, (std::set<PoolObjectType>{PoolObjectType::BonusCoin, PoolObjectType::BonusShield,
                                              PoolObjectType::BonusMagnet, PoolObjectType::BonusGallon,
                                              PoolObjectType::BonusNitro}));
}

TEST_F(RoadPrefabsTest, PickupsAreTriggersOnTheBonusLayerWorthTheirCoins) {
    struct Case {
        PoolObjectType kind;
        int coins;
    };
    for (Case c : {Case{PoolObjectType::BonusCoin, 5}, Case{PoolObjectType::BonusCoinSpecial, 15},
                   Case{PoolObjectType::BonusMagnet, 0}, Case{PoolObjectType::BonusGallon, 0}}) {
        SCOPED_TRACE(game::PoolObjectTypeName(c.kind));
        engine::GameObject* go =
            engine::Instantiate(*engine::PrefabRegistry::Get(content::RoadPrefabName(c.kind)));
        EXPECT_EQ(go->Layer(), game::layers::Bonus);
        auto* box = go->GetComponent<engine::BoxCollider>();
        ASSERT_TRUE(box);
        EXPECT_TRUE(box->IsTrigger());
        ASSERT_TRUE(go->GetComponent<game::BonusActivity>());
        EXPECT_EQ(go->GetComponent<game::BonusActivity>()->coinsGiven, c.coins);
        EXPECT_GT(go->transform()->ChildCount(), 0) << "it has a look";
    }
}

TEST_F(RoadPrefabsTest, TheGateSpansEveryLaneOfTheWidestRoadDeepEnoughForANitro) {
    engine::GameObject* gate = engine::Instantiate(
        *engine::PrefabRegistry::Get(content::RoadPrefabName(PoolObjectType::Checkpoint)));
    ASSERT_TRUE(gate->GetComponent<game::MileStoneActuate>());
    auto* box = gate->GetComponent<engine::BoxCollider>();
    ASSERT_TRUE(box && box->IsTrigger());
    const engine::Bounds b = box->Bounds();
    EXPECT_LT(b.Min().x, -0.75f * 8.75f - 1);
    EXPECT_GT(b.Max().x, 0.75f * 8.75f + 1);
    EXPECT_GE(b.Max().z - b.Min().z, 500 / 3.6f * 0.02f * 2) << "two physics steps of a car at 500 km/h";
}

TEST_F(RoadPrefabsTest, EveryPooledEffectPlaysItselfOut) {
    for (int k = static_cast<int>(PoolObjectType::PickupNitro);
         k <= static_cast<int>(PoolObjectType::SideCollision); ++k) {
        const auto kind = static_cast<PoolObjectType>(k);
        SCOPED_TRACE(game::PoolObjectTypeName(kind));
        engine::GameObject* fx =
            engine::Instantiate(*engine::PrefabRegistry::Get(content::RoadPrefabName(kind)));
        auto* effect = fx->GetComponent<game::EffectActivity>();
        ASSERT_TRUE(effect);
        EXPECT_EQ(effect->effectType, kind);
        EXPECT_TRUE(effect->psys) << "a particle look";
    }
}

}  // namespace
