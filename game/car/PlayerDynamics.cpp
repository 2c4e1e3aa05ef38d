/*
 * Keeps the player car's run state and changes it in response to game messages; the physics step
 * then reads that state to steer and push the body. FirstFrame turns the stat levels into speeds
 * and accelerations, and Update measures distance, tracks wrong-way driving and counts down
 * collision protection. Nitro, shield and protection share the collider's trigger flag, the body's
 * mass and backupShieldOn, so their handlers call one another and depend on the order in which
 * flags are set.
 */
#include "game/car/PlayerDynamics.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "game/car/CarClock.h"
#include "game/car/CarStats.h"
#include "game/car/PlayerBackwash.h"
#include "game/core/GameTags.h"
#include "game/core/GameUtils.h"
#include "game/core/PoolTypes.h"
#include "game/core/messages/CarMessages.h"
#include "game/core/messages/RaceMessages.h"
#include "game/core/messages/TrackMessages.h"
#include "game/track/EndlessPlayer.h"
#include "game/track/GameCore.h"
#include "game/track/LevelRoot.h"
#include "game/track/Mark.h"

namespace game {

using engine::RigidbodyConstraints;
using engine::Vec3;
using Korvex::GameUtils;

namespace {
constexpr auto kOptional = engine::SendMessageOptions::DontRequireReceiver;
constexpr RigidbodyConstraints kRunConstraints =
    RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation;

engine::GameObject* LevelGameObject() {
    LevelRoot* root = LevelRoot::ExistingInstance();
    return root ? root->Root()->gameObject() : nullptr;
}
}  // namespace

LS_DEFINE_MESSAGES(PlayerDynamics, engine::Behaviour) {
    t.On(msg::OnStartGame, &PlayerDynamics::OnStartGame);
    t.On(msg::ShiftPlayerForward, &PlayerDynamics::ShiftPlayerForward);
    t.On(msg::OnStartPlayerRun, &PlayerDynamics::OnStartPlayerRun);
    t.On(msg::RaceStarted, &PlayerDynamics::RaceStarted);
    t.On(msg::RestoreMaxSpeed, &PlayerDynamics::OnRestoreMaxSpeed);
    t.On(msg::OnLeftInputDown, &PlayerDynamics::OnLeftInputDown);
    t.On(msg::OnLeftInputUp, &PlayerDynamics::OnLeftInputUp);
    t.On(msg::OnRightInputDown, &PlayerDynamics::OnRightInputDown);
    t.On(msg::OnRightInputUp, &PlayerDynamics::OnRightInputUp);
    t.On(msg::OnNitroActive, &PlayerDynamics::OnNitroActive);
    t.On(msg::OnNitroUpdate, &PlayerDynamics::OnNitroUpdate);
    t.On(msg::OnShieldActive, &PlayerDynamics::OnShieldActive);
    t.On(msg::OnEquipBooster, &PlayerDynamics::OnEquipBooster);
    t.On(msg::OnCollisionProtectionActivation, &PlayerDynamics::OnCollisionProtectionActivation);
    t.On(msg::OnTimeEnded, &PlayerDynamics::OnTimeEnded);
    t.On(msg::OnCheckpointEnter, &PlayerDynamics::OnCheckpointEnter);
    t.On(msg::PlayerIsResurrected, &PlayerDynamics::PlayerIsResurrected);
    t.On(msg::OnStartRunning, &PlayerDynamics::OnStartRunning);
    t.On(msg::OnGameover, &PlayerDynamics::OnGameover);
    t.On(msg::OnDead, &PlayerDynamics::OnDead);
    t.On(msg::ActivateDipper, &PlayerDynamics::ActivateDipper);
    t.On(msg::OnWorldShift, &PlayerDynamics::OnWorldShift);
}

// ---- properties and small operations ------------------------------------------------------------

float PlayerDynamics::Speed() const {
    return rb ? rb->Velocity().z : 0.0f;
}

// Looks the body up again if rb is empty, so callers can test this result and then use rb
// directly.
engine::Rigidbody* PlayerDynamics::PlayerRigidbody() {
    if (!rb) rb = GetComponent<engine::Rigidbody>();
    return rb.get();
}

Korvex::Vector3G PlayerDynamics::TokenTangent() const {
    return playerData ? playerData->TokenTangent() : Korvex::Vector3G(0, 0, 1);
}

float PlayerDynamics::TokenTrasversal() const {
    return playerData ? playerData->TokenTrasversal() : 0.0f;
}

int PlayerDynamics::LaneCount() {
    return std::max(1, static_cast<int>(GameCore::lanes.size()));
}

// Uses the world's lane table when its size matches `lanes`, otherwise spreads the lanes evenly:
// four lanes give -0.75, -0.25, 0.25 and 0.75. Lanes outside the range are clamped to the
// outermost ones, and the single-lane case is handled apart to avoid dividing by zero.
float PlayerDynamics::LaneFactor(int lane, int lanes) {
    lanes = std::max(1, lanes);
    lane = std::clamp(lane, 0, lanes - 1);
    if (static_cast<int>(GameCore::lanes.size()) == lanes) return GameCore::lanes[static_cast<size_t>(lane)];
    if (lanes == 1) return 0.0f;
    return -0.75f + 1.5f * static_cast<float>(lane) / static_cast<float>(lanes - 1);
}

// Level 0 gives the minimum and level 10 the maximum; the index is not clamped, so a higher one
// goes past the maximum. For resistance the range runs downwards: with 0.75 to 0.05, level 5 gives
// 0.75 - 0.07 * 5 = 0.4 seconds of hit slowdown.
float PlayerDynamics::GetDataFromPlayerDataIndex(PlayerDataType type, int index) const {
    const float i = static_cast<float>(index);
    switch (type) {
        case PlayerDataType::Acceleration:
            return forwardAccMin + (forwardAccMax - forwardAccMin) / 10.0f * i;
        case PlayerDataType::MaxSpeed:
            return maxSpeedMin + (maxSpeedMax - maxSpeedMin) / 10.0f * i;
        case PlayerDataType::Resistance:
            return resistanceMin + (resistanceMax - resistanceMin) / 10.0f * i;
        case PlayerDataType::nitroSpeed:
            return nitroSpeedMin + (nitroSpeedMax - nitroSpeedMin) / 10.0f * i;
    }
    return 0.0f;
}

void PlayerDynamics::SendToCar(engine::MessageId name, const engine::MessageArg& arg) {
    gameObject()->SendMessage(name, arg, kOptional);
}

void PlayerDynamics::SendToController(engine::MessageId name) {
    if (engine::GameObject* c = RaceHub::Get().ControllerObject()) c->SendMessage(name, {}, kOptional);
}

void PlayerDynamics::ReleaseInputs() {
    inputLeft = inputRight = false;
}

void PlayerDynamics::SetTrigger(bool trigger) {
    if (!collider) collider = GetComponent<engine::Collider>();
    if (collider) collider->SetIsTrigger(trigger);
}

// ---- creation and the first frame ----------------------------------------------------------------

void PlayerDynamics::Awake() {
    if (GameCore* core = GameCore::ExistingInstance()) {
        const float s = core->CurrScaleValue();
        transform()->SetLocalScale({s, s, s});
    }
    rb = GetComponent<engine::Rigidbody>();
    collider = GetComponent<engine::Collider>();
    playerBackwash = GetComponent<PlayerBackwash>();
    playerData = GetComponent<EndlessPlayer>();
}

// Runs once from Start. The ranges replace the class defaults and must be assigned before the
// GetDataFromPlayerDataIndex calls, which read them.
void PlayerDynamics::FirstFrame() {
    // The tuning that the stat levels spread over.
    maxSpeedMin = 233;
    maxSpeedMax = 270;
    nitroSpeedMin = 380;
    nitroSpeedMax = 500;
    forwardAccMin = 14;
    forwardAccMax = 50;
    resistanceMin = 0.75f;
    resistanceMax = 0.05f;
    sideAcc = 220;
    limitMaxSpeed = 425;
    cameraRef = engine::GameObject::FindWithTag(tags::MainCamera);

    const CarStatLevels levels = ReadCarStatLevels(carId, playerGData);
    resistanceLevel = levels.resistance;
    forwardAcc = GetDataFromPlayerDataIndex(PlayerDataType::Acceleration, levels.acceleration);
    initialMaxSpeed = GetDataFromPlayerDataIndex(PlayerDataType::MaxSpeed, levels.maxSpeed);
    nitroSpeed = GetDataFromPlayerDataIndex(PlayerDataType::nitroSpeed, levels.nitroSpeed);

    maxSpeed = initialMaxSpeed;
    distance = 0;
    playerData = GetComponent<EndlessPlayer>();
    prevLane = currentLane;
    backupPlayerMass = 100;

    // A negative forwardAcc turns the push that FixedUpdate adds below the speed cap into braking.
    // OnCheckpointEnter, OnStartRunning and EndRunForReal take its absolute value to get normal
    // acceleration back.
    if (isStopping) {
        // Made at the end of a run (the swap back to the chosen car): it coasts to a stop.
        forwardAcc = -std::fabs(forwardAcc);
        if (PlayerRigidbody()) rb->SetVelocity(transform()->Forward() * playerOldSpeed);
        playerOldSpeed = 0;
    }
    if (_stateInNitro) SendToController(msg::ActivateNitro);
    _stateInNitro = false;
}

// ---- messages -----------------------------------------------------------------------------------

void PlayerDynamics::OnStartGame() {
    ReleaseInputs();
    isStopping = isDead = nitroActive = false;
    avoidFrequentCollisionTime = -1;
    nitroRatio = 0;
    timeLostForHit = -1;
    keepSpeedTimer = -1;
    transform()->SetPosition({0, 0, 0});
    transform()->SetRotation(engine::Quat::LookRotation(Vec3::Forward()));
    if (PlayerRigidbody()) {
        rb->SetPosition({0, 0, 0});
        rb->SetRotation(engine::Quat::LookRotation(Vec3::Forward()));
        rb->SetVelocity({0, 0, 60});
        // The body has its starting speed but is held in place; OnStartPlayerRun later swaps these
        // constraints for ones that free x and z.
        rb->SetConstraints(RigidbodyConstraints::FreezeAll);
    }
    // A frontal hit scales prevVel, so it has to match the body before the first physics step
    // stores a new one.
    prevVel = {0, 0, 60};
    // Integer division picks the middle lane, or the one right of the middle for an even count: 3
    // lanes give 1, 4 give 2. Equal values mean that no lane change is under way.
    currentLane = prevLane = LaneCount() / 2;
    isChangingLane = -1;
    maxSpeed = initialMaxSpeed;
    SendToCar(msg::ActivateNitroFx, false);
}

void PlayerDynamics::ShiftPlayerForward() {
    distance = 0;
    transform()->SetPosition({0, 0, 20});
    if (PlayerRigidbody()) rb->SetPosition({0, 0, 20});
}

void PlayerDynamics::OnStartPlayerRun() {
    if (PlayerRigidbody()) rb->SetConstraints(kRunConstraints);
}

void PlayerDynamics::RaceStarted() {
    // The point distance is measured from. OnWorldShift moves it with the scene: a start at 20 and
    // a car at 120 become -30 and 70 after a shift of 50, and the distance stays 100.
    if (PlayerRigidbody()) startDistance = rb->Position();
    keepSpeedTimer = -1;
}

void PlayerDynamics::OnNitroActive(bool active) {
    if (cameraRef) cameraRef->SendMessage(msg::OnNitroCameraEvent, active, kOptional);
    if (active) {
        // Saved before OnShieldActive(false) below clears shieldOn, so that the shield can return
        // when the nitro ends.
        backupShieldOn = shieldOn;
        RaceHub::Get().ResetScoreMultiplier();
    }
    if (shieldOn) OnShieldActive(false);
    // Must change before the calls below: while nitroActive is true, OnShieldActive(true) only
    // records the shield for later.
    nitroActive = active;
    nitroRatio = active ? 1.0f : 0.0f;
    SendToCar(msg::ActivateNitroFx, active);
    if (active) {
        SetTrigger(true);
    } else {
        // The collider stays a trigger after the nitro, now for the length of the protection
        // timer; Update ends it through the same handler.
        OnCollisionProtectionActivation(true);
        SendToController(msg::EndExtendGameplay);
        if (backupShieldOn) {
            backupShieldOn = false;
            OnShieldActive(true);
        }
    }
}

void PlayerDynamics::OnShieldActive(bool active) {
    if (active && nitroActive) {
        // Takes effect when the nitro ends.
        backupShieldOn = true;
        SendToCar(msg::ActivateShieldFx, true);
        return;
    }
    shieldOn = active;
    SendToCar(msg::ActivateShieldFx, active);
    if (!PlayerRigidbody()) return;
    if (active) {
        // Activating the shield twice must not store the infinite mass as the backup, or the
        // normal mass would be lost when the shield ends.
        if (!rb->IsInfiniteMass()) backupPlayerMass = rb->Mass();
        rb->SetMass(engine::Rigidbody::kInfiniteMass);
    } else {
        rb->SetMass(backupPlayerMass);
    }
}

void PlayerDynamics::OnEquipBooster(BoosterType type) {
    if (type == BoosterType::Shield) OnShieldActive(true);
}

void PlayerDynamics::OnCollisionProtectionActivation(bool active) {
    if (active) {
        SetTrigger(true);
        collisionProtectionTimer = RaceHub::Get().CollisionProtectionTime();
        return;
    }
    // Nitro also uses the trigger, so a protection that expires meanwhile leaves it set. When
    // Update calls this the timer is already below zero, so there is no retry;
    // OnNitroActive(false) starts a fresh protection that clears the trigger later.
    if (nitroActive) return;
    collisionProtectionTimer = -1;
    SetTrigger(false);
}

void PlayerDynamics::OnTimeEnded() {
    if (nitroActive) OnNitroActive(false);
    RaceHub::Get().ResetScoreMultiplier();
    isStopping = true;
    if (engine::GameObject* level = LevelGameObject())
        level->BroadcastMessage(msg::OnNitroEnd, {}, kOptional);
}

void PlayerDynamics::OnCheckpointEnter() {
    if (!isStopping) return;
    isStopping = false;
    forwardAcc = std::fabs(forwardAcc);
}

void PlayerDynamics::PlayerIsResurrected() {
    // Undoes the end of a run: FixedUpdate does nothing while isDead is set, and EndRunForReal
    // leaves the body fully frozen.
    isStopping = isDead = false;
    if (PlayerRigidbody()) rb->SetConstraints(kRunConstraints);
}

void PlayerDynamics::OnStartRunning() {
    forwardAcc = std::fabs(forwardAcc);
    SendToCar(msg::ActivateNitroFx, false);
}

void PlayerDynamics::OnGameover() {
    SendToCar(msg::ActivateNitroFx, false);
    ReleaseInputs();
}

void PlayerDynamics::ActivateDipper() {
    // Lanes are paired, two to each index: 0 and 1 give 0, 2 and 3 give 1, 4 and 5 give 2.
    const int pair = currentLane / 2;
    for (engine::GameObject* traffic : engine::GameObject::FindGameObjectsWithTag(tags::Traffic))
        traffic->SendMessage(msg::ActiveSuperDipper, pair, kOptional);
}

void PlayerDynamics::Reset(float initSpeed, Vec3 initRBspeed, Korvex::Vector3G newStartDistance,
                           int currLane) {
    playerData = GetComponent<EndlessPlayer>();
    prevLane = currentLane;
    SendToCar(msg::ActivateNitroFx, false);
    if (playerBackwash) playerBackwash->ActivateDraftParticles(false);
    // Called for its timer reset; the start point it stores is replaced on the next line, because
    // the new car continues the old car's run.
    RaceStarted();
    startDistance = newStartDistance;
    maxSpeed = initSpeed;
    if (PlayerRigidbody()) rb->SetVelocity(initRBspeed);
    prevVel = initRBspeed;
    currentLane = currLane;
}

// ---- each frame ---------------------------------------------------------------------------------

void PlayerDynamics::Start() {
    FirstFrame();
}

void PlayerDynamics::Update() {
    if (firstFrame) {
        firstFrame = false;
        return;
    }
    RaceHub& race = RaceHub::Get();
    // Distance keeps counting while the car is stopping, since EndRunForReal turns it into the
    // score.
    if ((race.Gameplaystarted() || isStopping) && PlayerRigidbody())
        distance = rb->Position().z - startDistance.z;

    // Compared with the last frame's value so that the multiplier changes once on entering and
    // once on leaving the wrong side, not every frame.
    const bool wrong = race.IsInWrongDirection(currentLane);
    if (wrong && !wrongDirection) race.IncreaseWrongDirectionMultiplier();
    if (!wrong && wrongDirection) race.ResetWrongDirectionMultiplier();
    wrongDirection = wrong;

    if (collisionProtectionTimer >= 0) {
        collisionProtectionTimer -= carclock::FrameTime();
        if (collisionProtectionTimer < 0) OnCollisionProtectionActivation(false);
    }
}

}  // namespace game
