#pragma once
// The prefabs of what the road's pools hold besides cars (pickups, the checkpoint gate, the road-works
// barrier, the effects), the base pool list, and the authored spawner that a race controller's object
// carries.
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "game/core/PoolTypes.h"
#include "game/track/GameSetup.h"

namespace content {

// "Road_" + the kind's name: Road_BonusCoin, Road_Checkpoint, Road_RoadBlocker, Road_Explosion, ...
std::string RoadPrefabName(game::PoolObjectType kind);
void RegisterRoadPrefabs();

// The pools every world shares: pickups (coins 20 each, power-ups 4), the gate (2), every effect (8 of
// the hit effects and coin flashes, 4 of the others), and the police cars when their prefabs are
// registered.
std::vector<game::PoolData> BasePoolList();
// The road-works pool of a world with road works: cones, barriers and heavy barriers, 7 of each.
game::PoolData RoadBarrierPool();
// Prefab names of the road-works obstacles: 0 cone, 1 barrier, 2 heavy barrier.
std::string RoadBlockerPrefabName(int variant);
// The traffic of worlds that bring none of their own: every traffic model that is no world's own, 8 of
// each.
game::PoolData DefaultTrafficPool();
// What a world adds when it loads: its own traffic set (or the default one) and, with road works, the
// barrier.
std::vector<game::PoolData> WorldPoolList(const game::GameSetup::WorldInfo& world);

// The pools of the run, with the base list in place (made at the first call).
void InstallObjectsPool();

// Adds the spawner (with its list of what to place) and the road-works scheduler to the race
// controller's object.
void AddRoadComponents(engine::GameObject& raceObject);

}  // namespace content
