#include "content/WorldPrefabs.h"

#include <memory>

#include "engine/scene/Prefab.h"

namespace content {

void RegisterWorldPrefabs() {
    // One template serves every world: its components read the current world's settings from the
    // configuration while they are created. The track generator and the stage controller go here.
    engine::PrefabRegistry::Add(
        std::make_shared<engine::Prefab>(kGameWorldPrefabName, [](engine::GameObject&) {}));
}

}  // namespace content
