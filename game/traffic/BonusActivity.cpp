/*
 * Moves a pickup by hand and settles its collection. MyFixedUpdate builds one position from the
 * ride, the magnet and the bobbing, in that order, and writes it once at the end. ResetBonus has
 * to run at each placement, since a pooled copy still holds the flags and start points of its last
 * ride. A touch goes from OnTriggerEnter to Collect, which shows the effect, tells the level and
 * then gives the copy back. While enabled, the pickup sits in the spawn manager's list.
 */
#include "game/traffic/BonusActivity.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "game/core/GameTags.h"
#include "game/core/TimeManager.h"
#include "game/core/messages/RaceMessages.h"
#include "game/core/messages/RoadMessages.h"
#include "game/core/messages/TrackMessages.h"
#include "game/track/GameCore.h"
#include "game/track/LevelRoot.h"
#include "game/track/RaceHub.h"
#include "game/traffic/ObjectsPool.h"
#include "game/traffic/PlayerView.h"
#include "game/traffic/SpawnManager.h"
#include "game/traffic/SpawnableObjectType.h"

namespace game {
namespace {

// Clock of the bobbing: the master source if there is one, otherwise engine time. startTime and
// the later readings must both come from here, because only their difference sets the phase.
float MasterTime() {
    TimeManager* tm = TimeManager::ExistingInstance();
    if (tm && tm->MasterSource()) return tm->MasterSource()->TotalTime();
    return static_cast<float>(engine::Time::ElapsedTime());
}

// Count stands for "no effect"; Collect tests for it before asking the pool.
PoolObjectType EffectFor(PoolObjectType kind) {
    switch (kind) {
        case PoolObjectType::BonusCoin:
        case PoolObjectType::BonusCoinSpecial:
            return PoolObjectType::PickupCoins;
        case PoolObjectType::BonusMagnet:
            return PoolObjectType::PickupMagnet;
        case PoolObjectType::BonusShield:
            return PoolObjectType::PickupShield;
        case PoolObjectType::BonusNitro:
            return PoolObjectType::PickupNitro;
        case PoolObjectType::BonusGallon:
            return PoolObjectType::pickupGallon;
        default:
            return PoolObjectType::Count;
    }
}

}  // namespace

LS_DEFINE_MESSAGES(BonusActivity, engine::Behaviour) {
    t.On(msg::ResetBonus, &BonusActivity::ResetBonus);
    t.On(msg::OnChangePlayerCar, &BonusActivity::OnChangePlayerCar);
    t.On(msg::OnWorldShift, &BonusActivity::OnWorldShift);
}

void BonusActivity::Awake() {
    FetchPlayer();
    rb = GetComponent<engine::Rigidbody>();
    spawnObjType = GetComponent<SpawnableObjectType>();
    spawnManager = SpawnManager::Current();
}

void BonusActivity::Start() {
    startPosition = transform()->LocalPosition();
    startTime = MasterTime();
}

void BonusActivity::OnEnable() {
    // Awake may have found no spawn manager, so look again before joining the list.
    if (!spawnManager) spawnManager = SpawnManager::Current();
    if (SpawnManager* sm = spawnManager.get()) sm->__bonuses.Add(this);
}

void BonusActivity::OnDisable() {
    if (SpawnManager* sm = spawnManager.get()) sm->__bonuses.Remove(this);
}

void BonusActivity::FetchPlayer() {
    playerRef = PlayerView::Find();
}

void BonusActivity::OnChangePlayerCar() {
    FetchPlayer();
}

// Looked up again when missing: the pool adds the type component after it has instantiated the
// copy, so Awake can run before it exists. Count, returned when there is none, is neither a coin
// nor a kind with an effect.
PoolObjectType BonusActivity::Kind() {
    if (!spawnObjType) spawnObjType = GetComponent<SpawnableObjectType>();
    return spawnObjType ? spawnObjType->type : PoolObjectType::Count;
}

void BonusActivity::SetIsInRoadWorks(bool value) {
    isInRoadWorks = value;
    // Stopped once here; MyFixedUpdate skips the whole ride while the flag is set, so it gives no
    // new speed until ResetBonus clears it.
    if (value && rb) rb->SetVelocity(engine::Vec3::Zero());
}

void BonusActivity::ResetBonus(int lane) {
    const auto& lanes = GameCore::lanes;
    engine::Vec3 p = transform()->Position();
    if (!lanes.empty()) {
        // A lane out of range goes to the nearest one: with 4 lanes, 6 becomes 3. With no lanes at
        // all, x is left as it was.
        lane = std::clamp(lane, 0, static_cast<int>(lanes.size()) - 1);
        p.x = lanes[static_cast<size_t>(lane)] * 8.75f;
    }
    transform()->SetPosition(p);
    // The bobbing swings about the height of this placement, from now on.
    startPosition = transform()->LocalPosition();
    startTime = MasterTime();
    isInRoadWorks = false;
    resetted = true;
    // A flag left over from the last ride would send the coin flying from its old start point.
    magnetActivated = false;
    activateSlowingDown = false;
    startMagnetPoint = engine::Vec3::Zero();
    startMagnetTime = 0;
    collected = false;
}

void BonusActivity::MyFixedUpdate() {
    if (!playerRef) FetchPlayer();
    engine::GameObject* player = playerRef.get();
    const float dt = engine::Time::FixedDeltaTime();
    engine::Vec3 pos = transform()->Position();

    if (!isInRoadWorks) {
        const float vp = PlayerView::ForwardSpeed(player);
        // From km/h to metres per second: 125 becomes about 34.7.
        const float cruise = bonusSpeed / 3.6f;
        float vz = cruise;
        if (activateSlowingDown) {
            const float current = rb ? rb->Velocity().z : cruise;
            // Aims at 80 km/h (about 22.2 m/s) below the player's speed, but not backwards: a
            // player at 30 m/s gives about 7.8, a standing one 0.
            const float target = std::max(0.0f, vp - 80.0f / 3.6f);
            vz = current + dt * (target - current) * 80.0f;
        }
        if (rb) rb->SetVelocity({0, 0, vz});
        pos.z += vz * dt;
        // Slowing ends once the player is at least as fast as both the pickup and its cruise
        // speed. The else keeps the state from flipping twice in one step.
        if (activateSlowingDown && vp >= vz && vp >= cruise)
            activateSlowingDown = false;
        else if (!activateSlowingDown && PlayerView::IsDeadOrStopping(player))
            activateSlowingDown = true;
    }

    // The magnet pulls in coins only; one caught just before the magnet ends keeps flying.
    const PoolObjectType kind = Kind();
    const bool coin = kind == PoolObjectType::BonusCoin || kind == PoolObjectType::BonusCoinSpecial;
    bool flying = false;
    if (coin && player && (RaceHub::Get().MagnetActive() || magnetActivated)) {
        const engine::Vec3 target = player->transform()->Position();
        if (magnetActivated || (target - pos).Length() < magnetRadius) {
            if (!magnetActivated) {
                // Start point and time are taken once, at the catch; later steps reuse them, even
                // if the player gets beyond the radius.
                magnetActivated = true;
                startMagnetPoint = pos;
                startMagnetTime = static_cast<float>(engine::Time::ElapsedTime());
            }
            // Share of the flight done: with a duration of 0.3 s, 0.15 s after the catch gives
            // 0.5, halfway between the start point and where the player is now. Past the end it
            // stays 1, which holds the coin on the player until it is collected.
            const float k =
                std::min(1.0f, (static_cast<float>(engine::Time::ElapsedTime()) - startMagnetTime) /
                                   magnetMovementDuration);
            pos = startMagnetPoint + (target - startMagnetPoint) * k;
            flying = true;
        }
    }

    // Bobbing moves the height only: the ride forward and the magnet's pull keep x and z.
    if (verticalSpeed != 0 && !flying) {
        engine::Transform* parent = transform()->Parent();
        // startPosition is local while pos is in world space, so the parent has to convert it.
        // Working from this fixed centre each step keeps the swing from drifting.
        const float baseY = parent ? parent->TransformPoint(startPosition).y : startPosition.y;
        pos.y = baseY + verticalDistance * std::sin((MasterTime() - startTime) * verticalSpeed);
    }
    transform()->SetPosition(pos);
}

void BonusActivity::OnTriggerEnter(engine::Collider* other) {
    // The collected flag makes further touches of a pickup already handed back count for nothing.
    if (!other || collected) return;
    engine::GameObject* by = other->gameObject();
    if (!by->CompareTag(tags::Player) && !by->CompareTag(tags::BonusSpecialTrigger)) return;
    Collect(by);
}

void BonusActivity::Collect(engine::GameObject* by) {
    const PoolObjectType kind = Kind();
    ObjectsPool* pool = ObjectsPool::ExistingInstance();
    const PoolObjectType fx = EffectFor(kind);
    // The effect is attached to the object that touched the pickup, so it rides on after the
    // pickup itself is deactivated.
    if (pool && fx != PoolObjectType::Count) pool->RequestEffect(by->transform(), {0, 1, 1.7f}, fx, true);
    // The report goes out before the copy is given back, because giving it back deactivates it.
    BonusData data{kind, coinsGiven};
    if (LevelRoot* root = LevelRoot::ExistingInstance())
        root->Root()->gameObject()->BroadcastMessage(msg::OnBonusCollected, engine::MessageArg::Of(data),
                                                     engine::SendMessageOptions::DontRequireReceiver);
    if (!nonPoolObject) {
        collected = true;
        // The pool searches only the list of this kind, so it must be the kind the copy was made
        // as.
        if (pool) pool->NotifyDestroyingParent(gameObject(), kind);
    }
}

}  // namespace game
