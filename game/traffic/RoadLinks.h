#pragma once
// What the traffic, the police and the small road components need from their neighbours (the
// spawner, the object pools, the player's driving model, the missions), gathered in one place so
// that the components themselves stay about their own behaviour. Every call copes with a neighbour
// that is not in the scene (a test, a menu scene): no spawner means every lane is open, no pools
// means no effects, no player car means an empty PlayerState.
#include "engine/math/Math.h"
#include "game/core/PoolTypes.h"

namespace engine {
class GameObject;
class Rigidbody;
class Transform;
}  // namespace engine

namespace game {

class OpponentDynamics;

// What the road reads of the player's car in one physics step.
struct PlayerState {
    engine::GameObject* object = nullptr;  // the car tagged "Player", none without a car
    engine::Rigidbody* body = nullptr;
    engine::Vec3 position;  // the car's transform position
    engine::Vec3 velocity;  // its body's velocity
    float forwardAcc = 0;   // the driving model's forward acceleration
    float maxSpeed = 0;     // its current normal top speed, km/h
    float distance = 0;     // z travelled since the race start
    int currentLane = 0;    // the lane it steers to
    bool nitroActive = false;
    bool shieldOn = false;
    bool isStopping = false;
    bool isDead = false;
};

namespace road {

// The player car as the road sees it now; `player` is the cached object tagged "Player" (looked up
// again when missing or destroyed).
PlayerState ReadPlayer(engine::GameObject* player);
engine::GameObject* FindPlayer();

// The spawner on the race controller's object (none outside a race scene).
engine::GameObject* FindSpawnerObject();
// Whether the spawner lets traffic into `lane` (road works, blocked lanes); true without a spawner.
bool LaneIsFree(engine::GameObject* spawner, int lane);
// The spawner's registry of cars it steps each physics step.
void Enlist(engine::GameObject* spawner, OpponentDynamics* car);
void Delist(engine::GameObject* spawner, OpponentDynamics* car);
// The tank's shot through the spawner: destroys the first traffic or police car on the line.
bool ShotNearestTrafficVehicle(engine::GameObject* spawner, engine::Transform* rayTrans, engine::Vec3& pos,
                               float maxShotDistance);

// "StartShakeCamera" to the camera object with a shake of `duration`, `noise` and `smoothTime`.
void ShakeCamera(engine::GameObject* camera, float duration, float noise, float smoothTime);

// The object pools of the race.
bool PoolsExist();
void RequestEffect(engine::Transform* at, engine::Vec3 offset, PoolObjectType type, bool parentToTransform);
void RequestEffectInPoint(engine::Vec3 point, engine::Vec3 offset, PoolObjectType type);
// Hands an object back to its pool (releasing the effects attached to it first).
void HandBack(engine::GameObject* object, PoolObjectType type);
void ReleaseAttachedEffects(engine::GameObject* object);
// The kind the spawner tagged `object` with, or `fallback` when it carries no tag.
PoolObjectType SpawnedKind(engine::GameObject* object, PoolObjectType fallback);

// Whether `object` is a pickup (a traffic car turned bonus carries one).
bool IsBonusObject(engine::GameObject* object);

// Mission events of the traffic: the player bumping a car from behind or side-on.
enum class TrafficMissionEvent { BumpOnTraffic, MoveAwayTraffic };
void RegisterMissionEvent(TrafficMissionEvent event);

}  // namespace road
}  // namespace game
