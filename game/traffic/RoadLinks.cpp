/*
 * Joins the traffic code to the player, the spawner, the object pool, the camera and the missions,
 * so that callers need none of their headers. Each function finds its service at the time of the
 * call and has a fallback for when it is absent: requests do nothing, queries return a default.
 * Cars, bonuses and obstacles leave the road through HandBack, which chooses between the pool and
 * plain deactivation.
 */
#include "game/traffic/RoadLinks.h"

#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "game/car/FollowPlayer.h"
#include "game/car/PlayerDynamics.h"
#include "game/core/GameTags.h"
#include "game/core/messages/RaceMessages.h"
#include "game/progression/MissionMan.h"
#include "game/traffic/BonusActivity.h"
#include "game/traffic/ObjectsPool.h"
#include "game/traffic/OpponentDynamics.h"
#include "game/traffic/SpawnManager.h"
#include "game/traffic/SpawnableObjectType.h"
#include "game/traffic/police/EnemiesManager.h"

namespace game::road {

engine::GameObject* FindPlayer() {
    return engine::GameObject::FindWithTag(tags::Player);
}

PlayerState ReadPlayer(engine::GameObject* player) {
    PlayerState s;
    // A null or destroyed argument is replaced by the tagged car, so callers may pass a stale
    // reference. They should go on with the object in the result, not with the one they passed.
    if (!engine::Alive(player)) player = FindPlayer();
    if (!player) return s;
    s.object = player;
    s.position = player->transform()->Position();
    s.body = player->GetComponent<engine::Rigidbody>();
    if (s.body) s.velocity = s.body->Velocity();
    // Without the driving model these fields keep the defaults of PlayerState, while position,
    // body and velocity are still filled in.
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

namespace {
SpawnManager* Spawner(engine::GameObject* spawner) {
    // The given object wins if it is alive and carries a SpawnManager; otherwise the current
    // spawner is used, which may be null.
    if (engine::Alive(spawner))
        if (auto* s = spawner->GetComponent<SpawnManager>()) return s;
    return SpawnManager::Current();
}
}  // namespace

engine::GameObject* FindSpawnerObject() {
    if (SpawnManager* s = SpawnManager::Current()) return s->gameObject();
    // The spawner sits on the race controller's object beside the police spawner.
    auto* enemies = engine::FindObjectOfType<EnemiesManager>();
    return enemies ? enemies->gameObject() : nullptr;
}

bool LaneIsFree(engine::GameObject* spawner, int lane) {
    SpawnManager* s = Spawner(spawner);
    // With no spawner there is nothing to block a lane, so it counts as free.
    return s ? s->LaneIsFree(lane) : true;
}

void Enlist(engine::GameObject* spawner, OpponentDynamics* car) {
    if (SpawnManager* s = Spawner(spawner)) s->__opponents.Add(car);
}
// Resolves the spawner afresh, so pass the same object as to Enlist; otherwise the car may be
// looked for in another spawner's list.
void Delist(engine::GameObject* spawner, OpponentDynamics* car) {
    if (SpawnManager* s = Spawner(spawner)) s->__opponents.Remove(car);
}

bool ShotNearestTrafficVehicle(engine::GameObject* spawner, engine::Transform* rayTrans, engine::Vec3& pos,
                               float maxShotDistance) {
    SpawnManager* s = Spawner(spawner);
    if (!s) {
        // Clears the output so that the caller doesn't go on with an old hit point.
        pos = engine::Vec3();
        return false;
    }
    return s->ShotNearestTrafficVehicle(rayTrans, pos, maxShotDistance);
}

void ShakeCamera(engine::GameObject* camera, float duration, float noise, float smoothTime) {
    // Having no camera is accepted, and the shake is then skipped.
    if (!camera) return;
    const FollowPlayer::ShakeData shake(duration, noise, smoothTime);
    engine::SendMessage(camera, msg::StartShakeCamera, engine::MessageArg::Of(shake));
}

bool PoolsExist() {
    return ObjectsPool::ExistingInstance() != nullptr;
}

void RequestEffect(engine::Transform* at, engine::Vec3 offset, PoolObjectType type, bool parentToTransform) {
    if (ObjectsPool* pool = ObjectsPool::ExistingInstance())
        pool->RequestEffect(at, offset, type, parentToTransform);
}
void RequestEffectInPoint(engine::Vec3 point, engine::Vec3 offset, PoolObjectType type) {
    if (ObjectsPool* pool = ObjectsPool::ExistingInstance()) pool->RequestEffectInPoint(point, offset, type);
}
// The type must be the one the object is in use under. With another type IsInUse fails, and the
// object is only deactivated instead of going back to the pool; SpawnedKind finds the type when
// the caller doesn't know it.
void HandBack(engine::GameObject* object, PoolObjectType type) {
    if (!object) return;
    if (ObjectsPool* pool = ObjectsPool::ExistingInstance(); pool && pool->IsInUse(object, type)) {
        // Attached effects are released first, while the object still counts as in use, and only
        // then does the object itself go back.
        pool->NotifyDestroyingExplosion(object);
        pool->NotifyDestroyingParent(object, type);
        return;
    }
    // Not a pooled copy (a test, a scene object): it leaves the road all the same.
    object->SetActive(false);
}
void ReleaseAttachedEffects(engine::GameObject* object) {
    if (ObjectsPool* pool = ObjectsPool::ExistingInstance(); pool && object)
        pool->NotifyDestroyingExplosion(object);
}
PoolObjectType SpawnedKind(engine::GameObject* object, PoolObjectType fallback) {
    auto* tag = object ? object->GetComponent<SpawnableObjectType>() : nullptr;
    // Count marks a tag with no kind set, so it is treated like a missing tag and the fallback is
    // returned.
    return tag && tag->type != PoolObjectType::Count ? tag->type : fallback;
}
bool IsBonusObject(engine::GameObject* object) {
    return object && object->GetComponent<BonusActivity>();
}
void RegisterMissionEvent(TrafficMissionEvent event) {
    MissionMan* missions = MissionMan::ExistingInstance();
    if (!missions) return;
    // Every event other than MoveAwayTraffic is registered as BumpOnTraffic, so a new event kind
    // needs its own case here.
    missions->RegisterMissionEvent(event == TrafficMissionEvent::MoveAwayTraffic
                                       ? MissionType::MoveAwayTraffic
                                       : MissionType::BumpOnTraffic);
}

}  // namespace game::road
