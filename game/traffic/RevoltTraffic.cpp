/*
 * Keeps the spawn distances ahead of the player up to date and clears away the cars listed in
 * opponents. The race messages switch the started flag, and FixedUpdate does the rest: it reads
 * the player, derives the gap from the distance along the road, then sweeps the list. The sweep
 * needs only a player, not a started race. In both distance fields -1 means not set.
 */
#include "game/traffic/RevoltTraffic.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/WorldOrigin.h"
#include "game/core/messages/RaceMessages.h"
#include "game/core/messages/TrackMessages.h"
#include "game/traffic/RoadLinks.h"

namespace game {

LS_DEFINE_MESSAGES(RevoltTraffic, engine::Behaviour) {
    t.On(msg::OnStartGame, &RevoltTraffic::OnStartGame);
    t.On(msg::OnGameover, &RevoltTraffic::OnGameover);
    t.On(msg::OnWorldShift, &RevoltTraffic::OnWorldShift);
    t.On(msg::OnPause, &RevoltTraffic::OnPause);
    t.On(msg::OnResume, &RevoltTraffic::OnResume);
}

namespace {
float Share(float pz, float from, float to) {
    // The share falls from 1 at from to 0 at to. Equal bounds would divide by zero, so they act as
    // a sudden switch instead.
    if (to == from) return pz >= to ? 0.0f : 1.0f;
    return 1.0f - std::clamp((pz - from) / (to - from), 0.0f, 1.0f);
}
// How far along the road a z is: the gaps grow with the distance from where the road began.
float RoadDistance(float z) {
    // Adding the origin's offset back keeps the gap from jumping when the scene is shifted.
    return static_cast<float>(z + engine::WorldOrigin::OffsetZ());
}
}  // namespace

std::pair<float, float> RevoltTraffic::GapAt(float pz) const {
    // The share is 1 at the near end of the road, so the fields named end apply there and the ones
    // named start apply at the far end. At road distance 2000 the share is 0.5, and the default
    // gaps are 15 + 0.5 * 35 = 32.5 and 40 + 0.5 * 55 = 67.5.
    const float u = Share(RoadDistance(pz), startDistanceLane, endDistanceLane);
    return {startMinSpawnDistance + u * (endMinSpawnDistance - startMinSpawnDistance),
            startMaxSpawnDistance + u * (endMaxSpawnDistance - startMaxSpawnDistance)};
}

void RevoltTraffic::OnStartGame() {
    started = true;
    gapLogged = false;
    newVehicleDistance = -1;
    newBonusDistance = -1;
}

void RevoltTraffic::OnGameover() {
    started = false;
    DestroyAllVehicles();
}

void RevoltTraffic::DestroyAllVehicles() {
    newVehicleDistance = -1;
    // Walking backwards lets an entry be erased without skipping the one after it.
    for (size_t i = opponents.size(); i-- > 0;) {
        engine::GameObject* o = opponents[i].get();
        if (!o) continue;
        road::HandBack(o, road::SpawnedKind(o, PoolObjectType::TrafficVehicle));
        opponents.erase(opponents.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void RevoltTraffic::FixedUpdate() {
    newVehicleDistance = -1;
    if (!player) player = road::FindPlayer();
    const PlayerState p = road::ReadPlayer(player.get());
    const float pz = p.body ? p.body->Position().z : p.position.z;
    if (started && p.object) {
        const auto [minGap, maxGap] = GapAt(pz);
        if (!gapLogged) {
            // Once a race: the gap changes slowly and the step runs fifty times a second.
            engine::Log::Infof(" minDistance: ", minGap, " maxDistance: ", maxGap);
            gapLogged = true;
        }
        newVehicleDistance = pz + minGap;
        // Unlike the vehicle distance, which is renewed every step, the bonus distance is set once
        // and then held until OnStartGame clears it. OnWorldShift has to move it, since it is a
        // scene position.
        if (newBonusDistance == -1) {
            const float u = Share(RoadDistance(pz), startDistanceLane, endDistanceLane);
            newBonusDistance = pz + (startBonusMinSpawnDistance +
                                     u * (endBonusMinSpawnDistance - startBonusMinSpawnDistance));
        }
    }
    if (!p.object) return;
    for (size_t i = opponents.size(); i-- > 0;) {
        engine::GameObject* o = opponents[i].get();
        if (!o) continue;
        auto* body = o->GetComponent<engine::Rigidbody>();
        auto* col = o->GetComponentInChildren<engine::Collider>();
        const engine::Vec3 at = body ? body->Position() : o->transform()->Position();
        // Only a car whose collider is a trigger counts as smashed; a solid one stays on the road
        // during a nitro.
        const bool smashed = p.nitroActive && col && col->IsTrigger();
        // With the player at z 100, a car at 79 is handed back and one at exactly 80 stays.
        if (pz - at.z > 20.0f || at.y > 10.0f || smashed) {
            road::HandBack(o, PoolObjectType::TrafficVehicle);
            opponents.erase(opponents.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

}  // namespace game
