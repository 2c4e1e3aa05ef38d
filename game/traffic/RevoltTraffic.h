#pragma once
// A second, simpler traffic source beside the spawner: it follows the race start and end, works out
// the traffic gap for the player's distance (shrinking from 50 to 15 over the road from z 500 to
// 3500) and hands back the cars it owns once they fall behind, are thrown up, or are smashed by a
// nitro. It does not place cars of its own: the spawner fills the road.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"

namespace game {

class RevoltTraffic : public engine::Behaviour {
    LS_DECLARE_MESSAGES(RevoltTraffic)
public:
    // Authored.
    std::vector<engine::PrefabPtr> trafficVehicles;
    engine::Ref<engine::GameObject> player;  // the player's car
    engine::PrefabPtr bonusTemplate;
    float startMinSpawnDistance = 15, startMaxSpawnDistance = 40;
    float endMinSpawnDistance = 50, endMaxSpawnDistance = 95;
    float startDistanceLane = 500, endDistanceLane = 3500;
    float startBonusMinSpawnDistance = 15, startBonusMaxSpawnDistance = 40;
    float endBonusMinSpawnDistance = 50, endBonusMaxSpawnDistance = 95;

    // Cars owned by this component.
    std::vector<engine::Ref<engine::GameObject>> opponents;

    float NewVehicleDistance() const { return newVehicleDistance; }
    float NewBonusDistance() const { return newBonusDistance; }
    bool Started() const { return started; }
    // The gap range for a player at z: (min, max).
    std::pair<float, float> GapAt(float pz) const;

    void DestroyAllVehicles();
    void OnStartGame();
    // The scene moved back (floating origin): the next bonus position moves with it.
    void OnWorldShift(engine::Vec3 delta) {
        if (newBonusDistance != -1) newBonusDistance -= delta.z;
    }
    void OnGameover();
    void OnPause() {}
    void OnResume() {}

    void FixedUpdate() override;

private:
    float newVehicleDistance = -1;
    float newBonusDistance = -1;
    bool started = false;
    bool gapLogged = false;
};

}  // namespace game
