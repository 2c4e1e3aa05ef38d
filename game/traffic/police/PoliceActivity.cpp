/*
 * Runs one police car's chase as a state machine stepped in FixedUpdate: it approaches, may wait
 * its turn, keeps its distance ahead of the player for a limited time, drives off and is then
 * ready for removal. Each state steers the car by handing an acceleration and a top speed to the
 * OpponentDynamics on the same object. Initialize must run for every placement, because it resets
 * the state and adds the car to the count shared by all police cars. ReportEnd takes it off that
 * count again and tells the EnemiesManager, which holds back new waves while cars are still out.
 * Interceptors skip the chase and are simply handed back once the player has left them behind.
 */
#include "game/traffic/police/PoliceActivity.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/time/Time.h"
#include "game/audio/SoundsMan.h"
#include "game/core/GameTags.h"
#include "game/core/GameUtils.h"
#include "game/core/messages/RaceMessages.h"
#include "game/core/messages/RoadMessages.h"
#include "game/track/LevelRoot.h"
#include "game/track/RaceHub.h"
#include "game/traffic/OpponentDynamics.h"
#include "game/traffic/RoadLinks.h"
#include "game/traffic/TrafficLanes.h"
#include "game/traffic/police/EnemiesManager.h"

namespace game {

using engine::Vec3;
using Korvex::GameUtils;

LS_DEFINE_MESSAGES(PoliceActivity, SpawnedPolice) {
    t.On(msg::Initialize, &PoliceActivity::Initialize);
    t.On(msg::InitializeDistance, &PoliceActivity::InitializeDistance);
    t.On(msg::ActivatePolice, &PoliceActivity::ActivatePolice);
    t.On(msg::DectivatePolice, &PoliceActivity::DectivatePolice);
    t.On(msg::OnChangeLaneEnd, &PoliceActivity::OnChangeLaneEnd);
    t.On(msg::ResetBadAss, &PoliceActivity::ResetBadAss);
}

void PoliceActivity::Awake() {
    opponentK = GetComponent<OpponentDynamics>();
    rb = GetComponent<engine::Rigidbody>();
    policeSound = GetComponent<engine::AudioSource>();
    if (policeLights)
        policeLightsParticles = policeLights->GetComponentInChildren<engine::ParticleSystem>(true);
    // The rays below use the inverse of this mask, so the player, bonuses and blocks do not count
    // as obstacles.
    ignoreLayers |= engine::LayerMask::GetMask("Ignore Raycast", "Blocks", "Bonus", "Player");
    if (auto* em = engine::FindObjectOfType<EnemiesManager>()) enemiesManager = em->gameObject();
    spawnManager = road::FindSpawnerObject();
    // The components must be fetched before this call, since it stores the car's own acceleration
    // and top speed. Passing false keeps a freshly made pool car out of the wave count.
    Initialize(false);
    placed = false;
}

void PoliceActivity::Start() {
    SetLights(false);
    if (shadow) shadow->SetActive(true);
    isNowSuperable = false;
    // A car placed before its first Start already had its lights switched on by Initialize, and
    // the reset above has just put them out. One met from the front stays dark until Activate.
    if (behaviour == PoolObjectType::PoliceInterceptor || (placed && enterStyle == EnterStyle::FromBehind))
        SetLights(true);
}

void PoliceActivity::Speed(float acc, float maxSpeedKmh) {
    if (OpponentDynamics* car = opponentK.get()) car->SetupPoliceParameters(acc, maxSpeedKmh);
}

void PoliceActivity::SetLights(bool on) {
    lightsOn = on;
    if (!on) {
        if (policeLights && !policeLightsParticles)
            policeLightsParticles = policeLights->GetComponentInChildren<engine::ParticleSystem>(true);
        if (!policeSound) policeSound = GetComponent<engine::AudioSource>();
    }
    if (engine::ParticleSystem* ps = policeLightsParticles.get()) {
        if (on) {
            ps->Clear();
            ps->Play();
        } else {
            ps->Stop();
        }
    }
    if (engine::AudioSource* src = policeSound.get()) {
        if (on) {
            if (SoundsMan* s = SoundsMan::ExistingInstance())
                s->PlaySource(src);
            else
                src->Play();
        } else {
            src->Stop();
        }
    }
    if (!on && shadow) shadow->SetActive(true);
}

// Reads enterStyle and behaviour, so both must be set before a placement.
void PoliceActivity::Initialize(bool placedBySpawner) {
    playerKin = road::FindPlayer();
    state = EnemyState::Approaching;
    OpponentDynamics* car = opponentK.get();
    // Only the template's values are kept: a car initialised twice without a reuse in between keeps them.
    if (car && badAssBackupValues.empty()) badAssBackupValues = {car->forwardAcc, car->maxSpeed};
    isNowSuperable = false;
    isChangingLane = false;
    lifeTimer = -1;
    if (placedBySpawner) {
        // Counts a placement once: a second Initialize before the end is reported finds placed
        // true and endReported false, and adds nothing.
        if (!placed || endReported) ++carsInWaves;
        placed = true;
        endReported = false;
        wreckCounted = false;
    }
    if (behaviour == PoolObjectType::PoliceInterceptor) return;
    // A car met from the front is slow, so that a faster player closes in on it; one from behind
    // needs the high top speed to overtake.
    if (enterStyle == EnterStyle::FromFront) {
        Speed(5, 140);
        if (placedBySpawner) SetLights(false);
    } else {
        Speed(15, 380);
        if (placedBySpawner) SetLights(true);
    }
}

// Gives the cars of a wave staggered gaps: index 0 keeps 50 units, 1 keeps 30, 2 and above keep
// 20, and a negative index is read as 0.
void PoliceActivity::InitializeDistance(int index) {
    static constexpr float kDistances[] = {50, 30, 20};
    keepDistance = kDistances[std::clamp(index, 0, 2)];
}

// Positive while the car is in front of the player along z, negative while it is behind.
float PoliceActivity::Ahead(const PlayerState& p) const {
    return transform()->Position().z - p.position.z;
}

// Starts the timed chase at the player's own pace. A car level with or behind the player is
// refused and its state stays as it was, so an approaching car gets another try on a later physics
// step.
void PoliceActivity::Activate(const PlayerState& p) {
    if (Ahead(p) <= 0) return;
    state = EnemyState::KeepDistance;
    Speed(p.forwardAcc, p.maxSpeed);
    lifeTimer = lifeTime;
    SetLights(true);
}

void PoliceActivity::ActivatePolice() {
    // Only a car still waiting for the chase takes it up: one that has left, or a wreck, stays gone.
    if (state != EnemyState::Approaching && state != EnemyState::WaitingMyTurn) return;
    if (opponentK && opponentK->IsExploded()) return;
    Activate(road::ReadPlayer(playerKin.get()));
}

void PoliceActivity::Leave(EnemyState next) {
    // Read before the state changes: once the car is in CanBeDestroyed, a further Leave must not
    // wake another car.
    const bool wasGone = state == EnemyState::CanBeDestroyed;
    state = next;
    if (next == EnemyState::CanBeDestroyed) SetLights(false);
    if (!wasGone && enterStyle == EnterStyle::FromBehind) WakeNextCar();
}

void PoliceActivity::WakeNextCar() {
    // Pooled cars are made with the world, possibly before the race object: look it up again.
    if (!spawnManager) spawnManager = road::FindSpawnerObject();
    if (engine::GameObject* s = spawnManager.get())
        engine::SendMessage(s, msg::ActivateNextPoliceCar, isMyTurn,
                            engine::SendMessageOptions::DontRequireReceiver);
}

// Runs its body once per placement, however many of the removal paths (wreck, deactivation,
// disabling, reset) reach it. The flag is set before the message goes out, so a nested call
// returns at once. The count drops first as well, because EnemiesManager lowers its own number to
// it: if only two of three cars could be placed, its 3 becomes 2.
void PoliceActivity::ReportEnd() {
    if (!placed || endReported) return;
    endReported = true;
    --carsInWaves;
    if (!enemiesManager) {
        if (auto* em = engine::FindObjectOfType<EnemiesManager>()) enemiesManager = em->gameObject();
    }
    if (engine::GameObject* em = enemiesManager.get())
        engine::SendMessage(em, msg::OnEndPoliceCar, {}, engine::SendMessageOptions::DontRequireReceiver);
}

void PoliceActivity::DectivatePolice() {
    // Taken before ReportEnd sets the flag. A wreck has already reported and woken the next car
    // through Leave, so its removal does not wake one again.
    const bool wasEnded = endReported;
    ReportEnd();
    const bool wreck = opponentK && opponentK->IsExploded();
    // A wreck keeps its final state, so that ActivatePolice goes on refusing it.
    if (!wreck) state = EnemyState::Approaching;
    if (!wasEnded && enterStyle == EnterStyle::FromBehind) WakeNextCar();
}

void PoliceActivity::OnDisable() {
    // Taken off the road without the removal pass (a revive clears the road): the police spawner must
    // still learn that this car is gone, or it would never send another wave.
    ReportEnd();
}

void PoliceActivity::OnDestroy() {
    // Only the shared count is corrected here, without a message: EnemiesManager's Update lowers
    // its number of active cars to this count.
    if (placed && !endReported) {
        endReported = true;
        --carsInWaves;
    }
}

void PoliceActivity::OnChangeLaneEnd() {
    // ObstacleProbe sets this flag and does nothing while it is set, so without this message the
    // car would stop looking for obstacles.
    isChangingLane = false;
}

// Prepares the car for reuse. The stored speeds are put back before the list is cleared, and the
// empty list lets the next Initialize store them afresh. ReportEnd has to come before placed is
// cleared, since it ignores a car that is not placed.
void PoliceActivity::ResetBadAss() {
    badAssRayCastTimer = -1;
    isChangingLane = false;
    if (badAssBackupValues.size() == 2) Speed(badAssBackupValues[0], badAssBackupValues[1]);
    badAssBackupValues.clear();
    ReportEnd();
    wreckCounted = false;
    placed = false;
    state = EnemyState::Approaching;
    if (LevelRoot* root = LevelRoot::ExistingInstance())
        engine::BroadcastMessage(root->gameObject(), msg::RestartEnemiesManager, false,
                                 engine::SendMessageOptions::DontRequireReceiver);
}

// Tests the neighbouring lane with a ray 20 units forward, moved sideways by the distance between
// the two lanes' x, so the car's offset within its lane is kept. A lane outside the world counts
// as not clear.
bool PoliceActivity::SideClear(Vec3 origin, int side) const {
    OpponentDynamics* car = opponentK.get();
    if (!car) return false;
    const int lane = car->CurrentLane();
    const int count = OpponentDynamics::LaneCount();
    if (!lanes::InRange(lane + side, count)) return false;
    const float shift = OpponentDynamics::LaneX(lane + side) - OpponentDynamics::LaneX(lane);
    engine::RaycastHit hit;
    return !engine::Physics::Raycast(origin + Vec3(shift, 0, 0), Vec3::Forward(), 20.0f, ~ignoreLayers, hit,
                                     engine::QueryTriggerInteraction::Ignore);
}

// Looks for something ahead in the car's lane and asks for a change of one lane when a side is
// clear. The look is 4 units long, 15 above 250 km/h, and 100 in a lane of the wrong direction,
// where the gap closes much faster.
void PoliceActivity::ObstacleProbe(const PlayerState&) {
    OpponentDynamics* car = opponentK.get();
    if (!car || isChangingLane || !rb) return;
    const Vec3 origin = rb->Position() + Vec3(0, 1, 3.4f);
    const int lane = car->CurrentLane();
    float length = 4;
    if (RaceHub::Get().IsInWrongDirection(lane))
        length = 100;
    else if (rb->Velocity().z > 250.0f * GameUtils::ToMetersPerSecs)
        length = 15;
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(origin, Vec3::Forward(), length, ~ignoreLayers, hit,
                                  engine::QueryTriggerInteraction::Ignore))
        return;
    // A hit on a child collider is traced to the body that owns it, so another police car is
    // recognised and not dodged.
    engine::GameObject* what = hit.rigidbody ? hit.rigidbody->gameObject() : hit.collider->gameObject();
    if (what->GetComponent<PoliceActivity>()) return;

    const int n = engine::Random::Range(0, 100);
    const int last = lanes::LastLane(OpponentDynamics::LaneCount());
    int step = 0;
    // The draw picks which side is tried first, but the edges overrule it: lane 0 starts with the
    // right even at n = 10, the last lane with the left even at n = 80.
    if ((n <= 50 && lane != 0) || lane == last) {
        if (SideClear(origin, -1))
            step = -1;
        else if (SideClear(origin, 1))
            step = 1;
    } else {
        if (SideClear(origin, 1))
            step = 1;
        else if (SideClear(origin, -1))
            step = -1;
    }
    if (step == 0) return;
    // Set before sending, so that an OnChangeLaneEnd arriving during the send is not overwritten.
    isChangingLane = true;
    engine::SendMessage(gameObject(), msg::OnChangeLanePolice, step,
                        engine::SendMessageOptions::DontRequireReceiver);
}

void PoliceActivity::FixedUpdate() {
    if (!playerKin) playerKin = road::FindPlayer();
    const PlayerState p = road::ReadPlayer(playerKin.get());
    OpponentDynamics* car = opponentK.get();

    if (behaviour == PoolObjectType::PoliceInterceptor) {
        if (engine::AudioSource* src = policeSound.get(); src && !src->IsPlaying() && lightsOn) src->Play();
        if (!p.object) return;
        const Vec3 me = transform()->Position();
        // The interceptor goes back to the pool once the player is more than 30 units past it or
        // more than 10 below it.
        if (p.position.z - me.z > 30.0f || p.position.y - me.y < -10.0f) {
            road::ReleaseAttachedEffects(gameObject());
            road::HandBack(gameObject(), PoolObjectType::PoliceInterceptor);
        }
        return;
    }
    if (!p.object || (car && car->IsExploded())) return;

    ObstacleProbe(p);
    const float a = Ahead(p);
    const float dt = engine::Time::FixedDeltaTime();

    // When the player is stopping, the chase is dropped. The state is set directly rather than
    // through Leave, so no waiting car is woken at this point.
    if (p.isStopping && state != EnemyState::GoAway && state != EnemyState::CanBeDestroyed) {
        state = EnemyState::GoAway;
        Speed(90, 280);
    }

    switch (state) {
        case EnemyState::Approaching: {
            // With keepDistance 50, a car from behind is in position once it is more than 30 units
            // ahead of the player, and one from the front once the gap is under 50.
            const bool inPosition =
                enterStyle == EnterStyle::FromBehind ? a > keepDistance - 20.0f : a < keepDistance;
            if (inPosition) {
                if (enterStyle == EnterStyle::FromFront || isMyTurn == 0) {
                    Activate(p);
                } else {
                    state = EnemyState::WaitingMyTurn;
                    Speed(p.forwardAcc, p.maxSpeed);
                }
            } else if (p.nitroActive) {
                // Nitro before the car is in position ends its approach; a top speed of 50 lets
                // the player pull away.
                Speed(70, 50);
                state = EnemyState::GoAway;
            }
            break;
        }
        case EnemyState::KeepDistance: {
            // More drag while the car is too far ahead lets the player close the gap again.
            if (rb) rb->SetDrag(a > keepDistance ? 0.3f : 0.1f);
            const float playerKmh = p.velocity.z * GameUtils::ToKmh;
            // The lower bound turns a player rolling backwards into a top speed of 0 instead of a
            // negative one.
            Speed(p.forwardAcc, std::clamp(playerKmh, 0.0f, clampSpeedAt));
            lifeTimer -= dt;
            if (lifeTimer < 0) {
                // Time is up: the car slows so that the player passes it, and Leave wakes the next
                // car of a wave from behind.
                Speed(70, 50);
                Leave(EnemyState::GoAway);
            }
            break;
        }
        case EnemyState::GoAway:
            if (a > 200.0f || a < -30.0f) Leave(EnemyState::CanBeDestroyed);
            break;
        case EnemyState::CanBeDestroyed:
            break;
        case EnemyState::WaitingMyTurn:
            // A waiting car holds a place ahead: with keepDistance 30 the drag rises beyond 45
            // units, it runs at 80% of the player's top speed from 30 on, and closer than that it
            // speeds up to get clear.
            if (rb) rb->SetDrag(a > 1.5f * keepDistance ? 0.3f : 0.1f);
            if (a >= keepDistance || p.nitroActive)
                Speed(p.forwardAcc, std::clamp(0.8f * p.maxSpeed, 0.0f, clampSpeedAt));
            else
                Speed(20, 380);
            break;
    }

    // A car from behind starts where the limit of -30 would already remove it, for example at a =
    // -60, so the limits below apply to it only after it has once been in front.
    if (enterStyle == EnterStyle::FromBehind && a > 0) isNowSuperable = true;
    if ((enterStyle == EnterStyle::FromFront || isNowSuperable) && state != EnemyState::CanBeDestroyed &&
        (a < -30.0f || a > 250.0f))
        Leave(EnemyState::CanBeDestroyed);
}

void PoliceActivity::DestroyedByPlayer() {
    OpponentDynamics* car = opponentK.get();
    // One crash can arrive through both the collision and the trigger, and must score only once.
    if (wreckCounted) return;
    wreckCounted = true;
    PagesHub::Get().OnPoliceDestroyed();
    if (engine::Rigidbody* body = rb.get()) {
        // The blast is centred just ahead of the car and so throws it backwards; lifting the
        // constraints afterwards lets the body tumble.
        body->AddExplosionForce(30.0f, body->Position() + transform()->Forward(), 2.0f, 3.0f,
                                engine::ForceMode::VelocityChange);
        body->SetConstraints(engine::RigidbodyConstraints::None);
    }
    if (car) car->SetIsExploded(true);
    SetLights(false);
    if (shadow) shadow->SetActive(false);
    // The wreck reports its end now and is left for the removal pass; it never chases again.
    ReportEnd();
    Leave(EnemyState::CanBeDestroyed);
}

void PoliceActivity::OnCollisionEnter(const engine::Collision& c) {
    engine::GameObject* other = c.gameObject;
    if (!other || !other->CompareTag(tags::Player)) return;
    // A contact normal lying almost along x means a hit from the side. At nx = -0.95 the car is
    // wrecked, while a bump from behind with nx near 0 leaves it driving. Without contacts the
    // value is 0, which wrecks only an interceptor.
    const float nx = c.contacts.empty() ? 0.0f : c.contacts.front().normal.x;
    if (std::fabs(nx) >= 0.9f || behaviour == PoolObjectType::PoliceInterceptor) DestroyedByPlayer();
}

void PoliceActivity::OnTriggerEnter(engine::Collider* other) {
    if (!other) return;
    engine::Rigidbody* body = other->AttachedRigidbody();
    // The tag is looked up on the object owning the body, since the collider may sit on a child.
    // Here the direction of the touch does not matter.
    engine::GameObject* o = body ? body->gameObject() : other->gameObject();
    if (o->CompareTag(tags::Player)) DestroyedByPlayer();
}

}  // namespace game
