#include "content/DemoDrive.h"

#include "content/CarPrefabs.h"
#include "content/WorldPrefabs.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "game/car/CarAutopilot.h"
#include "game/core/GameTags.h"
#include "game/startup/DemoDriver.h"

namespace content {

void BuildDemoDrive() {
    engine::PrefabPtr prefab = engine::PrefabRegistry::Get(PlayerCarPrefabName(0));
    if (!prefab) {
        engine::Log::Error("Demo drive: the player car template is not registered");
        return;
    }
    engine::GameObject* car = engine::Instantiate(*prefab);
    car->SetName("DemoCar");
    car->SetTag(game::tags::Player);
    // The car takes its place on the road first, so that the road is laid ahead of where it starts.
    car->AddComponent<game::CarAutopilot>();
    auto* driver = car->AddComponent<game::DemoDriver>();
    driver->moveCar = false;
    driver->worldTemplate = engine::PrefabRegistry::Get(kGameWorldPrefabName);
}

}  // namespace content
