#pragma once
// The player's driving model. The car runs along +z on a rigid body; lateral velocity changes pull it
// onto the centre of the chosen lane (three to six lanes, from the world's lane table), the forward
// velocity is driven towards a cap that depends on the car's stat levels and its state (normal, nitro,
// draft behind a traffic car), contacts slow it down and bounce it one lane aside, and at the end of a
// run the car coasts in its stopping state until it is slow enough to be frozen.
//
// States: start (frozen at the origin, "OnStartGame"), shifted to z = 20 ("ShiftPlayerForward"), free
// in x and z ("OnStartPlayerRun"), racing ("RaceStarted"), stopping ("OnTimeEnded"), dead. Nitro,
// shield, collision protection, keep-speed and draft are independent flags on top of these.
#include <vector>

#include "engine/math/Math.h"
#include "engine/physics/Collision.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/core/Vector3G.h"
#include "game/track/RaceHub.h"

namespace engine {
class Rigidbody;
class Collider;
}  // namespace engine

namespace game {

class EndlessPlayer;
class PlayerBackwash;

// The four upgradeable stats of a car.
enum class PlayerDataType { Acceleration = 0, MaxSpeed = 1, Resistance = 2, nitroSpeed = 3 };

// The stat levels a car comes with when it is bought (authored per car template).
struct PlayerGameData {
    int maxAcceleration = 1;
    int maxMaxSpeed = 1;
    int maxResistance = 1;
    int maxNitroSpeed = 1;
};

// A holder of tuning tables; the driving model does not read it.
struct PhysicParameters {
    std::vector<float> acceleration, maxSpeed, resistance, nitroSpeed;
    float sideAcceleration = 0;
    float limitMaxSpeed = 0;
    PhysicParameters(std::vector<float> acc, std::vector<float> speed, std::vector<float> res,
                     std::vector<float> nitro, float side, float limit)
        : acceleration(std::move(acc)),
          maxSpeed(std::move(speed)),
          resistance(std::move(res)),
          nitroSpeed(std::move(nitro)),
          sideAcceleration(side),
          limitMaxSpeed(limit) {}
};

class PlayerDynamics : public engine::Behaviour {
    LS_DECLARE_MESSAGES(PlayerDynamics)
public:
    // ---- authored tuning (km/h for speeds, world units and seconds otherwise) ----
    float maxSpeedMin = 250, maxSpeedMax = 350;
    float nitroSpeedMin = 0.5f, nitroSpeedMax = 0.15f;
    float forwardAccMin = 15, forwardAccMax = 25;
    float resistanceMin = 0.5f, resistanceMax = 0.15f;
    float sideAcc = 180, sideAcc2 = 40;
    float planeSideAcc = 180, planeSideAcc2 = 40;
    float minSideAccRatio = 1.5f, maxSideAccRatio = 1.5f;
    float startSideAccLane = 400, endSideAccLane = 4800;
    float laneDelta = 0.5f, laneDelta2 = 0.1f;
    float grip = 16;
    float rotCoeff = 0.01f;
    float forwardAcc = 15;
    float forwardAccNitro = 75;
    float backwardAcc = -75;
    float initialMaxSpeed = 250;
    float limitMaxSpeed = 420;
    float maxSpeedInc = 0;
    float nitroSpeed = 420;
    float speedReductionHit = 0.5f;

    CarId carId = CarId::None;
    PlayerGameData playerGData;
    bool analogicInput = false;  // free steering between the road edges instead of lanes
    int forceOnLane = -1;        // >= 0: held in that lane, input ignored

    // ---- working state ----
    bool inputLeft = false, inputRight = false;
    bool goOneLaneDx = false, goOneLaneSx = false;
    int currentLane = 0;
    int prevLane = 0;
    bool isOnLane = true;
    int isChangingLane = -1;
    float distance = 0;
    Korvex::Vector3G startDistance;
    float collisionPosition = 0;
    float backwardDistance = 0;
    float maxSpeed = 250;
    bool nitroActive = false, shieldOn = false, backupShieldOn = false, draftOn = false;
    float nitroRatio = 0;
    bool isStopping = false, isDead = false;
    float playerOldSpeed = 0;
    bool _stateInNitro = false;
    bool justStarted = false;
    float keepSpeedTimer = -1;
    float timeLostForHit = -1;
    float collisionProtectionTimer = -1;
    float avoidFrequentCollisionTime = -1;
    engine::Vec3 prevVel;
    bool wrongDirection = false;
    float backupPlayerMass = 100;
    bool firstFrame = true;
    // The resistance level read from the car's profile record on the first frame.
    int resistanceLevel = 1;

    // ---- properties read by the race, the road, the camera and the pages ----
    float Speed() const;  // the body's z velocity (0 without a body)
    float CurrentSpeed() const { return maxSpeed; }
    float Distance() const { return distance; }
    Korvex::Vector3G StartDistance() const { return startDistance; }
    int CurrentLane() const { return currentLane; }
    void SetCurrentLane(int lane) { currentLane = lane; }
    int CurrentLaneRelative() const { return currentLane; }
    int CurrLaneTraffic() const { return currentLane / 2; }
    int PrevLane() const { return prevLane; }
    bool IsOnLane() const { return isOnLane; }
    float ForwardAcceleration() const { return forwardAcc; }
    bool NitroActive() const { return nitroActive; }
    bool ShieldOn() const { return shieldOn; }
    bool DraftOn() const { return draftOn; }
    void SetDraftOn(bool on) { draftOn = on; }
    bool PlayerIsDead() const { return isDead; }
    bool PlayerIsStopping() const { return isStopping; }
    void SetPlayerIsStopping(bool stopping) { isStopping = stopping; }
    void SetPlayerOldSpeed(float speed) { playerOldSpeed = speed; }
    void SetStateInNitro(bool inNitro) { _stateInNitro = inNitro; }
    void SetKeepSpeedTimer(float seconds) { keepSpeedTimer = seconds; }
    void SetForceOneLaneDx(bool v) { goOneLaneDx = v; }
    void SetForceOneLaneSx(bool v) { goOneLaneSx = v; }
    engine::Rigidbody* PlayerRigidbody();
    Korvex::Vector3G TokenTangent() const;
    float TokenTrasversal() const;
    bool WrongDirection() const { return wrongDirection; }
    bool IsOnCollisionEffect() const { return timeLostForHit >= 0; }
    bool IsCollisionProtected() const { return collisionProtectionTimer >= 0; }
    EndlessPlayer* Follower() const { return playerData.get(); }

    // ---- direct operations ----
    // The car swap: called on the new car right after it is created.
    void Reset(float initSpeed, engine::Vec3 initRBspeed, Korvex::Vector3G newStartDistance, int currLane);
    // min + (max - min) / 10 * index of the matching range; 0 for an unknown type.
    float GetDataFromPlayerDataIndex(PlayerDataType type, int index) const;
    void LimitMaxSpeed() { justStarted = true; }
    void RestoreMaxSpeed() { justStarted = false; }
    void ResumeInStoppingState() { isStopping = true; }
    // Number of lanes of the current world.
    static int LaneCount();
    // Trasversal lane factor of `lane` (-0.75 leftmost .. +0.75 rightmost) for `lanes` lanes.
    static float LaneFactor(int lane, int lanes);

    // ---- messages ----
    void OnStartGame();
    void ShiftPlayerForward();
    void OnStartPlayerRun();
    void RaceStarted();
    void OnRestoreMaxSpeed() { RestoreMaxSpeed(); }
    void OnLeftInputDown() { inputLeft = true; }
    void OnLeftInputUp() { inputLeft = false; }
    void OnRightInputDown() { inputRight = true; }
    void OnRightInputUp() { inputRight = false; }
    void OnNitroActive(bool active);
    // The scene moved back (floating origin): the run's start moves with it, the distance stays.
    void OnWorldShift(engine::Vec3 delta) { startDistance -= Korvex::Vector3G(delta); }
    void OnNitroUpdate(float ratio) { nitroRatio = ratio; }
    void OnShieldActive(bool active);
    void OnEquipBooster(BoosterType type);
    void OnCollisionProtectionActivation(bool active);
    void OnTimeEnded();
    void OnCheckpointEnter();
    void PlayerIsResurrected();
    void OnStartRunning();
    void OnGameover();
    void OnDead() { isDead = true; }
    void ActivateDipper();

    // ---- engine hooks ----
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    void FirstFrame();
    void LaneSteering(float a, float dt, float& lateral);
    void FreeSteering(float a, float dt, float& lateral);
    float SpeedCap(float dt);
    void EndRunForReal();
    void SetTrigger(bool trigger);
    void ReleaseInputs();
    void SendToCar(engine::MessageId name, const engine::MessageArg& arg = {});
    void SendToController(engine::MessageId name);

    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<engine::Collider> collider;
    engine::Ref<EndlessPlayer> playerData;
    engine::Ref<PlayerBackwash> playerBackwash;
    engine::Ref<engine::GameObject> cameraRef;
};

}  // namespace game
