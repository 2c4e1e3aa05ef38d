/*
 * Drives one traffic or police car along the road: it holds a lane, changes lanes, reacts to hits
 * and turns into a wreck. The lane index is the shared state: the horn, headlight, police,
 * road-works and collision handlers just pick a new lane through SetCurrentLane, and MyFixedUpdate
 * then pushes the body sideways until it reaches that lane's x. OnReset makes the car ready for
 * the road and undoes what CarDestroy did, so it has to run before a wreck is used again. In the
 * timers and collision times, -1 stands for idle or none.
 */
#include "game/traffic/OpponentDynamics.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/time/Time.h"
#include "game/audio/SoundsMan.h"
#include "game/car/PlayerShadow.h"
#include "game/core/GameTags.h"
#include "game/core/GameUtils.h"
#include "game/core/TimeManager.h"
#include "game/core/messages/CarMessages.h"
#include "game/core/messages/RaceMessages.h"
#include "game/core/messages/RoadMessages.h"
#include "game/track/GameCore.h"
#include "game/track/LevelRoot.h"
#include "game/track/RaceHub.h"
#include "game/traffic/RoadLinks.h"
#include "game/traffic/TrafficLanes.h"
#include "game/traffic/police/PoliceActivity.h"
#include "game/traffic/police/SeekPlayerActivity.h"

namespace game {

using engine::Vec3;
using Korvex::GameUtils;

namespace {
// World units per unit of the GameCore::lanes table: an entry of -0.5 puts the lane's centre at x
// = -4.375.
constexpr float kLaneWidth = 8.75f;
// A contact counts as a side hit when its normal lies within about 26 degrees of the x axis (cos
// 26° ≈ 0.9); flatter values of x mean a hit on the front or back.
constexpr float kSideHit = 0.9f;
}  // namespace

// These handlers are reached by message, not by direct call. Senders in this file pass
// DontRequireReceiver, so an entry dropped from this table fails silently: the car just stops
// reacting.
LS_DEFINE_MESSAGES(OpponentDynamics, SpawnedCar) {
    t.On(msg::OnReset, &OpponentDynamics::OnReset);
    t.On(msg::OnResetVehicle, &OpponentDynamics::OnResetVehicle);
    t.On(msg::OnStartGame, &OpponentDynamics::OnStartGame);
    t.On(msg::ChangeLaneForRoadWorks, &OpponentDynamics::ChangeLaneForRoadWorks);
    t.On(msg::OnPauseChangeLaneUpdate, &OpponentDynamics::OnPauseChangeLaneUpdate);
    t.On(msg::OnLateralcollision, &OpponentDynamics::OnLateralcollision);
    t.On(msg::OnChangeLaneDipper, &OpponentDynamics::OnChangeLaneDipper);
    t.On(msg::ActiveSuperDipper, &OpponentDynamics::ActiveSuperDipper);
    t.On(msg::OnChangeLanePolice, &OpponentDynamics::OnChangeLanePolice);
    t.On(msg::OnOpponentDestroyed, &OpponentDynamics::OnOpponentDestroyed);
    t.On(msg::OnPlayerWithShieldCollison, &OpponentDynamics::OnPlayerWithShieldCollison);
}

int OpponentDynamics::LaneCount() {
    return lanes::ClampLaneCount(static_cast<int>(GameCore::lanes.size()));
}

// Out-of-range lanes take the nearest table entry, and an empty table gives the middle, x = 0, so
// callers need no check of their own.
float OpponentDynamics::LaneX(int lane) {
    const auto& table = GameCore::lanes;
    if (table.empty()) return 0.0f;
    lane = std::clamp(lane, 0, static_cast<int>(table.size()) - 1);
    return table[static_cast<size_t>(lane)] * kLaneWidth;
}

// Lane changes in this file go through here, which keeps the index within the lanes of the present
// road. Only the target changes; the body is moved over the following fixed steps.
void OpponentDynamics::SetCurrentLane(int lane) {
    _currentLane = lanes::ClampLane(lane, LaneCount());
}

// Positive when the car is ahead of the player. It reads the cached reference without looking the
// player up, so until Player() has found one the result is the car's plain z.
float OpponentDynamics::CurrentDistanceFromFromPlayer() const {
    engine::GameObject* p = playerRef.get();
    const float pz = p ? p->transform()->Position().z : 0.0f;
    return transform()->Position().z - pz;
}

engine::GameObject* OpponentDynamics::Player() {
    if (!playerRef) playerRef = road::FindPlayer();
    return playerRef.get();
}

// The clock for the collision times: the TimeManager's master source when there is one, otherwise
// the engine's elapsed time. Compare these times only with other values from here.
float OpponentDynamics::MasterTime() const {
    TimeManager* tm = TimeManager::ExistingInstance();
    if (tm && tm->MasterSource()) return tm->MasterSource()->TotalTime();
    return static_cast<float>(engine::Time::ElapsedTime());
}

bool OpponentDynamics::LaneOpen(int lane) const {
    return road::LaneIsFree(spawnManager.get(), lane);
}

void OpponentDynamics::Awake() {
    rb = GetComponent<engine::Rigidbody>();
    box = GetComponent<engine::BoxCollider>();
    // Added to the layers already set on the component. ProbeLaneClear inverts the mask, so
    // whatever is listed here never blocks a lane change.
    ignoreLayers |= engine::LayerMask::GetMask("Ignore Raycast", "Blocks", "Bonus", "Player");
    currentMaxSpeed = maxSpeed;
    startPosition = rb ? rb->Position() : transform()->Position();
    spawnManager = road::FindSpawnerObject();
    // Lane changes and bumps overwrite sideAcc with 80 or 20; this copy is what they restore
    // afterwards, so it must be taken before any of them runs.
    backupSideAcc = sideAcc;
    if (engine::Transform* a = transform()->Find("arrow_left")) arrowLeft = a->gameObject();
    if (engine::Transform* a = transform()->Find("arrow_right")) arrowRight = a->gameObject();
    policeBehaviour = GetComponent<PoliceActivity>();
    // Gathered when the copy is made, so that its first placement in a race costs no allocation.
    GatherShadows();
}

void OpponentDynamics::GatherShadows() {
    if (shadowsGathered) return;
    shadowsGathered = true;
    for (PlayerShadow* shadow : GetComponentsInChildren<PlayerShadow>(true))
        shadowObjects.emplace_back(shadow->gameObject());
}

// The spawner may not have been there at Awake, so it is looked up again. The enlisted flag pairs
// each Enlist with one Delist, however often the car is switched on and off.
void OpponentDynamics::OnEnable() {
    if (!spawnManager) spawnManager = road::FindSpawnerObject();
    if (spawnManager && !enlisted) {
        road::Enlist(spawnManager.get(), this);
        enlisted = true;
    }
}

void OpponentDynamics::OnDisable() {
    if (enlisted) {
        if (spawnManager) road::Delist(spawnManager.get(), this);
        enlisted = false;
    }
}

// A parked car is left out of OnReset at Start and of MyFixedUpdate; either would turn it along
// the road and set it moving.
bool OpponentDynamics::Parked() const {
    PoliceActivity* pol = policeBehaviour.get();
    return pol && pol->behaviour == PoolObjectType::PoliceInterceptor;
}

void OpponentDynamics::Start() {
    // A road-block car stands where the spawner put it, across its lane.
    if (!Parked()) OnReset();
    SetLights();
}

void OpponentDynamics::SetLights() {
    // The fifth world's night tunnels, as the map's flag and the player's car know them.
    GameCore* core = GameCore::ExistingInstance();
    const bool on = PagesHub::Get().LevelFive() || (core && core->CurrentWorld() == 4);
    for (auto& l : tunnelLights)
        if (l) l->SetActive(on);
}

// Brings the car back to its lane at driving speed, with collisions, lane-change state and shadows
// as new. It relies on _currentLane being set beforehand.
void OpponentDynamics::OnReset() {
    const float scale = GameCore::ExistingInstance() ? GameCore::ExistingInstance()->CurrScaleValue() : 1.0f;
    transform()->SetLocalScale(Vec3(scale, scale, scale));

    // The lane is clamped again because the number of lanes may differ from when it was assigned.
    SetCurrentLane(_currentLane);
    forwardDirectionOnLane = 1;
    // Police cars skip this block: they keep the speed given by SetupPoliceParameters and their
    // forward direction, even in a lane of oncoming traffic.
    if (!IsPoliceCar()) {
        if (RaceHub::Get().IsInWrongDirection(_currentLane)) {
            forwardDirectionOnLane = -1;
            currentMaxSpeed = maxSpeedBackwards;
        } else {
            currentMaxSpeed = maxSpeed;
        }
    }
    exploded = false;
    // The lane to fall back to when OnLateralcollision sends the car back.
    prevLane = _currentLane;

    if (engine::Rigidbody* body = rb.get()) {
        const Vec3 p = body->Position();
        const float ms = currentMaxSpeed * GameUtils::ToMetersPerSecs;
        body->SetPosition(Vec3(LaneX(_currentLane), p.y, p.z + ms * engine::Time::FixedDeltaTime()));
        body->SetRotation(engine::Quat::LookRotation(Vec3(0, 0, static_cast<float>(forwardDirectionOnLane))));
        body->SetVelocity(Vec3(0, 0, ms * static_cast<float>(forwardDirectionOnLane)));
        body->SetAngularVelocity(Vec3());
        // The height is frozen by the constraints below, so the car needs no gravity to stay on
        // the road.
        body->SetUseGravity(false);
    }
    lastCollisionTime = -1;
    backCollisionTime = -1;
    if (box) {
        box->SetIsTrigger(false);
        // CarDestroy switches the collider off; without this a reused wreck would drive through
        // everything.
        box->SetEnabled(true);
    }
    // Starts at the largest float so that the first distance measured in MyFixedUpdate replaces
    // it.
    minPlayerDistance = std::numeric_limits<float>::max();
    isChangingLane = false;
    isChangingLaneCollision = false;
    sideAcc = backupSideAcc;

    // Must come before the lines below: it sets canChangeLane to true and the blink timer to -1,
    // and both are then set for this run.
    ResetChangeLane();
    laneAlreadyChanged = true;
    canChangeLane = false;

    const int n = engine::Random::Range(0, 100);
    GameCore* core = GameCore::ExistingInstance();
    const bool oneWay =
        core && core->CurrentWorldInfo().trafficDirection == GameSetup::TrafficDirection::OneWay;
    // Only a draw of 81 or more, on a one-way road and for a non-police car, arms a planned lane
    // change. The others keep their lane unless a message moves them.
    if (n >= 81 && oneWay && !IsPoliceCar()) {
        changeLaneDistance = engine::Random::Range(minChangeLaneDistance, maxChangeLaneDistance);
        laneAlreadyChanged = false;
        changeLaneArrowTimer = arrowChangeLaneTime;
        blinkArrowTimer = blinkArrowTime;
        canChangeLane = true;
    }

    // Undoes the free tumbling that CarDestroy allows: height and rotation are locked again, and
    // the heading is set by code alone.
    if (rb)
        rb->SetConstraints(engine::RigidbodyConstraints::FreezePositionY |
                           engine::RigidbodyConstraints::FreezeRotation);
    // A wreck's shadow was switched off, and a switched-off object hears no broadcast: wake it first.
    GatherShadows();
    for (const engine::Ref<engine::GameObject>& shadow : shadowObjects)
        if (engine::GameObject* go = shadow.get()) go->SetActive(true);
    engine::BroadcastMessage(gameObject(), msg::ActivateShadow, true,
                             engine::SendMessageOptions::DontRequireReceiver);
    SetLights();
}

// Puts the body at rest at the position recorded in Awake, not in its lane.
void OpponentDynamics::OnStartGame() {
    if (engine::Rigidbody* body = rb.get()) {
        body->SetPosition(startPosition);
        body->SetRotation(engine::Quat::Identity());
        body->SetVelocity(Vec3());
        body->SetAngularVelocity(Vec3());
    }
    lastCollisionTime = -1;
    backCollisionTime = -1;
    if (rb)
        rb->SetConstraints(engine::RigidbodyConstraints::FreezePositionY |
                           engine::RigidbodyConstraints::FreezeRotation);
}

// The order matters: OnStartGame comes last, so its start position and zero velocity replace the
// lane position and driving speed that OnReset has just set.
void OpponentDynamics::OnResetVehicle() {
    if (PoliceActivity* pol = policeBehaviour.get()) pol->ResetBadAss();
    OnReset();
    OnStartGame();
}

// currentMaxSpeed is written as well because OnReset does not refresh it for police cars.
void OpponentDynamics::SetupPoliceParameters(float acc, float maxspeed) {
    forwardAcc = acc;
    maxSpeed = maxspeed;
    currentMaxSpeed = maxspeed;
}

// Forgets any chosen lane and darkens both arrows. It leaves canChangeLane true, so a caller that
// wants the car to hold its lane must clear it afterwards.
void OpponentDynamics::ResetChangeLane() {
    laneChoosen = false;
    canChangeLane = true;
    finalTargetLane = -1;
    for (engine::GameObject* a : {arrowLeft.get(), arrowRight.get()}) {
        if (!a) continue;
        a->SetActive(false);
        a->transform()->SetLocalScale(Vec3(0.5f, 0.5f, 0.5f));
        if (auto* mr = a->GetComponent<engine::MeshRenderer>()) mr->SetTint(engine::Color(1.0f, 0.85f, 0.1f));
    }
    beginArrowBlink = false;
    blinkArrowTimer = -1;
}

// Runs when changeLaneTime has run out. Restoring sideAcc here ends the strong sideways push of a
// planned change.
void OpponentDynamics::EndChangeLane() {
    if (arrowLeft) arrowLeft->SetActive(false);
    if (arrowRight) arrowRight->SetActive(false);
    beginArrowBlink = false;
    beginMovement = false;
    sideAcc = backupSideAcc;
}

// One physics step: note arrival in the lane, steer and accelerate, turn the body, then run down
// the timers. Wrecks are left to the physics engine.
void OpponentDynamics::MyFixedUpdate() {
    if (exploded || Parked()) return;
    engine::Rigidbody* body = rb.get();
    if (!body) return;
    const float dt = engine::Time::FixedDeltaTime();
    const Vec3 pos = body->Position();
    const Vec3 vel = body->Velocity();

    const float dx = LaneX(_currentLane) - pos.x;
    // Within half a unit the car has arrived. A requested change is closed first, telling the
    // police behaviour once; the collision flag is cleared on a later step, when no requested
    // change is open.
    if (std::fabs(dx) < 0.5f) {
        if (isChangingLane) {
            isChangingLane = false;
            if (PoliceActivity* pol = policeBehaviour.get()) pol->OnChangeLaneEnd();
        } else {
            isChangingLaneCollision = false;
        }
    }

    // The smallest signed gap so far; it goes below zero once the player has passed the car.
    if (engine::GameObject* p = Player())
        minPlayerDistance = std::min(minPlayerDistance, pos.z - p->transform()->Position().z);

    // While the magnet is active, a car tagged as a bonus gets no steering or drive force from
    // here.
    const bool bonusTagged = gameObject()->CompareTag(tags::Bonus);
    if (!(bonusTagged && RaceHub::Get().MagnetActive())) {
        float vx = 0;
        // Far from the lane centre the car is pushed with sideAcc, closer in with the gentler
        // band's sideAcc2, and inside laneDelta2 not at all, so it does not jitter around the
        // centre.
        if (dx > laneDelta)
            vx = sideAcc * dt;
        else if (dx < -laneDelta)
            vx = -sideAcc * dt;
        else if (dx > laneDelta2)
            vx = sideAcc2 * dt;
        else if (dx < -laneDelta2)
            vx = -sideAcc2 * dt;
        // Damps sideways speed so the car settles instead of swinging past its lane. With dt 0.02,
        // grip 5 and 10 sideways, it takes off 1 per step.
        vx -= dt * vel.x * grip;
        float vz = 0;
        // Drive is added only up to the speed limit; a faster car is not braked, it merely gets no
        // further push.
        if (std::fabs(vel.z) <= currentMaxSpeed * GameUtils::ToMetersPerSecs)
            vz = dt * forwardAcc * static_cast<float>(forwardDirectionOnLane) * 10.0f;
        // VelocityChange ignores mass and does not scale by time, which is why dt is already
        // multiplied into both parts.
        body->AddForce(Vec3(vx, 0, vz), engine::ForceMode::VelocityChange);
    }

    if (bonusTagged)
        body->SetRotation(engine::Quat::LookRotation(Vec3::Up(), Vec3(0, 0, -1)));
    else
        body->SetRotation(engine::Quat::LookRotation(
            Vec3(vel.x * rotCoeff, 0, static_cast<float>(forwardDirectionOnLane))));

    // Counts down the time after a front or rear bump, then gives the car its normal steering
    // force back.
    if (backCollisionTime > 0) {
        backCollisionTime -= dt;
        if (backCollisionTime < 0) sideAcc = backupSideAcc;
    }
    if (changeLaneTime > 0) {
        changeLaneTime -= dt;
        if (changeLaneTime < 0) EndChangeLane();
    }
    // Planning stops once laneAlreadyChanged is set, but the arrow goes on blinking until
    // EndChangeLane, so it still shows while the car moves across.
    if (canChangeLane) {
        if (!laneAlreadyChanged) PlannedLaneChange(dt);
        ArrowBlinking(dt);
    }
}

bool OpponentDynamics::ProbeLaneClear(int lane) const {
    // Looks along the target lane from just behind the car to 50 ahead of it.
    const Vec3 pos = transform()->Position();
    const float dir = static_cast<float>(forwardDirectionOnLane);
    // The direction follows the car's own heading: an oncoming car at z = 100 starts its ray at
    // 105 and looks down to 50. The start is raised by 1 above the body's position.
    const Vec3 origin(LaneX(lane), pos.y + 1.0f, pos.z - dir * 5.0f);
    engine::RaycastHit hit;
    return !engine::Physics::Raycast(origin, Vec3(0, 0, dir), 55.0f, ~ignoreLayers, hit,
                                     engine::QueryTriggerInteraction::Ignore);
}

void OpponentDynamics::StartBlink(int target) {
    beginArrowBlink = true;
    blinkArrowTimer = blinkArrowTime;
    blinkArrowSide = target < _currentLane ? -1 : 1;
}

// Waits until the player is near enough, picks a lane once, blinks for the arrow time, then
// switches. A negative arrow timer means the attempt is over, and the call does nothing.
void OpponentDynamics::PlannedLaneChange(float dt) {
    engine::GameObject* p = Player();
    const float ahead = p ? transform()->Position().z - p->transform()->Position().z : 0.0f;
    if (!(ahead < changeLaneDistance || forceChangeLane) || changeLaneArrowTimer < 0) return;

    if (!laneChoosen) {
        const int n = engine::Random::Range(0, 100);
        const int count = LaneCount();
        finalTargetLane = lanes::PlannedTarget(
            _currentLane, count, n > 50, [](int) { return engine::Random::Range(1, 5); },
            [this](int lane) { return LaneOpen(lane); }, [this](int lane) { return ProbeLaneClear(lane); });
        // Set before the broadcast below, which may reach this car too: OnPauseChangeLaneUpdate
        // leaves alone any car that has chosen, and makes the rest hold their lanes.
        laneChoosen = true;
        if (!forceChangeLane) {
            if (LevelRoot* root = LevelRoot::ExistingInstance())
                engine::BroadcastMessage(root->gameObject(), msg::OnPauseChangeLaneUpdate, {},
                                         engine::SendMessageOptions::DontRequireReceiver);
        }
        // With no lane available, an ordinary car gives up without blinking: its timer still runs
        // out, and later calls return at the top. A forced car must move, so it takes a fallback
        // lane.
        if (finalTargetLane != lanes::kStay) {
            StartBlink(finalTargetLane);
        } else if (forceChangeLane) {
            const float u = engine::Random::Range(0.0f, 1.0f);
            // A coin toss from the later digits of u: 0.5 gives 50000, remainder 0, so 1; 0.00075
            // gives 75, so -1.
            const int s = std::fmod(100000.0f * u, 100.0f) > 50.0f ? -1 : 1;
            finalTargetLane = lanes::ForcedFallback(_currentLane, s, count);
            StartBlink(finalTargetLane);
        }
    }

    changeLaneArrowTimer -= dt;
    if (changeLaneArrowTimer < 0) {
        beginMovement = true;
        if (finalTargetLane != lanes::kStay) {
            forceChangeLane = false;
            changeLaneDistance = engine::Random::Range(100.0f, 150.0f);
            laneAlreadyChanged = true;
            // One second per lane crossed: from lane 0 to 2 takes 2 seconds. It must be worked out
            // before SetCurrentLane; afterwards the difference would be 0, EndChangeLane would not
            // run, and the arrow and the raised sideAcc would stay on.
            changeLaneTime = static_cast<float>(std::abs(_currentLane - finalTargetLane));
            SetCurrentLane(finalTargetLane);
            sideAcc = 80.0f;
            changeLaneArrowTimer = changeLaneTime;
        }
    }
}

// Flips the arrow on the chosen side each time blinkArrowTime runs out. A negative timer means
// blinking is off.
void OpponentDynamics::ArrowBlinking(float dt) {
    if (!beginArrowBlink || blinkArrowTimer < 0) return;
    blinkArrowTimer -= dt;
    if (blinkArrowTimer < 0) {
        blinkArrowTimer = blinkArrowTime;
        engine::GameObject* arrow = blinkArrowSide < 0 ? arrowLeft.get() : arrowRight.get();
        if (arrow) arrow->SetActive(!arrow->ActiveSelf());
    }
}

// --- the player's horn and headlights, the police asking for a lane ---

void OpponentDynamics::OnChangeLaneDipper() {
    // Set even if no lane turns out to be open. A car already centred in its lane then has the
    // flag cleared on its next fixed step.
    isChangingLane = true;
    const int n = engine::Random::Range(0, 100);
    const int target = lanes::HornTarget(_currentLane, LaneCount(), n, [this](int l) { return LaneOpen(l); });
    if (target != lanes::kStay) SetCurrentLane(target);
}

void OpponentDynamics::ActiveSuperDipper(int pCurrLane) {
    isChangingLane = true;
    const int target =
        lanes::FlashTarget(_currentLane, pCurrLane, LaneCount(), [this](int l) { return LaneOpen(l); });
    if (target != lanes::kStay) SetCurrentLane(target);
}

void OpponentDynamics::OnChangeLanePolice(int step) {
    // As the flag is set whatever the outcome, a police car that finds no lane still gets its
    // OnChangeLaneEnd once it is centred.
    isChangingLane = true;
    const int n = engine::Random::Range(0, 100);
    const int target =
        lanes::PoliceStepTarget(_currentLane, step, LaneCount(), n, [this](int l) { return LaneOpen(l); });
    if (target != lanes::kStay) SetCurrentLane(target);
}

// Reuses the planned change with forceChangeLane set, which skips the distance test and does not
// pause the other cars. The direct call picks the lane and starts the arrow at once.
void OpponentDynamics::ChangeLaneForRoadWorks() {
    forceChangeLane = true;
    canChangeLane = true;
    laneAlreadyChanged = false;
    laneChoosen = false;
    const float u = engine::Random::Range(0.0f, 1.0f);
    // A random wait below the arrow time, so that cars do not all swerve together: with an arrow
    // time of 3 and u = 0.5, 50000 leaves a remainder of 2 seconds.
    changeLaneArrowTimer = arrowChangeLaneTime > 0 ? std::fmod(100000.0f * u, arrowChangeLaneTime) : 0.0f;
    PlannedLaneChange(engine::Time::FixedDeltaTime());
}

// Sent by a car that has just picked its lane. Cars still undecided drop their plans; clearing
// canChangeLane has to follow the reset, which sets it.
void OpponentDynamics::OnPauseChangeLaneUpdate() {
    if (laneChoosen) return;
    ResetChangeLane();
    canChangeLane = false;
}

// Sends the car back to the lane it had at its reset. If it is still in that lane it steps aside
// instead: lanes 0 and 1 go one up, higher lanes one down. Traffic police also stop their pursuit
// behaviour for a while.
void OpponentDynamics::OnLateralcollision() {
    if (vehicleId == OpponentId::TrafficPolice) {
        SetCurrentLane(prevLane);
        if (auto* seek = GetComponent<SeekPlayerActivity>()) seek->SetDeactivateTime(1.0f);
        return;
    }
    if (prevLane != _currentLane)
        SetCurrentLane(prevLane);
    else
        SetCurrentLane(_currentLane < 2 ? _currentLane + 1 : _currentLane - 1);
}

// --- wrecks ---

void OpponentDynamics::CarDestroy() {
    // The blast is centred one unit ahead of the body, and the constraints are lifted so that the
    // wreck can leave the ground and spin.
    if (engine::Rigidbody* body = rb.get()) {
        body->AddExplosionForce(25.0f, body->Position() + transform()->Forward(), 2.0f, 3.0f,
                                engine::ForceMode::VelocityChange);
        body->SetConstraints(engine::RigidbodyConstraints::None);
    }
    engine::BroadcastMessage(gameObject(), msg::ActivateShadow, false,
                             engine::SendMessageOptions::DontRequireReceiver);
    // From here on MyFixedUpdate and the contact handlers ignore the car, until OnReset clears the
    // flag.
    exploded = true;
    if (road::PoolsExist()) {
        if (SoundsMan* s = SoundsMan::ExistingInstance())
            s->PlayFxSoundInPosition(transform()->Position(), PoolObjectType::Explosion);
        road::RequestEffect(transform(), Vec3(0, 1, 0), PoolObjectType::CarExplosion, true);
    }
    // A wreck no longer collides, so it cannot block the road or set off further hits.
    if (box) box->SetEnabled(false);
}

void OpponentDynamics::OnOpponentDestroyed() {
    Player();
    if (!exploded) CarDestroy();
}

void OpponentDynamics::PayCoins() {
    PagesHub::Get().OnCoinsForCollision(transform()->Position(), coinsForCrashNormal, false);
}

void OpponentDynamics::TriggerContact(engine::GameObject* other) {
    // Once the car is wrecked, further triggers neither pay nor wreck it again.
    if (exploded || road::IsBonusObject(gameObject())) return;
    // Coins only for a wreck the player made (a car that runs into road works pays nothing).
    if (other && other->CompareTag(tags::Player)) PayCoins();
    if (lastCollisionTime != -1) return;
    lastCollisionTime = MasterTime();
    if (engine::Rigidbody* body = rb.get()) {
        const Vec3 mine = body->Position();
        const Vec3 theirs = other ? other->transform()->Position() : mine;
        // Throws the car away from whatever hit it: at x = 3 against x = 1 it flies towards +x.
        // Equal positions, or no other object, also count as +x.
        const float sign = mine.x - theirs.x >= 0 ? 1.0f : -1.0f;
        engine::Rigidbody* otherBody = other ? other->GetComponent<engine::Rigidbody>() : nullptr;
        const float otherSpeed = otherBody ? otherBody->Velocity().z : 0.0f;
        // Set before CarDestroy so that the blast adds to it. The wreck keeps most of the other
        // body's forward speed: 30 becomes 28.2.
        body->SetVelocity(Vec3(sign * engine::Random::Range(12.0f, 25.0f), 0, otherSpeed * 0.94f));
    }
    CarDestroy();
}

void OpponentDynamics::OnTriggerEnter(engine::Collider* other) {
    if (!other) return;
    // A hit may come from a child's collider; the attached body leads to the object that carries
    // the tag.
    engine::Rigidbody* body = other->AttachedRigidbody();
    TriggerContact(body ? body->gameObject() : other->gameObject());
}

// The shield is switched off as the player leaves the car's trigger, not on entering it.
void OpponentDynamics::OnTriggerExit(engine::Collider* other) {
    if (!other) return;
    engine::Rigidbody* body = other->AttachedRigidbody();
    engine::GameObject* o = body ? body->gameObject() : other->gameObject();
    if (!o->CompareTag(tags::Player)) return;
    if (road::ReadPlayer(o).shieldOn)
        engine::SendMessage(o, msg::OnShieldActive, false, engine::SendMessageOptions::DontRequireReceiver);
}

void OpponentDynamics::OnPlayerWithShieldCollison(engine::Collider* other) {
    engine::Rigidbody* body = other ? other->AttachedRigidbody() : nullptr;
    // Without a collider the player is taken as the one who hit the car, so the coins and the end
    // of the shield still reach the right object.
    engine::GameObject* o = body ? body->gameObject() : (other ? other->gameObject() : Player());
    TriggerContact(o);
    if (engine::GameObject* p = o ? o : Player())
        engine::SendMessage(p, msg::OnShieldActive, false, engine::SendMessageOptions::DontRequireReceiver);
}

// Sorts a solid hit by its first contact: from the side, a car is shoved one lane over or wrecked
// at the road's edge; from front or back, it swerves, or is wrecked if the player meets it
// head-on. A collision without contacts counts as front or back.
void OpponentDynamics::OnCollisionEnter(const engine::Collision& c) {
    if (exploded || !c.gameObject) return;
    engine::GameObject* other = c.gameObject;
    const float t = MasterTime();
    const float nx = c.contacts.empty() ? 0.0f : c.contacts.front().normal.x;
    const bool side = std::fabs(nx) >= kSideHit;

    if (side) {
        // The police car that was hit from the side deals with it by itself; this car takes no
        // harm and shows no effects.
        if (other->GetComponent<PoliceActivity>()) {
            engine::SendMessage(other, msg::OnLateralcollision, {},
                                engine::SendMessageOptions::DontRequireReceiver);
            return;
        }
    }
    if (other->Name().find("mine") != std::string::npos) return;
    const bool isPlayer = other->CompareTag(tags::Player);
    // After a recorded collision only the player can still affect this car.
    if (!isPlayer && lastCollisionTime != -1) return;
    const int last = lanes::LastLane(LaneCount());
    const bool edge = _currentLane == 0 || _currentLane == last;
    if (edge && t - lastLateralCollisionTime < 0.1f && backCollisionTime > 0) return;
    if (isPlayer)
        road::RegisterMissionEvent(side ? road::TrafficMissionEvent::MoveAwayTraffic
                                        : road::TrafficMissionEvent::BumpOnTraffic);

    auto* otherCar = other->GetComponent<OpponentDynamics>();
    // Ordinary traffic that runs into a police car is wrecked without paying coins.
    if (otherCar && otherCar->IsPoliceCar() && !IsPoliceCar()) {
        CarDestroy();
        return;
    }
    engine::Rigidbody* body = rb.get();
    // The bump timer starts at 1.5, so side hits within the first 0.2 seconds after a front or
    // rear bump are not treated as a shove.
    if (side && !IsPoliceCar() && backCollisionTime < 1.3f) {
        backCollisionTime = -1;
        lastCollisionTime = t;
        sideAcc = backupSideAcc;
        if (!isChangingLaneCollision) {
            if (edge) {
                PayCoins();
                CarDestroy();
            } else {
                lastLateralCollisionTime = t;
                // Cleared again because the car drives on: otherwise later hits by anything but
                // the player would be ignored.
                lastCollisionTime = -1;
                const float dir = nx > 0 ? 1.0f : -1.0f;
                if (body) body->AddForce(Vec3(4000.0f * dir, 0, 0), engine::ForceMode::Impulse);
                isChangingLaneCollision = true;
                // The lane follows the push: in lane 1, a normal with x = 0.95 leads to lane 2.
                // The impulse only starts the move; the steering in MyFixedUpdate finishes it.
                SetCurrentLane(_currentLane + (nx > 0 ? 1 : -1));
            }
        }
    } else if (!side && !IsPoliceCar() && backCollisionTime < 0) {
        if (RaceHub::Get().IsInWrongDirection(_currentLane) && isPlayer) {
            PayCoins();
            // Stops the car dead first, so the blast in CarDestroy acts on a body at rest.
            if (body) body->SetVelocity(Vec3());
            CarDestroy();
        } else {
            // For 1.5 seconds the car steers with a sideAcc of 20 after a shove to a random side.
            // Its lane stays the same, so it swerves and comes back. While the timer runs, another
            // such bump does not restart it.
            backCollisionTime = 1.5f;
            sideAcc = 20.0f;
            const float dir = engine::Random::Range(0, 100) > 50 ? -1.0f : 1.0f;
            if (body) body->AddForce(Vec3(2500.0f * dir, 0, 0), engine::ForceMode::Impulse);
        }
    }
    HitEffects(c, side, nx, t);
}

// Shows sparks at the contact and an explosion riding on the car's struck side or rear. A hit on
// the front leaves the offset at zero and shows nothing.
void OpponentDynamics::HitEffects(const engine::Collision& c, bool side, float nx, float t) {
    if (!road::PoolsExist() || c.contacts.empty()) return;
    const Vec3 point = c.contacts.front().point;
    Vec3 offset;
    const Vec3 size = box ? box->Size() : Vec3(2, 1.5f, 4.5f);
    if (side)
        offset = Vec3(nx < 0 ? 1.0f : -1.0f, 0, 0) * (size.x * 0.5f);
    else if (point.z < transform()->Position().z)
        offset = Vec3(0, 0, -1) * (0.6f * size.z);
    // At most one set of effects per half second, and none for a car just wrecked, as CarDestroy
    // has already asked for its own.
    if (t - lastFxCollisionTime > 0.5f && offset.SqrLength() > 0 && !exploded) {
        lastFxCollisionTime = t;
        road::RequestEffectInPoint(point, Vec3(), PoolObjectType::Sparks);
        road::RequestEffect(transform(), offset, PoolObjectType::Explosion, true);
        if (SoundsMan* s = SoundsMan::ExistingInstance())
            s->PlayFxSoundInPosition(transform()->Position(), PoolObjectType::Explosion);
        if (!IsPoliceCar()) road::RequestEffect(transform(), Vec3(), PoolObjectType::Smoke, true);
    }
}

}  // namespace game
