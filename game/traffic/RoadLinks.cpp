#include "game/traffic/RoadLinks.h"

#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "game/core/GameTags.h"

namespace game::road {

engine::GameObject* FindPlayer() {
    return engine::GameObject::FindWithTag(tags::Player);
}

PlayerState ReadPlayer(engine::GameObject* player) {
    PlayerState s;
    if (!engine::Alive(player)) player = FindPlayer();
    if (!player) return s;
    s.object = player;
    s.position = player->transform()->Position();
    s.body = player->GetComponent<engine::Rigidbody>();
    if (s.body) s.velocity = s.body->Velocity();
    return s;
}

engine::GameObject* FindSpawnerObject() {
    return nullptr;
}
bool LaneIsFree(engine::GameObject*, int) {
    return true;
}
void Enlist(engine::GameObject*, OpponentDynamics*) {}
void Delist(engine::GameObject*, OpponentDynamics*) {}
bool ShotNearestTrafficVehicle(engine::GameObject*, engine::Transform*, engine::Vec3& pos, float) {
    pos = engine::Vec3();
    return false;
}

void ShakeCamera(engine::GameObject*, float, float, float) {}

bool PoolsExist() {
    return false;
}
void RequestEffect(engine::Transform*, engine::Vec3, PoolObjectType, bool) {}
void RequestEffectInPoint(engine::Vec3, engine::Vec3, PoolObjectType) {}
void HandBack(engine::GameObject* object, PoolObjectType) {
    if (object) object->SetActive(false);
}
void ReleaseAttachedEffects(engine::GameObject*) {}
PoolObjectType SpawnedKind(engine::GameObject*, PoolObjectType fallback) {
    return fallback;
}
bool IsBonusObject(engine::GameObject*) {
    return false;
}
void RegisterMissionEvent(TrafficMissionEvent) {}

}  // namespace game::road
