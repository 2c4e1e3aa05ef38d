#include "content/WorldPrefabs.h"

#include <memory>

#include "engine/scene/Prefab.h"
#include "game/track/EndlessTrack.h"
#include "game/track/TrackController.h"

namespace content {

void RegisterWorldPrefabs() {
    // One template serves every world: its components read the current world's settings from the
    // configuration while they are created: the track generator and the stage controller.
    engine::PrefabRegistry::Add(
        std::make_shared<engine::Prefab>(kGameWorldPrefabName, [](engine::GameObject& world) {
            world.AddComponent<game::EndlessTrack>();
            world.AddComponent<game::TrackController>();
        }));
}

}  // namespace content
