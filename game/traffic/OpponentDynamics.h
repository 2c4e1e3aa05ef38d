#pragma once
// One traffic car (and the driving half of a police car): holds its lane with a simple force model,
// drives with the road at its own top speed (against it in an oncoming lane), blinks and changes lane
// now and then, steps aside for the player's horn and headlight flash, and decides what a hit does:
// a push into the next lane, a knock-back, or a wreck that pays the player coins.
//
// It never steps itself: the spawner calls MyFixedUpdate() once per physics step for every enabled
// car. Cars are pooled: "OnReset" starts one on its lane, "OnResetVehicle" makes it ready for reuse.
#include <limits>
#include <vector>

#include "engine/physics/Collision.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/core/ListG.h"
#include "game/traffic/SpawnedCar.h"

namespace engine {
class Rigidbody;
class Collider;
class BoxCollider;
}  // namespace engine

namespace game {

class PoliceActivity;

class OpponentDynamics : public SpawnedCar {
    LS_DECLARE_MESSAGES(OpponentDynamics)
public:
    enum class OpponentId {
        TrafficGeneric = -1,
        Traffic1 = 0,
        Traffic2,
        Traffic3,
        Traffic4,
        Traffic5,
        Traffic6,
        Traffic7,
        Traffic8,
        Traffic9,
        Traffic10,
        Traffic11,
        TrafficPolice = 11,
    };

    // Authored.
    std::vector<engine::Ref<engine::GameObject>> tunnelLights;  // shown only in the fifth world
    int ignoreLayers = 0;                                       // layer mask the lane probe skips
    int coinsForCrashNormal = 1;
    float arrowChangeLaneTime = 1.0f;
    float blinkArrowTime = 0.2f;
    float minChangeLaneDistance = 100.0f;
    float maxChangeLaneDistance = 150.0f;
    OpponentId vehicleId = OpponentId::TrafficGeneric;
    float forwardAcc = 5.0f;
    float maxSpeed = 150.0f;           // km/h with the road
    float maxSpeedBackwards = 120.0f;  // km/h in an oncoming lane
    float grip = 16.0f;
    float sideAcc = 180.0f;
    float sideAcc2 = 40.0f;
    float laneDelta = 0.5f;
    float laneDelta2 = 0.1f;
    float rotCoeff = 0.01f;

    // Properties.
    int CurrentLane() const override { return _currentLane; }
    void SetCurrentLane(int lane) override;  // clamped to the world's lanes
    int PreviousLane() const { return prevLane; }
    void SetPreviousLane(int lane) { prevLane = lane; }
    bool IsExploded() const { return exploded; }
    void SetIsExploded(bool v) { exploded = v; }
    bool IsBonus() const { return isBonus; }
    void SetIsBonus(bool v) { isBonus = v; }
    float MinDistanceFromFromPlayer() const override { return minPlayerDistance; }
    float CurrentDistanceFromFromPlayer() const override;
    engine::Rigidbody* Rb() const { return rb.get(); }
    PoliceActivity* PoliceBehaviour() const { return policeBehaviour.get(); }
    bool IsPoliceCar() const { return policeBehaviour.get() != nullptr; }
    int ForwardDirectionOnLane() const { return forwardDirectionOnLane; }
    float CurrentMaxSpeed() const { return currentMaxSpeed; }
    bool IsChangingLane() const { return isChangingLane; }
    bool IsChangingLaneCollision() const { return isChangingLaneCollision; }
    bool LaneChangePlanned() const { return canChangeLane && !laneAlreadyChanged; }
    int FinalTargetLane() const { return finalTargetLane; }
    float BackCollisionTime() const { return backCollisionTime; }
    // A road-block car: it stands across the road and does not drive.
    bool Parked() const;

    // The world's lane count (3 to 6) and the x of a lane's centre.
    static int LaneCount();
    static float LaneX(int lane);

    // Operations.
    void MyFixedUpdate() override;
    void ActiveSuperDipper(int pCurrLane);
    void SetupPoliceParameters(float forwardAcc, float maxspeed);
    void CarDestroy();

    // Messages.
    void OnReset();
    void OnResetVehicle();
    void OnStartGame();
    void ChangeLaneForRoadWorks();
    void OnPauseChangeLaneUpdate();
    void OnLateralcollision();
    void OnChangeLaneDipper();
    void OnChangeLanePolice(int step);
    void OnOpponentDestroyed();
    void OnPlayerWithShieldCollison(engine::Collider* other);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

private:
    void SetLights();
    void ResetChangeLane();
    void EndChangeLane();
    void PlannedLaneChange(float dt);
    void ArrowBlinking(float dt);
    void StartBlink(int target);
    bool ProbeLaneClear(int lane) const;
    bool LaneOpen(int lane) const;
    void TriggerContact(engine::GameObject* other);
    void HitEffects(const engine::Collision& c, bool side, float nx, float t);
    void PayCoins();
    void GatherShadows();
    engine::GameObject* Player();
    float MasterTime() const;

    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<engine::BoxCollider> box;
    engine::Ref<PoliceActivity> policeBehaviour;
    engine::Ref<engine::GameObject> spawnManager;
    engine::Ref<engine::GameObject> playerRef;
    engine::Ref<engine::GameObject> arrowLeft, arrowRight;
    // The car's shadow objects, gathered once when the copy is made (a pooled car is placed again and
    // again: gathering them at each placement cost an allocation per placement).
    std::vector<engine::Ref<engine::GameObject>> shadowObjects;
    bool shadowsGathered = false;

    engine::Vec3 startPosition;
    int _currentLane = 0;
    int prevLane = 0;
    float currentMaxSpeed = 150.0f;
    int forwardDirectionOnLane = 1;
    bool exploded = false;
    bool isBonus = false;
    float minPlayerDistance = std::numeric_limits<float>::max();
    float lastCollisionTime = -1;
    float lastLateralCollisionTime = -1;
    float lastFxCollisionTime = -1;
    float backCollisionTime = -1;
    float backupSideAcc = 180.0f;
    bool isChangingLane = false;
    bool isChangingLaneCollision = false;
    bool canChangeLane = true;
    bool laneAlreadyChanged = true;
    bool laneChoosen = false;
    bool forceChangeLane = true;
    float changeLaneDistance = -1;
    int finalTargetLane = -1;
    float changeLaneArrowTimer = -1;
    float changeLaneTime = -1;
    bool beginArrowBlink = false;
    bool beginMovement = false;
    float blinkArrowTimer = -1;
    int blinkArrowSide = 1;
    bool enlisted = false;
};

}  // namespace game
