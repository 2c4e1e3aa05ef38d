/*
 * Builds the small world that the road tests run in: an engine with physics, a game setup made
 * from the table of world cases, a level root, a game core and a kinematic player. SetUp makes all
 * of these, and a test then calls BuildPools to fill the object pool with simple templates and
 * MakeSpawner to add the spawner under the level root. Prefab supplies each template and marks its
 * objects with their kind, which Placed later reads to pick them out of the spawner's list. Placed
 * therefore needs MakeSpawner to have run first.
 */
#include "RoadFixture.h"

#include "game/core/messages/RaceMessages.h"
#include "game/core/messages/RoadMessages.h"

namespace roadtest {

LS_DEFINE_MESSAGES(TestCar, game::SpawnedCar) {
    t.On(game::msg::OnReset, &TestCar::OnReset);
    t.On(game::msg::ChangeLaneForRoadWorks, &TestCar::ChangeLaneForRoadWorks);
    t.On(game::msg::OnOpponentDestroyed, &TestCar::OnOpponentDestroyed);
    t.On(game::msg::OnResetVehicle, &TestCar::OnResetVehicle);
}

LS_DEFINE_MESSAGES(TestPolice, game::SpawnedPolice) {
    t.On(game::msg::ActivatePolice, &TestPolice::ActivatePolice);
    t.On(game::msg::DectivatePolice, &TestPolice::DectivatePolice);
}

LS_DEFINE_MESSAGES(CollectLog, engine::Behaviour) {
    t.On(game::msg::OnBonusCollected, &CollectLog::OnBonusCollected);
}

namespace {

// Worlds are added in the order of Worlds(), one entry per case.
std::unique_ptr<game::GameSetup> TestSetup() {
    auto g = std::make_unique<game::GameSetup>();
    for (const WorldCase& c : Worlds()) {
        game::GameSetup::WorldInfo w;
        w.worldName = c.name;
        w.laneCount = c.lanes;
        w.trafficDirection = c.direction;
        w.lanesToBlock = c.blocked;
        w.includeRoadBlock = c.roadWorks;
        g->worldInfo.push_back(w);
    }
    return g;
}

// Kinematic and without gravity, so forces and contacts don't push the object and it stays where
// the test puts it.
void Body(engine::GameObject& go) {
    auto* rb = go.AddComponent<engine::Rigidbody>();
    rb->SetIsKinematic(true);
    rb->SetUseGravity(false);
}

void Trigger(engine::GameObject& go, engine::Vec3 size) {
    auto* box = go.AddComponent<engine::BoxCollider>();
    box->SetSize(size);
    box->SetIsTrigger(true);
}

}  // namespace

void RoadTest::SetUp() {
    // Must be set before the engine is constructed from this config; at 0.02, 50 frames make one
    // second.
    config.frameStep = 0.02;
    engine = std::make_unique<engine::Engine>(config);
    engine::InstallPhysics(*engine);
    game::RegisterLayers();
    game::GameSetup::SetInstance(TestSetup());
    // One object serves both hubs, so TearDown has to take it out of both.
    game::RaceHub::Register(&race);
    game::PagesHub::Register(&race);

    level = engine::GameObject::Create("LevelRoot");
    level->AddComponent<game::LevelRoot>();
    collectLog = level->AddComponent<CollectLog>();

    auto* coreObject = engine::GameObject::Create("GameCore");
    {
        engine::ConstructionScope scope;
        core = coreObject->AddComponent<game::GameCore>();
        // The template's builder adds nothing, so a world made from it has no objects of its own.
        core->gameWorldTemplate = std::make_shared<engine::Prefab>("TestWorld", [](engine::GameObject&) {});
    }
    // A default that a test can replace by calling UseWorld again.
    UseWorld(4);

    player = engine::GameObject::Create("Player");
    player->SetTag(game::tags::Player);
    player->SetLayer(game::layers::Player);
    Body(*player);
    auto* box = player->AddComponent<engine::BoxCollider>();
    box->SetSize({2, 1.5f, 4.4f});
    PlacePlayer(0);
}

// The hubs are released first, and the game setup is reset only after the engine is gone, so
// objects can still read it while they are destroyed.
void RoadTest::TearDown() {
    game::RaceHub::Unregister(&race);
    game::PagesHub::Unregister(&race);
    engine.reset();
    game::GameSetup::ResetInstance();
}

void RoadTest::UseWorld(int index) {
    core->SetCurrentWorld(index);
}

void RoadTest::PlacePlayer(float z, float x) {
    player->transform()->SetPosition({x, 0, z});
}

// Templates are cached by name in the registry: the first call for a kind builds and registers
// one, later calls return that same template. The builder captures the kind by value because it
// can run long after this call has returned.
engine::PrefabPtr RoadTest::Prefab(PoolObjectType kind) const {
    const std::string name = std::string("Test_") + game::PoolObjectTypeName(kind);
    if (auto p = engine::PrefabRegistry::Get(name)) return p;
    auto prefab = std::make_shared<engine::Prefab>(name, [kind](engine::GameObject& go) {
        go.AddComponent<game::SpawnableObjectType>()->type = kind;
        switch (kind) {
            case PoolObjectType::TrafficVehicle:
            case PoolObjectType::Police:
            case PoolObjectType::PoliceInterceptor:
                go.SetTag(kind == PoolObjectType::TrafficVehicle ? game::tags::Traffic : game::tags::Police);
                go.SetLayer(kind == PoolObjectType::TrafficVehicle ? game::layers::Traffic
                                                                   : game::layers::Police);
                Body(go);
                go.AddComponent<engine::BoxCollider>()->SetSize({2, 1.5f, 4.4f});
                go.AddComponent<TestCar>();
                // Both police kinds carry TestPolice on top of TestCar; a traffic vehicle has
                // TestCar alone.
                if (kind != PoolObjectType::TrafficVehicle) go.AddComponent<TestPolice>();
                break;
            case PoolObjectType::Checkpoint:
                go.SetLayer(game::layers::Bonus);
                Body(go);
                Trigger(go, {20, 6, 8});
                go.AddComponent<game::MileStoneActuate>();
                break;
            case PoolObjectType::RoadBlocker:
                Body(go);
                go.AddComponent<engine::BoxCollider>()->SetSize({3, 1.4f, 0.8f});
                break;
            default:
                // Relies on the numeric order of the enum: values up to 4, plus BonusGallon by
                // name, become bonuses, and every kind without a case above becomes an effect.
                // Reordering the enum would move kinds between the two branches.
                if (static_cast<int>(kind) <= 4 || kind == PoolObjectType::BonusGallon) {
                    go.SetLayer(game::layers::Bonus);
                    Body(go);
                    Trigger(go, {2.5f, 2.5f, 2.5f});
                    auto* b = go.AddComponent<game::BonusActivity>();
                    b->coinsGiven = kind == PoolObjectType::BonusCoin ? 5 : 15;
                } else {
                    // An effect with a short one-shot particle system.
                    auto* ps = go.AddComponent<engine::ParticleSystem>();
                    ps->main().duration = 1.0f;
                    ps->main().loop = false;
                    // The effect stays still when its object is activated, until something plays
                    // it.
                    ps->main().playOnAwake = false;
                    go.AddComponent<game::EffectActivity>()->effectType = kind;
                }
        }
    });
    engine::PrefabRegistry::Add(prefab);
    return prefab;
}

// Clears the list first, so a second call replaces the entries instead of doubling them. Each kind
// gets its own entry with one template and the same quantity: BuildPools(3) lists 15 kinds with 3
// each. BonusGallon is not among them.
void RoadTest::BuildPools(int quantity) {
    pool = game::ObjectsPool::Instance();
    pool->poolList.clear();
    for (PoolObjectType kind :
         {PoolObjectType::BonusCoin, PoolObjectType::BonusCoinSpecial, PoolObjectType::BonusMagnet,
          PoolObjectType::BonusShield, PoolObjectType::BonusNitro, PoolObjectType::PickupCoins,
          PoolObjectType::PickupMagnet, PoolObjectType::Explosion, PoolObjectType::Smoke,
          PoolObjectType::Sparks, PoolObjectType::Checkpoint, PoolObjectType::Police,
          PoolObjectType::PoliceInterceptor, PoolObjectType::RoadBlocker, PoolObjectType::TrafficVehicle}) {
        game::PoolData d;
        d.objType = kind;
        d.quantity = quantity;
        d.templates.push_back(Prefab(kind));
        pool->poolList.push_back(d);
    }
    // Comes after the loop, so the pool sees the complete list.
    pool->AddNewItems({});
}

game::SpawnManager* RoadTest::MakeSpawner(std::vector<game::SpawnableObjectClass> entries) {
    auto* go = engine::GameObject::Create("GamePlay");
    go->transform()->SetParent(level->transform(), false);
    // Stays open until the function returns, so the spawner's entries are set and
    // TrackObstaclesManager is added before it closes.
    engine::ConstructionScope scope;
    spawner = go->AddComponent<game::SpawnManager>();
    spawner->objectsToSpawn = std::move(entries);
    go->AddComponent<game::TrackObstaclesManager>();
    return spawner;
}

// Returns non-owning pointers in the spawner's own order and skips empty entries. Each remaining
// object must have a SpawnableObjectType, as those built by Prefab do, since it is read without a
// check.
std::vector<engine::GameObject*> RoadTest::Placed(PoolObjectType kind) const {
    std::vector<engine::GameObject*> out;
    for (const auto& o : spawner->opponents)
        if (o && o->GetComponent<game::SpawnableObjectType>()->type == kind) out.push_back(o.get());
    return out;
}

}  // namespace roadtest
