#include "game/traffic/RoadLinks.h"

#include "engine/app/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "game/car/FollowPlayer.h"
#include "game/car/PlayerDynamics.h"
#include "game/core/GameTags.h"
#include "game/core/messages/RaceMessages.h"
#include "game/traffic/police/EnemiesManager.h"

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
    if (auto* kin = player->GetComponent<PlayerDynamics>()) {
        s.forwardAcc = kin->forwardAcc;
        s.maxSpeed = kin->maxSpeed;
        s.distance = kin->distance;
        s.currentLane = kin->currentLane;
        s.nitroActive = kin->nitroActive;
        s.shieldOn = kin->shieldOn;
        s.isStopping = kin->isStopping;
        s.isDead = kin->isDead;
    }
    return s;
}

engine::GameObject* FindSpawnerObject() {
    // The spawner sits on the race controller's object beside the police spawner.
    auto* enemies = engine::FindObjectOfType<EnemiesManager>();
    return enemies ? enemies->gameObject() : nullptr;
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

void ShakeCamera(engine::GameObject* camera, float duration, float noise, float smoothTime) {
    if (!camera) return;
    const FollowPlayer::ShakeData shake(duration, noise, smoothTime);
    engine::SendMessage(camera, msg::StartShakeCamera, engine::MessageArg::Of(shake));
}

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
