#pragma once
// A pickup on the road: coin, special coin, magnet, shield, nitro or fuel can. It rides forward at its
// own speed (slowing down when the player stops), bobs up and down, flies into the player when the
// magnet catches it (coins only) and, when the player's car (or a "BonusSpecialTrigger") touches it,
// shows its flash, reports "OnBonusCollected" to the level and goes back to its pool. A pickup placed
// by road works stands still.
#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/core/ListG.h"
#include "game/core/PoolTypes.h"

namespace engine {
class Rigidbody;
class Collider;
}  // namespace engine

namespace game {

class SpawnManager;
class SpawnableObjectType;

class BonusActivity : public engine::Behaviour, public ListNodeG<BonusActivity> {
    LS_DECLARE_MESSAGES(BonusActivity)
public:
    // What "OnBonusCollected" carries to the race.
    using BonusData = game::BonusData;

    // Authored.
    bool nonPoolObject = false;
    float bonusSpeed = 125;   // km/h
    float verticalSpeed = 0;  // angular speed of the bobbing; 0 = none
    float verticalDistance = 0.2f;
    int coinsGiven = 0;
    float magnetRadius = 25;
    float magnetMovementDuration = 0.3f;

    // Working state.
    engine::Ref<engine::GameObject> playerRef;
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<SpawnableObjectType> spawnObjType;
    engine::Ref<SpawnManager> spawnManager;
    engine::Vec3 startPosition;  // centre of the bobbing (its height is what the bobbing keeps)
    float startTime = 0;
    engine::Vec3 startMagnetPoint;
    float startMagnetTime = 0;
    bool magnetActivated = false;
    bool activateSlowingDown = false;
    bool resetted = false;
    bool isInRoadWorks = false;
    bool collected = false;

    void SetIsInRoadWorks(bool value);
    PoolObjectType Kind();

    // At every placement: into the lane's centre, everything about the last ride forgotten.
    void ResetBonus(int lane);
    void OnChangePlayerCar();
    // The scene moved back (floating origin): a magnet pull under way keeps its start.
    void OnWorldShift(engine::Vec3 delta) {
        if (magnetActivated) startMagnetPoint = startMagnetPoint - delta;
    }
    // One physics step; called by the spawner.
    void MyFixedUpdate();

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter(engine::Collider* other) override;

private:
    void FetchPlayer();
    void Collect(engine::GameObject* by);
};

}  // namespace game
