#include "content/RaceScene.h"

#include "content/RaceDriver.h"
#include "content/RoadPrefabs.h"
#include "content/TrafficPrefabs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/race/DataForUI.h"
#include "game/race/GamePlay.h"
#include "game/track/GameSetup.h"

namespace content {

engine::GameObject* BuildRaceController(engine::Transform* levelRoot) {
    engine::GameObject* go = engine::GameObject::Create(kRaceControllerName);
    go->transform()->SetParent(levelRoot, false);
    auto* race = go->AddComponent<game::GamePlay>();
    // The first car is the first car of the garage.
    const auto& cars = game::GameSetup::Instance()->GameCars;
    if (!cars.empty()) race->car1 = cars[0].car;
    race->defaultTrafficSet = DefaultTrafficPool();
    race->roadBarrier = RoadBarrierPool();
    // The pools every world shares are in place before the first world adds its own.
    InstallObjectsPool();
    // Beside the race controller: the spawner with the road works, and the police.
    AddRoadComponents(*go);
    AddPoliceComponents(*go);
    return go;
}

engine::GameObject* BuildRacePages() {
    engine::GameObject* go = engine::GameObject::Create(kRacePagesName);
    auto* shared = go->AddComponent<game::DataForUI>();
    shared->maxBackwashMultiplier = 10;
    shared->scoreForMeter = 1;
    go->AddComponent<RaceDriver>();
    engine::DontDestroyOnLoad(go);
    return go;
}

}  // namespace content
