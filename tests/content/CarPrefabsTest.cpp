/*
 * Instantiates each player car template and checks its tag, layer, stats, components and child
 * nodes, then boots the whole game headless and lets the autopilot drive it frame by frame. The
 * fixture fills the shared prefab registry before the template test and empties it afterwards. The
 * drive test stands outside that fixture and depends on GameApp::Boot for the car and camera it
 * looks up by tag. Both tests end by requiring that no error was logged.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "app/GameApp.h"
#include "app/Options.h"
#include "content/CarPrefabs.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Transform.h"
#include "game/car/FollowPlayer.h"
#include "game/car/PlayerBackwash.h"
#include "game/car/PlayerDynamics.h"
#include "game/car/PlayerEffects.h"
#include "game/car/PlayerInputs.h"
#include "game/car/PlayerSounds.h"
#include "game/car/PlayerWheelsRotation.h"
#include "game/core/GameTags.h"
#include "game/progression/GarageTables.h"
#include "game/track/EndlessPlayer.h"
#include "game/traffic/TankOperation.h"
#include "support/EngineFixture.h"

namespace {

class CarPrefabsTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        game::RegisterLayers();
        content::RegisterCarPrefabs();
    }
    // Runs in the reverse order of SetUp: the registry is reached through static calls, so
    // templates left in it would outlive this test.
    void TearDown() override {
        engine::PrefabRegistry::Clear();
        EngineTest::TearDown();
    }
};

TEST_F(CarPrefabsTest, EveryCarTemplateCarriesTheDrivingModelItsStatsAndTheNamedNodes) {
    // Opened before the first Instantiate, so the error count at the end covers all the cars
    // together.
    engine::LogCapture log;
    // A set drops duplicates, so the final size of 9 proves both the number of cars and that no
    // two share a name.
    std::set<std::string> names;
    for (int i = 0; i < content::kPlayerCarCount; ++i) {
        const std::string name = content::PlayerCarPrefabName(i);
        names.insert(name);
        // The loop index starts at 0 but names and carId start at 1: i = 0 must give Car_1 with
        // carId 1.
        EXPECT_EQ(name, "Car_" + std::to_string(i + 1));
        engine::PrefabPtr prefab = engine::PrefabRegistry::Get(name);
        ASSERT_TRUE(prefab) << name;
        engine::GameObject* car = engine::Instantiate(*prefab);
        EXPECT_TRUE(car->CompareTag(game::tags::Player)) << name;
        EXPECT_EQ(car->Layer(), game::layers::Player) << name;
        auto* dyn = car->GetComponent<game::PlayerDynamics>();
        ASSERT_NE(dyn, nullptr) << name;
        EXPECT_EQ(static_cast<int>(dyn->carId), i + 1) << name;
        // The garage table is indexed by the same zero-based position, so its rows must stay in
        // the order of the templates. The four limits are compared without tolerance.
        const auto& stats = game::garage::kCars[static_cast<size_t>(i)];
        EXPECT_EQ(dyn->playerGData.maxAcceleration, stats.acceleration) << name;
        EXPECT_EQ(dyn->playerGData.maxMaxSpeed, stats.maxSpeed) << name;
        EXPECT_EQ(dyn->playerGData.maxResistance, stats.resistance) << name;
        EXPECT_EQ(dyn->playerGData.maxNitroSpeed, stats.nitroSpeed) << name;
        auto* body = car->GetComponent<engine::Rigidbody>();
        ASSERT_NE(body, nullptr) << name;
        EXPECT_EQ(body->Mass(), 100) << name;
        EXPECT_FALSE(body->UseGravity()) << name;
        EXPECT_EQ(body->Drag(), 0) << name;
        auto* box = car->GetComponent<engine::BoxCollider>();
        ASSERT_NE(box, nullptr) << name;
        EXPECT_FALSE(box->IsTrigger()) << name;
        EXPECT_NE(car->GetComponent<game::EndlessPlayer>(), nullptr) << name;
        EXPECT_NE(car->GetComponent<game::PlayerBackwash>(), nullptr) << name;
        EXPECT_NE(car->GetComponent<game::PlayerInputs>(), nullptr) << name;
        EXPECT_NE(car->GetComponent<game::PlayerSounds>(), nullptr) << name;
        auto* effects = car->GetComponent<game::PlayerEffects>();
        ASSERT_NE(effects, nullptr) << name;
        EXPECT_FALSE(effects->rearNitro.empty()) << name;
        for (const char* node : {"PlayerCar", "RearBackwashL", "RearBackwashR", "Smoke_pos"})
            EXPECT_NE(car->transform()->Find(node), nullptr) << name << " " << node;
        int lights = 0;
        for (engine::Transform* c : car->transform()->Children())
            lights += c->gameObject()->CompareTag(game::tags::TunnelLights) ? 1 : 0;
        EXPECT_GE(lights, 1) << name << ": headlights";
        EXPECT_EQ(car->GetComponentsInChildren<game::PlayerWheelsRotation>().size(), 4u)
            << name << ": wheels";
        EXPECT_NE(effects->shield.get(), nullptr) << name;
        EXPECT_NE(effects->nitroExp.get(), nullptr) << name;
        // Only the tank (garage position 4) carries the gun, aimed from its muzzle flash.
        auto* gun = car->GetComponent<game::TankOperation>();
        // Position 4 is zero-based, so the tank is Car_5. A TankOperation on another car fails the
        // test too.
        if (i == 4) {
            ASSERT_NE(gun, nullptr) << name;
            EXPECT_NE(gun->tankSnout.get(), nullptr) << name;
            EXPECT_NE(gun->tankSnoutParticles.get(), nullptr) << name;
        } else {
            EXPECT_EQ(gun, nullptr) << name;
        }
        // No engine frame runs inside this loop, so the car is destroyed on the spot; otherwise
        // cars tagged Player would pile up from one pass to the next.
        engine::Object::DestroyImmediate(car);
    }
    EXPECT_EQ(names.size(), 9u);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST(DemoDrive, TheRealCarDrivesTheRoadAndChangesLanesBehindTheChaseCamera) {
    app::Options o;
    o.headless = true;
    o.demo = true;
    o.seed = 5;
    o.seconds = 40;
    auto dir = std::filesystem::path(LANESHIFT_TEST_BINARY_DIR) / "data" / "demo-drive";
    // Emptied before booting so that nothing saved by an earlier run can influence this one.
    std::filesystem::remove_all(dir);
    o.dataDir = dir.string();
    app::GameApp game(o);
    ASSERT_TRUE(game.Boot());
    engine::GameObject* car = engine::GameObject::FindWithTag(game::tags::Player);
    ASSERT_NE(car, nullptr);
    auto* dyn = car->GetComponent<game::PlayerDynamics>();
    ASSERT_NE(dyn, nullptr);
    std::set<int> lanes;
    engine::GameObject* cam = engine::GameObject::FindWithTag(game::tags::MainCamera);
    ASSERT_NE(cam, nullptr);
    const auto* follow = cam->GetComponent<game::FollowPlayer>();
    ASSERT_NE(follow, nullptr);
    // 40 * 60 = 2400 frames, which matches the 40 seconds in the options at 60 frames a second.
    for (int f = 0; f < 40 * 60; ++f) {
        game.GetEngine()->Frame();
        // Keeps the distinct lanes only; the number of changes comes from the report further down.
        lanes.insert(dyn->CurrentLane());
        // The camera rides behind the car, following a share of its way from the road's centre line.
        if (f > 60) {
            // Frames 0 to 60 are left unchecked while the camera settles. Forward is +z, so behind
            // means a smaller z. Sideways, with a follow share of 0.5 and the car at x = 4, the
            // camera must be within 1 of x = 2.
            ASSERT_LT(cam->transform()->Position().z, car->transform()->Position().z) << "frame " << f;
            ASSERT_NEAR(cam->transform()->Position().x,
                        follow->wideScreenFollow * car->transform()->Position().x, 1.0f)
                << "frame " << f;
        }
    }
    EXPECT_GE(lanes.size(), 3u) << "the autopilot changes lanes now and then";
    EXPECT_GT(dyn->Speed(), 60);
    // 2400 units over 2400 frames: measured from z = 0, the car must average more than one unit a
    // frame.
    EXPECT_GT(car->transform()->Position().z, 40 * 60.0f);
    nlohmann::json report = game.Report();
    ASSERT_TRUE(report.contains("car"));
    // Counts moves rather than lanes: swerving between two lanes could reach 4 here but would fail
    // the check for three distinct lanes.
    EXPECT_GE(report["car"]["autopilot_lane_changes"].get<int>(), 4);
    EXPECT_EQ(engine::Log::ErrorCount(), 0);
}

}  // namespace
