// One frame of a crowded race, headless: 30 traffic cars, 3 police and 3 road-block cars, 20 coins,
// 16 road-works blockers and 12 effects alive at once, with the spawner stepping the cars and pickups,
// its removal pass taking away what falls behind, and the road topped up again from the pools the way
// a race keeps placing things. Reports the share of the frame spent in the physics step and the heap
// allocations per frame once the pools are warm (the goal is none).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "content/RoadPrefabs.h"
#include "content/TrafficPrefabs.h"
#include "engine/app/AllocCounter.h"
#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Prefab.h"
#include "engine/time/Time.h"
#include "game/core/GameTags.h"
#include "game/track/GameCore.h"
#include "game/track/GameSetup.h"
#include "game/track/LevelRoot.h"
#include "game/traffic/ObjectsPool.h"
#include "game/traffic/SpawnManager.h"
#include "game/traffic/SpawnableObjectType.h"
#include "game/traffic/SpawnedCar.h"

namespace {

using game::PoolObjectType;
constexpr float kPlayerSpeed = 40;

// A car that holds its lane at the player's speed, stepped by the spawner like the game's traffic.
class BenchCar : public game::SpawnedCar {
public:
    int lane = 0;
    float speed = kPlayerSpeed;
    int CurrentLane() const override { return lane; }
    void SetCurrentLane(int l) override { lane = l; }
    float MinDistanceFromFromPlayer() const override { return 0; }
    float CurrentDistanceFromFromPlayer() const override { return 0; }
    void MyFixedUpdate() override {
        if (auto* rb = GetComponent<engine::Rigidbody>()) rb->SetVelocity({0, 0, speed});
    }
    void OnEnable() override {
        if (auto* s = game::SpawnManager::Current()) s->__opponents.Add(this);
    }
    void OnDisable() override {
        if (auto* s = game::SpawnManager::Current()) s->__opponents.Remove(this);
    }
};

engine::PrefabPtr CarPrefab(const char* name, PoolObjectType kind, bool standing) {
    return std::make_shared<engine::Prefab>(name, [kind, standing](engine::GameObject& go) {
        const bool traffic = kind == PoolObjectType::TrafficVehicle;
        go.SetTag(traffic ? game::tags::Traffic : game::tags::Police);
        go.SetLayer(traffic ? game::layers::Traffic : game::layers::Police);
        auto* rb = go.AddComponent<engine::Rigidbody>();
        rb->SetUseGravity(false);
        rb->SetIsKinematic(standing);
        rb->SetConstraints(engine::RigidbodyConstraints::FreezePositionY |
                           engine::RigidbodyConstraints::FreezeRotation);
        auto* box = go.AddComponent<engine::BoxCollider>();
        box->SetCenter({0, 0.75f, 0});
        box->SetSize({2, 1.5f, 4.4f});
        go.AddComponent<game::SpawnableObjectType>()->type = kind;
        go.AddComponent<BenchCar>()->speed = standing ? 0.0f : kPlayerSpeed;
    });
}

struct Crowd {
    PoolObjectType kind;
    int alive;
};
constexpr Crowd kCrowd[] = {{PoolObjectType::TrafficVehicle, 30},
                            {PoolObjectType::Police, 3},
                            {PoolObjectType::PoliceInterceptor, 3},
                            {PoolObjectType::BonusCoin, 20},
                            {PoolObjectType::RoadBlocker, 16}};

void BM_CrowdedRaceFrame(benchmark::State& state) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    engine::EngineConfig cfg;
    cfg.frameStep = 0.02;  // one physics step per frame
    engine::Engine e(cfg);
    engine::PhysicsWorld* world = engine::InstallPhysics(e);
    game::RegisterLayers();
    auto setup = std::make_unique<game::GameSetup>();
    game::GameSetup::WorldInfo w;
    w.laneCount = 5;
    setup->worldInfo.push_back(w);
    game::GameSetup::SetInstance(std::move(setup));
    content::RegisterTrafficPrefabs();
    content::RegisterRoadPrefabs();

    auto* level = engine::GameObject::Create("LevelRoot");
    level->AddComponent<game::LevelRoot>();
    auto* coreObject = engine::GameObject::Create("GameCore");
    {
        engine::ConstructionScope scope;
        auto* core = coreObject->AddComponent<game::GameCore>();
        core->gameWorldTemplate = std::make_shared<engine::Prefab>("BenchWorld", [](engine::GameObject&) {});
    }
    auto* player = engine::GameObject::Create("Player");
    player->SetTag(game::tags::Player);
    player->SetLayer(game::layers::Player);
    auto* playerBody = player->AddComponent<engine::Rigidbody>();
    playerBody->SetIsKinematic(true);
    player->AddComponent<engine::BoxCollider>()->SetSize({2, 1.5f, 4.4f});
    player->transform()->SetPosition({100, 0, 0});  // beside the road: nothing is collected or hit

    content::InstallObjectsPool();
    game::ObjectsPool* pool = game::ObjectsPool::Instance();
    // The game's own traffic models and police cars when `real` is set, plain lane-keeping boxes else.
    const bool real = state.range(0) != 0;
    game::PoolData traffic = content::DefaultTrafficPool();
    traffic.quantity = 4;
    if (!real)
        traffic.templates = {CarPrefab("BenchSaloon", PoolObjectType::TrafficVehicle, false),
                             CarPrefab("BenchVan", PoolObjectType::TrafficVehicle, false),
                             CarPrefab("BenchLorry", PoolObjectType::TrafficVehicle, false)};
    game::PoolData police;
    police.objType = PoolObjectType::Police;
    police.quantity = 5;
    police.templates = {real ? engine::PrefabRegistry::Get(content::kPolicePrefabName)
                             : CarPrefab("BenchPolice", PoolObjectType::Police, false)};
    game::PoolData blockCars;
    blockCars.objType = PoolObjectType::PoliceInterceptor;
    blockCars.quantity = 5;
    blockCars.templates = {real ? engine::PrefabRegistry::Get(content::kRoadBlockCarPrefabName)
                                : CarPrefab("BenchBlockCar", PoolObjectType::PoliceInterceptor, true)};
    game::PoolData coins = content::BasePoolList()[0];
    coins.quantity = 30;
    game::PoolData barriers = content::RoadBarrierPool();
    barriers.quantity = 24;
    pool->AddNewItems({traffic, police, blockCars, coins, barriers});

    auto* raceObject = engine::GameObject::Create("GamePlay");
    raceObject->transform()->SetParent(level->transform(), false);
    game::SpawnManager* spawner = nullptr;
    {
        engine::ConstructionScope scope;
        content::AddRoadComponents(*raceObject);
        spawner = raceObject->GetComponent<game::SpawnManager>();
        spawner->objectsToSpawn.clear();  // the bench tops the road up itself
    }
    e.Frame();
    spawner->OnStartGame();

    float z = 0;
    int lane = 0;
    auto topUp = [&] {
        for (const Crowd& c : kCrowd) {
            // A coin may turn out special: both kinds count towards the coins on the road.
            int n = pool->UsedCount(c.kind);
            if (c.kind == PoolObjectType::BonusCoin) n += pool->UsedCount(PoolObjectType::BonusCoinSpecial);
            for (; n < c.alive; ++n) {
                lane = (lane + 1) % 4;
                // Spread along the road ahead: placements land 200 ahead plus the offset.
                const float ahead = static_cast<float>((n * 37) % 200) - 180;
                if (c.kind == PoolObjectType::RoadBlocker) {
                    spawner->SpawnSingleObstacle({PoolObjectType::RoadBlocker, lane, ahead});
                } else {
                    game::SpawnableObjectClass entry(c.kind, 0, 0, 0, 0, 0);
                    spawner->SpawnObject(entry, 1, 0, lane, {0, 0, ahead});
                }
            }
        }
        // Effects: a dozen playing, riding on traffic cars and on the road.
        for (int n = pool->UsedCount(PoolObjectType::Smoke) + pool->UsedCount(PoolObjectType::Sparks); n < 12;
             ++n) {
            if (n % 2)
                pool->RequestEffectInPoint({0, 0, z + 60}, {}, PoolObjectType::Sparks);
            else if (!spawner->opponents.empty())
                pool->RequestEffect(
                    spawner->opponents[static_cast<size_t>(n) % spawner->opponents.size()]->transform(), {},
                    PoolObjectType::Smoke, true);
        }
    };
    auto frame = [&] {
        z += kPlayerSpeed * 0.02f;
        playerBody->MovePosition({100, 0, z});
        topUp();
        e.Frame();
    };
    for (int i = 0; i < 3000; ++i)
        frame();  // warm-up (a minute of racing): the pools reach their steady size

    const uint64_t allocs0 = engine::AllocCounter::Count(), own0 = engine::AllocCounter::ThreadCount();
    const double physics0 = world->Stats().stepSeconds;
    const auto growth0 = pool->GrowthCount();
    int64_t frames = 0;
    int64_t alive = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        frame();
        ++frames;
        alive += static_cast<int64_t>(spawner->opponents.size());
    }
    const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const uint64_t allocs = engine::AllocCounter::Count() - allocs0;  // before the counters below allocate
    const uint64_t ownAllocs = engine::AllocCounter::ThreadCount() - own0;
    const double physics = world->Stats().stepSeconds - physics0;
    state.counters["physics_share"] = total > 0 ? physics / total : 0;
    state.counters["physics_us_per_frame"] = physics * 1e6 / static_cast<double>(frames);
    state.counters["alive_objects"] = static_cast<double>(alive) / static_cast<double>(frames);
    state.counters["pool_growth"] = static_cast<double>(pool->GrowthCount() - growth0);
    if (engine::AllocCounter::Installed()) {
        // All threads (the profile writer saving the coins included), and the frame's own thread.
        state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
        state.counters["frame_thread_allocs_per_frame"] =
            static_cast<double>(ownAllocs) / static_cast<double>(frames);
    }
    game::GameSetup::ResetInstance();
}
// Arg 0: plain lane-keeping boxes as traffic (the pools, spawner and physics alone); 1: the game's
// traffic models and police cars with their own driving.
BENCHMARK(BM_CrowdedRaceFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
