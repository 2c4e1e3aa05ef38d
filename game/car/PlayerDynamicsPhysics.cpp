// The driving model's physics step: steering between the lanes (or freely), the speed cap, the end of
// a run, and contacts.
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

engine::GameObject* LevelGameObject() {
    LevelRoot* root = LevelRoot::ExistingInstance();
    return root ? root->Root()->gameObject() : nullptr;
}
}  // namespace

// ---- each physics step --------------------------------------------------------------------------

void PlayerDynamics::LaneSteering(float a, float dt, float& lateral) {
    auto* mark = playerData->LastToken();
    const int lanes = LaneCount();
    const Vec3 pos = rb->Position();
    // The lane factor is a share of the half width: a width of 12 and a factor of 0.75 put the
    // lane centre at x = 4.5. The target is taken before the lane choice below, so a newly chosen
    // lane starts to pull on the next step.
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
    // prevLane catches up only when the car is centred. With four lanes and right held from lane
    // 1, currentLane becomes 2 and prevLane stays 1; the request for lane 3 is refused until the
    // car reaches lane 2, while steering left returns it to lane 1 at once.
    if (isOnLane) prevLane = currentLane;
    // A change starts only from a centred car, one lane at a time; between lanes the only change
    // accepted is back to the lane just left.
    if (b == prevLane || (isOnLane && currentLane == prevLane)) currentLane = b;

    // The side acceleration ratio moves linearly between its two limits over this z range:
    // halfway, at z = 2600 with the defaults, t is 0.5.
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
    // The grip term damps sideways speed and so limits it: with sideAcc 220 and a ratio of 1.5 it
    // settles near 330 / 16 = 20.6 units per second. Within laneDelta2 of the centre only this
    // damping is left.
    lateral = dt * r * s - dt * (rb->Velocity().x * grip);
}

void PlayerDynamics::FreeSteering(float a, float dt, float& lateral) {
    auto* mark = playerData->LastToken();
    const int lanes = LaneCount();
    const float left = mark->width * 0.5f * LaneFactor(0, lanes);
    const float right = mark->width * 0.5f * LaneFactor(lanes - 1, lanes);
    Vec3 pos = rb->Position();
    // Without input the target is the car's own position, so the error is 0 and only the grip
    // acts.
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

// Converts the km/h settings into the limit that FixedUpdate compares with the body's z velocity.
// The nitro limit applies only while nitroRatio is at least 0.25, the start limit of 20 overrides
// everything, and drafting replaces the nitro limit. Drafting also moves the camera, so call this
// just once per step.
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

    // This clears only the held buttons; the one-lane flags set by a collision still steer below.
    if ((isStopping && vel.z <= 20 * GameUtils::ToMetersPerSecs) ||
        RaceHub::Get().GameState() != GameplayStates::Racing)
        ReleaseInputs();
    if (forceOnLane >= 0) {
        ReleaseInputs();
        currentLane = forceOnLane;
    }
    float a = 0;
    // These flags last for one step and take priority over the buttons; both at once cancel out.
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
    // Between the cap and cap + 10 no force is chosen and the car coasts: with a cap of 65 it is
    // pushed up to 65, left alone at 70 and braked from 75.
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
    // Comes after the keep-speed step so that the slowdown from a frontal hit also weakens that
    // push.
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

    // Negative once the car is behind the place of its last frontal hit. If it is more than 2
    // behind and still sliding back, for example from -2.5 to -3, a fifth of its z velocity is
    // removed in this step.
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
    // Kept for OnCollisionEnter, which scales this velocity because the contact may already have
    // changed the body's own.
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
    // The half-second pause starts only from hits that reach the assignment below, so hits taken
    // under nitro or shield do not extend it.
    if (avoidFrequentCollisionTime >= 0 && now - avoidFrequentCollisionTime < 0.5f) return;
    if (playerBackwash) playerBackwash->PalyerHasCollided();

    // A first contact normal within about 26 degrees of the x axis counts as a side hit; a
    // collision without contacts counts as frontal.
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
    // From an outer lane the only way is inwards; elsewhere the side is drawn at about even odds.
    // The flag set below is consumed by the next FixedUpdate that steers.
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
