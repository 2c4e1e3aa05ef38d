/*
 * Adds a section to the run report that gathers spawner counters and pool figures into one JSON
 * object when its callback runs.
 */
#include "content/RoadReport.h"

#include <nlohmann/json.hpp>

#include "engine/app/Engine.h"
#include "engine/core/RunReport.h"
#include "game/track/GameCore.h"
#include "game/traffic/ObjectsPool.h"
#include "game/traffic/SpawnManager.h"

namespace content {

void RegisterRoadReport() {
    engine::RunReport::AddSection("road", [] {
        nlohmann::json j = nlohmann::json::object();
        // Without a spawner these keys, the world included, are left out rather than written as 0,
        // so a reader must allow for their absence.
        if (game::SpawnManager* s = engine::FindObjectOfType<game::SpawnManager>(true)) {
            j["traffic_spawned"] = s->stats.trafficSpawned;
            j["police_waves"] = s->stats.policeWaves;
            j["police_spawned"] = s->stats.policeSpawned;
            j["road_block_cars"] = s->stats.roadBlockCars;
            j["coins_spawned"] = s->stats.coinsSpawned;
            j["pickups_spawned"] = s->stats.pickupsSpawned;
            j["checkpoints_spawned"] = s->stats.checkpointsSpawned;
            j["road_works_obstacles"] = s->stats.obstaclesSpawned;
            j["spawns_given_up"] = s->stats.spawnsGivenUp;
            // The size of the opponents list at this moment, unlike the running counters above.
            j["alive_now"] = s->opponents.size();
            j["lanes"] = game::SpawnManager::LaneCount();
            if (game::GameCore* core = game::GameCore::ExistingInstance()) j["world"] = core->CurrentWorld();
        }
        if (game::ObjectsPool* pool = game::ObjectsPool::ExistingInstance()) {
            nlohmann::json alive = nlohmann::json::object();
            for (int k = 0; k < game::ObjectsPool::kKinds; ++k) {
                const auto kind = static_cast<game::PoolObjectType>(k);
                // Kinds with no pooled objects are skipped; a kind listed with 0 therefore has a
                // pool that was never drawn on.
                if (pool->PoolSize(kind) > 0) alive[game::PoolObjectTypeName(kind)] = pool->MaxUsed(kind);
            }
            j["max_alive"] = alive;
            j["pool_allocations"] = pool->GrowthCount();
            j["pool_allocations_after_warmup"] = pool->GrowthAfterWarmup();
        }
        // Stays an empty object when neither spawner nor pool exists.
        return j;
    });
}

}  // namespace content
