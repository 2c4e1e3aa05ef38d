#pragma once
// The cars of the road: the eleven traffic models ("Traffic_..."), the chasing police car ("Police")
// and the road-block car ("PoliceInterceptor"), with their colliders, bodies and driving values, and
// the police spawner that sits on the race controller's object.
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace content {

// Prefab names of the traffic models, in the order of their model ids (Traffic1 .. Traffic11).
const std::vector<std::string>& TrafficPrefabNames();
inline constexpr const char* kPolicePrefabName = "Police";
inline constexpr const char* kRoadBlockCarPrefabName = "PoliceInterceptor";

void RegisterTrafficPrefabs();

// The police spawner with the game's waves, on the race controller's object (beside the spawner).
void AddPoliceComponents(engine::GameObject& raceObject);
// The tank's gun on a player car: `muzzleFlash` is the flash object at the tip of the barrel (its
// forward is the firing line).
void AddTankGun(engine::GameObject& car, engine::GameObject* muzzleFlash);
// Makes a road-works obstacle slow the player's car that runs into it (its boxes become triggers);
// damageLevel 0 low, 1 medium, 2 high.
void AddRoadBlockerBehaviour(engine::GameObject& obstacle, int damageLevel);

}  // namespace content
