#include "content/DemoRoad.h"

#include "content/RoadPrefabs.h"
#include "content/TrafficPrefabs.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "game/track/GameCore.h"
#include "game/traffic/ObjectsPool.h"
#include "game/traffic/SpawnManager.h"
#include "game/traffic/police/EnemiesManager.h"

namespace content {

void DemoRoad::Awake() {
    // The pools are built with the scene (after the game's core has chosen the world), before the first
    // frame, as a race has them when it starts.
    InstallObjectsPool();
    game::ObjectsPool* pool = game::ObjectsPool::Instance();
    game::GameCore* core = game::GameCore::ExistingInstance();
    if (pool && core) pool->AddNewItems(WorldPoolList(core->CurrentWorldInfo()));
    // The attract drive places what the content has models for.
    if (auto* spawner = GetComponent<game::SpawnManager>(); spawner && pool)
        std::erase_if(spawner->objectsToSpawn, [&](const game::SpawnableObjectClass& e) {
            if (pool->PoolSize(e.type) > 0) return false;
            engine::Log::Infof("Demo road: there are no ", game::PoolObjectTypeName(e.type),
                               " models; none are placed");
            return true;
        });
}

void DemoRoad::Update() {
    if (_started) return;
    // The demo drive has reset and started the level on its first frame ("OnStartGame"); the end of
    // the countdown and the first traffic follow a moment later, as in a race.
    _wait -= engine::Time::DeltaTime();
    if (_wait > 0) return;
    _started = true;
    if (auto* spawner = GetComponent<game::SpawnManager>()) {
        spawner->RaceStarted();
        game::ObjectsPool* pool = game::ObjectsPool::ExistingInstance();
        if (pool && pool->PoolSize(game::PoolObjectType::TrafficVehicle) > 0)
            spawner->SpawnTrafficRandomly(0, 4, 72);
    }
}

void BuildDemoRoad(engine::Transform* level) {
    if (engine::FindObjectOfType<game::SpawnManager>(true)) return;
    engine::GameObject* go = engine::GameObject::Create("DemoRoad");
    go->transform()->SetParent(level, false);
    AddRoadComponents(*go);
    AddPoliceComponents(*go);
    go->GetComponent<game::EnemiesManager>()->onlyInRace = false;
    go->AddComponent<DemoRoad>();
}

}  // namespace content
