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
}

// ---- properties and small operations ------------------------------------------------------------

float PlayerDynamics::Speed() const {
    return rb ? rb->Velocity().z : 0.0f;
}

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

float PlayerDynamics::LaneFactor(int lane, int lanes) {
    lanes = std::max(1, lanes);
    lane = std::clamp(lane, 0, lanes - 1);
    if (static_cast<int>(GameCore::lanes.size()) == lanes) return GameCore::lanes[static_cast<size_t>(lane)];
    if (lanes == 1) return 0.0f;
    return -0.75f + 1.5f * static_cast<float>(lane) / static_cast<float>(lanes - 1);
}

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
        rb->SetConstraints(RigidbodyConstraints::FreezeAll);
    }
    prevVel = {0, 0, 60};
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
    if (PlayerRigidbody()) startDistance = rb->Position();
    keepSpeedTimer = -1;
}

void PlayerDynamics::OnNitroActive(bool active) {
    if (cameraRef) cameraRef->SendMessage(msg::OnNitroCameraEvent, active, kOptional);
    if (active) {
        backupShieldOn = shieldOn;
        RaceHub::Get().ResetScoreMultiplier();
    }
    if (shieldOn) OnShieldActive(false);
    nitroActive = active;
    nitroRatio = active ? 1.0f : 0.0f;
    SendToCar(msg::ActivateNitroFx, active);
    if (active) {
        SetTrigger(true);
    } else {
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
    if ((race.Gameplaystarted() || isStopping) && PlayerRigidbody())
        distance = rb->Position().z - startDistance.z;

    const bool wrong = race.IsInWrongDirection(currentLane);
    if (wrong && !wrongDirection) race.IncreaseWrongDirectionMultiplier();
    if (!wrong && wrongDirection) race.ResetWrongDirectionMultiplier();
    wrongDirection = wrong;

    if (collisionProtectionTimer >= 0) {
        collisionProtectionTimer -= carclock::FrameTime();
        if (collisionProtectionTimer < 0) OnCollisionProtectionActivation(false);
    }
}

// ---- each physics step --------------------------------------------------------------------------

void PlayerDynamics::LaneSteering(float a, float dt, float& lateral) {
    auto* mark = playerData->LastToken();
    const int lanes = LaneCount();
    const Vec3 pos = rb->Position();
    const float targetX = mark->width * 0.5f * LaneFactor(currentLane, lanes);
    const float err = targetX - pos.x;
    isOnLane = std::fabs(err) < 0.5f;

    int b = currentLane;
    if (a > 0 && currentLane < lanes - 1) b = currentLane + 1;
    if (a < 0 && currentLane > 0) b = currentLane - 1;
    if (isChangingLane < 0 && b != currentLane)
        isChangingLane = currentLane;
    else if (isChangingLane >= 0 && b == currentLane)
        isChangingLane = -1;
    if (isOnLane) prevLane = currentLane;
    // A change starts only from a centred car, one lane at a time; between lanes the only change
    // accepted is back to the lane just left.
    if (b == prevLane || (isOnLane && currentLane == prevLane)) currentLane = b;

    const float t = std::clamp((pos.z - startSideAccLane) / (endSideAccLane - startSideAccLane), 0.0f, 1.0f);
    const float r = minSideAccRatio + t * (maxSideAccRatio - minSideAccRatio);
    float s = 0;
    if (err > laneDelta)
        s = sideAcc;
    else if (err < -laneDelta)
        s = -sideAcc;
    else if (err > laneDelta2)
        s = sideAcc2;
    else if (err < -laneDelta2)
        s = -sideAcc2;
    lateral = dt * r * s - dt * (rb->Velocity().x * grip);
}

void PlayerDynamics::FreeSteering(float a, float dt, float& lateral) {
    auto* mark = playerData->LastToken();
    const int lanes = LaneCount();
    const float left = mark->width * 0.5f * LaneFactor(0, lanes);
    const float right = mark->width * 0.5f * LaneFactor(lanes - 1, lanes);
    Vec3 pos = rb->Position();
    const float target = a > 0 ? right : (a < 0 ? left : pos.x);
    const float err = target - pos.x;
    float s = 0;
    if (err > laneDelta)
        s = planeSideAcc * minSideAccRatio;
    else if (err < -laneDelta)
        s = -planeSideAcc * minSideAccRatio;
    else if (err > laneDelta2)
        s = planeSideAcc2 * minSideAccRatio;
    else if (err < -laneDelta2)
        s = -planeSideAcc2 * minSideAccRatio;
    lateral = dt * s - dt * (rb->Velocity().x * grip);
    if (pos.x < left || pos.x > right) {
        pos.x = std::clamp(pos.x, left, right);
        rb->SetPosition(pos);
    }
}

float PlayerDynamics::SpeedCap(float dt) {
    float cap = maxSpeed * GameUtils::ToMetersPerSecs;
    if (nitroActive && nitroRatio >= 0.25f) cap = nitroSpeed * GameUtils::ToMetersPerSecs;
    if (justStarted) {
        cap = 20 * GameUtils::ToMetersPerSecs;
    } else if (draftOn) {
        if (cameraRef) {
            engine::Transform* cam = cameraRef->transform();
            cam->SetPosition(cam->Position() + cam->Forward() * (dt * 400));
        }
        const float delta = playerBackwash ? playerBackwash->draftDeltaSpeed : 0.0f;
        cap = (maxSpeed + delta) * GameUtils::ToMetersPerSecs;
    }
    return cap;
}

void PlayerDynamics::FixedUpdate() {
    if (isDead || !PlayerRigidbody()) return;
    const float dt = engine::Time::FixedDeltaTime();
    Vec3 vel = rb->Velocity();

    if ((isStopping && vel.z <= 20 * GameUtils::ToMetersPerSecs) ||
        RaceHub::Get().GameState() != GameplayStates::Racing)
        ReleaseInputs();
    if (forceOnLane >= 0) {
        ReleaseInputs();
        currentLane = forceOnLane;
    }
    float a = 0;
    if (goOneLaneDx) {
        a = goOneLaneSx ? 0.0f : 1.0f;
    } else if (goOneLaneSx) {
        a = -1;
    } else {
        a = (inputRight ? 1.0f : 0.0f) - (inputLeft ? 1.0f : 0.0f);
    }
    goOneLaneDx = goOneLaneSx = false;

    if (!playerData) playerData = GetComponent<EndlessPlayer>();
    if (!playerData || !playerData->LastToken()) return;

    float lateral = 0;
    if (analogicInput)
        FreeSteering(a, dt, lateral);
    else
        LaneSteering(a, dt, lateral);

    const float cap = SpeedCap(dt);
    float f = 0;
    if (cap >= vel.z) {
        if (AltBackwashActive()) {
            if (nitroActive)
                f = forwardAccNitro;
            else if (!draftOn || isStopping)
                f = forwardAcc;
            else
                f = playerBackwash ? playerBackwash->draftAcceleration : forwardAcc;
        } else {
            f = nitroActive ? forwardAccNitro : forwardAcc;
        }
    } else if (vel.z >= cap + 10) {
        f = backwardAcc;
    }
    f *= dt;

    if (keepSpeedTimer >= 0) {
        keepSpeedTimer -= dt;
        if (vel.z <= maxSpeed * GameUtils::ToMetersPerSecs) f = dt * forwardAccNitro;
        if (keepSpeedTimer < 0) keepSpeedTimer = -1;
    }
    if (timeLostForHit >= 0) {
        timeLostForHit -= dt;
        f *= 0.1f;
    }
    rb->AddForce({lateral, 0, f}, engine::ForceMode::VelocityChange);
    maxSpeed = std::min(maxSpeed + dt * maxSpeedInc, limitMaxSpeed);
    rb->SetRotation(engine::Quat::LookRotation(Vec3(vel.x * rotCoeff, 0, 1)));

    if (isStopping && vel.z < 100 && !isDead) {
        EndRunForReal();
        return;
    }

    const float diff = distance - collisionPosition;
    if (diff < -2 && backwardDistance - diff > 0) {
        vel = rb->Velocity();
        vel.z *= 0.8f;
        rb->SetVelocity(vel);
    }
    backwardDistance = diff;

    Vec3 pos = rb->Position();
    if (std::fabs(pos.x) > 8) {
        pos.x = std::clamp(pos.x, -8.0f, 8.0f);
        rb->SetPosition(pos);
    }
    prevVel = rb->Velocity();
}

void PlayerDynamics::EndRunForReal() {
    engine::Log::Warning("TIME OVER!!!");
    forwardAcc = std::fabs(forwardAcc);
    isStopping = false;
    rb->AddTorque({0, 10, 0}, engine::ForceMode::Impulse);
    Vec3 v = rb->Velocity();
    v.z = 0;
    rb->SetVelocity(v);
    rb->SetConstraints(RigidbodyConstraints::None);
    rb->SetConstraints(RigidbodyConstraints::FreezeAll);
    if (engine::GameObject* level = LevelGameObject())
        level->BroadcastMessage(msg::PlayerIsDead, {}, kOptional);
    SendToCar(msg::OnDead);
    if (cameraRef) cameraRef->SendMessage(msg::StopShakeCamera, {}, kOptional);
    RaceHub::Get().SetCurrentRunScore(static_cast<int>(distance));
    SetBestMeters(static_cast<int>(distance * GameUtils::ToCarMeters));
    isDead = true;
    SendToController(msg::BackToDefaultCar);
}

// ---- contacts -----------------------------------------------------------------------------------

void PlayerDynamics::OnCollisionEnter(const engine::Collision& collision) {
    const float now = carclock::Now();
    if (avoidFrequentCollisionTime >= 0 && now - avoidFrequentCollisionTime < 0.5f) return;
    if (playerBackwash) playerBackwash->PalyerHasCollided();

    const bool side = collision.contactCount() > 0 && std::fabs(collision.GetContact(0).normal.x) >= 0.9f;
    if (shieldOn && !side) {
        if (collision.gameObject)
            collision.gameObject->SendMessage(msg::OnPlayerWithShieldCollison,
                                              static_cast<engine::Object*>(collider.get()), kOptional);
        return;
    }
    if (!side) {
        RaceHub::Get().RequestEffect(PoolObjectType::FrontCollision, transform(), {0, 1, 1.5f});
        collisionPosition = distance;
    }
    SendToCar(msg::PlayPlayerSound, 0);  // the hit sound
    if (!side) RaceHub::Get().UpdateRunParameter(RunParameters::HitsCount, 1);
    if (nitroActive || isDead || shieldOn) return;
    avoidFrequentCollisionTime = now;
    if (side) return;

    // Frontal hit: slowed down, then bounced one lane aside.
    if (PlayerRigidbody()) rb->SetVelocity(prevVel * speedReductionHit);
    timeLostForHit = GetDataFromPlayerDataIndex(PlayerDataType::Resistance, resistanceLevel);
    const int last = LaneCount() - 1;
    bool right;
    if (currentLane <= 0)
        right = true;
    else if (currentLane >= last)
        right = false;
    else
        right = engine::Random::Range(1.0f, 100.0f) > 50.0f;
    if (right)
        goOneLaneDx = true;
    else
        goOneLaneSx = true;
    if (rb) rb->AddForce({right ? -2500.0f : 2500.0f, 0, 0}, engine::ForceMode::Impulse);
}

}  // namespace game
