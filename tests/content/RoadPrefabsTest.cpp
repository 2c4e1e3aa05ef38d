// The road's templates and pools as the shipped content builds them.
#include "content/RoadPrefabs.h"

#include <gtest/gtest.h>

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
