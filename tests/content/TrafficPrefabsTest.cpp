// The traffic, police and road-block templates as the pools build them.
#include "content/TrafficPrefabs.h"

#include <gtest/gtest.h>

#include <set>

#include "content/Content.h"
#include "content/art/VehicleArt.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "game/core/GameTags.h"
#include "game/track/GameSetup.h"
#include "game/traffic/OpponentDynamics.h"
#include "game/traffic/TankOperation.h"
#include "game/traffic/police/PoliceActivity.h"
#include "game/traffic/police/SeekPlayerActivity.h"
#include "support/EngineFixture.h"

namespace {

using game::OpponentDynamics;
using game::PoliceActivity;

// Instantiates the traffic, police and road-block prefabs from the registry and inspects the
// resulting objects: tags, layers, components and the flags that tell a driving car from a parked
// one. The fixture's SetUp runs the engine's set-up first and then registers the content, so the
// tests can look prefabs up by name. One test starts from the configuration instead and follows
// the template references of its worlds back to the registry. The last builds a tank by hand, adds
// its gun and runs a frame.
class TrafficPrefabsTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        content::RegisterContent();
    }
};

TEST_F(TrafficPrefabsTest, ElevenTrafficModelsEachWithItsOwnIdAndABodyThatDrives) {
    const auto& names = content::TrafficPrefabNames();
    ASSERT_EQ(names.size(), 11u);
    // A set drops duplicates, so the comparison after the loop checks uniqueness and range
    // together: if two of the eleven models shared id 4, only ten values would be left and it
    // would fail.
    std::set<int> ids;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        engine::PrefabPtr prefab = engine::PrefabRegistry::Get(name);
        // The next line dereferences the prefab, so a missing one has to end the test here; the
        // trace names the model.
        ASSERT_TRUE(prefab);
        engine::GameObject* go = engine::Instantiate(*prefab);
        EXPECT_TRUE(go->CompareTag(game::tags::Traffic));
        EXPECT_EQ(go->Layer(), game::layers::Traffic);
        auto* car = go->GetComponent<OpponentDynamics>();
        ASSERT_TRUE(car);
        ids.insert(static_cast<int>(car->vehicleId));
        EXPECT_FALSE(car->IsPoliceCar());
        EXPECT_GT(car->maxSpeed, 0);
        ASSERT_TRUE(go->GetComponent<engine::Rigidbody>());
        EXPECT_FALSE(go->GetComponent<engine::Rigidbody>()->UseGravity());
        ASSERT_TRUE(go->GetComponent<engine::BoxCollider>());
        EXPECT_FALSE(go->GetComponent<engine::BoxCollider>()->IsTrigger());
        EXPECT_TRUE(go->transform()->Find("arrow_left"));
        EXPECT_TRUE(go->transform()->Find("arrow_right"));
        EXPECT_EQ(car->tunnelLights.size(), 1u);
    }
    EXPECT_EQ(ids, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST_F(TrafficPrefabsTest, PoliceAndRoadBlockCars) {
    struct Case {
        const char* name;
        game::PoolObjectType behaviour;
        bool seeks;
    };
    for (const Case& c :
         {Case{content::kPolicePrefabName, game::PoolObjectType::Police, true},
          Case{content::kRoadBlockCarPrefabName, game::PoolObjectType::PoliceInterceptor, false}}) {
        SCOPED_TRACE(c.name);
        engine::PrefabPtr prefab = engine::PrefabRegistry::Get(c.name);
        ASSERT_TRUE(prefab);
        engine::GameObject* go = engine::Instantiate(*prefab);
        EXPECT_TRUE(go->CompareTag(game::tags::Police));
        auto* car = go->GetComponent<OpponentDynamics>();
        ASSERT_TRUE(car);
        EXPECT_TRUE(car->IsPoliceCar());
        // Both cars carry the same vehicle id, so the id can't tell a chaser from a road block;
        // the behaviour on PoliceActivity does.
        EXPECT_EQ(car->vehicleId, OpponentDynamics::OpponentId::TrafficPolice);
        auto* pol = go->GetComponent<PoliceActivity>();
        ASSERT_TRUE(pol);
        EXPECT_EQ(pol->behaviour, c.behaviour);
        EXPECT_TRUE(pol->policeLights);
        EXPECT_TRUE(pol->shadow);
        EXPECT_TRUE(go->GetComponent<engine::AudioSource>());
        EXPECT_EQ(go->GetComponent<game::SeekPlayerActivity>() != nullptr, c.seeks);
        // Seeking and parked are opposites here: the police car has a SeekPlayerActivity and is
        // not parked, the road-block car has none and is.
        EXPECT_EQ(car->Parked(), !c.seeks);
    }
}

// Every traffic template a world names in the shipped configuration is one of these prefabs.
TEST_F(TrafficPrefabsTest, EveryWorldsTrafficSetResolves) {
    auto g = game::GameSetup::LoadFromFile(std::string(LANESHIFT_CONTENT_DIR) + "/GameSetup.json");
    ASSERT_TRUE(g);
    int named = 0;
    for (const auto& w : g->worldInfo) {
        for (const auto& t : w.trafficTemplates.templates) {
            ASSERT_TRUE(t) << w.worldName;
            EXPECT_TRUE(engine::PrefabRegistry::Get(t->Name())) << w.worldName << ": " << t->Name();
            // The count guards against an empty pass: with no worlds or no templates in the
            // configuration, the loops would check nothing and still succeed.
            ++named;
            // This instantiates the template the world holds, not the prefab just looked up by its
            // name, so the reference itself must yield a drivable car.
            engine::GameObject* go = engine::Instantiate(*t);
            EXPECT_TRUE(go->GetComponent<OpponentDynamics>()) << t->Name();
        }
    }
    EXPECT_GT(named, 0);
}

// The tank's gun rides on the art's tank: the flash is hidden until a shot, and the firing line is
// the barrel's.
TEST_F(TrafficPrefabsTest, TankGunOnTheTankModel) {
    auto* tank = engine::GameObject::Create("Tank");
    const content::art::VehicleParts parts =
        content::art::BuildPlayerCarModel(tank, content::art::kTankCarIndex);
    ASSERT_TRUE(parts.muzzleFlash);
    content::AddTankGun(*tank, parts.muzzleFlash);
    auto* gun = tank->GetComponent<game::TankOperation>();
    ASSERT_TRUE(gun);
    EXPECT_EQ(gun->tankSnout.get(), parts.muzzleFlash);
    // The flash is checked after a frame, so it must stay hidden once the scene has been updated
    // with the gun attached.
    engine->Frame();
    EXPECT_FALSE(parts.muzzleFlash->ActiveSelf());
    // For a unit vector, a z above 0.9 allows the firing line to stray about 25 degrees from
    // straight ahead.
    EXPECT_GT(parts.muzzleFlash->transform()->Forward().z, 0.9f);
}

}  // namespace
