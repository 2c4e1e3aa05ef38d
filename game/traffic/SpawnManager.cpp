/*
 * Schedules objects along z and places them from the pools ahead of the player. Each entry of
 * objectsToSpawn holds the player position at which it is next due; FixedUpdate moves due entries
 * into wantToSpawn, picks at most one by priority plus a checkpoint, and hands them to
 * SpawnObject. That chooses a lane, places the pooled object, tags its kind and lists it in
 * opponents. Live cars and pickups are stepped first, even before the race has started. The value
 * -1 marks an unscheduled distance and, in freeLanes, an open lane.
 */
#include "game/traffic/SpawnManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "game/core/GameTags.h"
#include "game/core/TimeManager.h"
#include "game/core/messages/RaceMessages.h"
#include "game/core/messages/RoadMessages.h"
#include "game/core/messages/TrackMessages.h"
#include "game/track/GameCore.h"
#include "game/track/RaceHub.h"
#include "game/traffic/BonusActivity.h"
#include "game/traffic/ObjectsPool.h"
#include "game/traffic/PlayerView.h"
#include "game/traffic/SpawnableObjectType.h"

namespace game {
namespace {

// Pooled kinds carry different components, so a message that finds no handler is no error.
constexpr auto kOptional = engine::SendMessageOptions::DontRequireReceiver;
engine::Ref<SpawnManager> s_current;

// Walks a registry head to tail; the step may take the element out of the registry.
template <typename T, typename F>
void Walk(const ListG<T>& list, F&& step) {
    for (T* it = list.Head(); it;) {
        // Read before the step, because an element that unlinks itself would lose the way to its
        // neighbour.
        T* next = static_cast<ListNodeG<T>&>(*it).next.get();
        step(it);
        it = next;
    }
}

}  // namespace

LS_DEFINE_MESSAGES(SpawnManager, engine::Behaviour) {
    t.On(msg::OnStartGame, &SpawnManager::OnStartGame);
    t.On(msg::OnWorldShift, &SpawnManager::OnWorldShift);
    t.On(msg::RaceStarted, &SpawnManager::RaceStarted);
    t.On(msg::OnGameover, &SpawnManager::OnGameover);
    t.On(msg::PlayerIsResurrected, &SpawnManager::PlayerIsResurrected);
    t.On(msg::OnChangePlayerCar, &SpawnManager::OnChangePlayerCar);
    t.On(msg::OnChangeVehicleSpawnData, &SpawnManager::OnChangeVehicleSpawnData);
    t.On(msg::SaveDistancesForSpecialCar, &SpawnManager::SaveDistancesForSpecialCar);
    t.On(msg::RestoreDistancesForSpecialCar, &SpawnManager::RestoreDistancesForSpecialCar);
    t.On(msg::ActivatePolice, &SpawnManager::ActivatePolice);
    t.On(msg::ActivateBlockRoad, &SpawnManager::ActivateBlockRoad);
    t.On(msg::ActivateNextPoliceCar, &SpawnManager::OnActivateNextPoliceCar);
    t.On(msg::AvoidLaneForRoadWork, &SpawnManager::OnAvoidLaneForRoadWork);
    t.On(msg::SpawnSingleObstacle, &SpawnManager::SpawnSingleObstacle);
    t.On(msg::OnPauseChangeLaneUpdate, &SpawnManager::OnPauseChangeLaneUpdate);
}

SpawnManager* SpawnManager::Current() {
    return s_current.get();
}

void SpawnManager::Awake() {
    // The first spawner to wake stays current until it is destroyed; later ones do not replace it.
    if (!s_current) s_current = this;
    UpdateTrafficDataByPlayerLevel();
    // Room for a crowded road, so that placing and removing never grow the lists during a race.
    opponents.reserve(256);
    // The list holds pointers into objectsToSpawn, so that vector must not be resized while
    // entries wait here.
    wantToSpawn.reserve(objectsToSpawn.size() + 4);
    freeLanes.fill(-1);
}

void SpawnManager::Start() {
    trackObstaclesManager = GetComponent<TrackObstaclesManager>();
    // Replaces whatever value was authored for this field.
    checkpointDistance = 1500;
    FetchPlayer();
}

void SpawnManager::OnDestroy() {
    // Only the current spawner clears the reference, so destroying another one leaves it intact.
    if (s_current.get() == this) s_current.reset();
}

// ---- the player ----

void SpawnManager::FetchPlayer() {
    player = PlayerView::Find();
    _playerBody = PlayerView::Body(player.get());
}

engine::Rigidbody* SpawnManager::PlayerBody() {
    if (!player) FetchPlayer();
    return _playerBody.get();
}

// Keeps every remaining distance the same when the scene moves: with a shift of 1000, a spawn due
// at 1500 becomes due at 500. The -1 marks are skipped, since shifting them would turn them into
// real positions.
void SpawnManager::OnWorldShift(engine::Vec3 delta) {
    for (SpawnableObjectClass& e : objectsToSpawn)
        if (e.newObjectDistance != -1) e.newObjectDistance -= delta.z;
    lastPositionSpawn -= delta.z;
    if (nextCheckpointPosition != -1) nextCheckpointPosition -= delta.z;
    initialPlayerDistance -= delta.z;
}

float SpawnManager::PlayerZ() {
    if (!player) FetchPlayer();
    return PlayerView::Position(player.get()).z;
}

bool SpawnManager::PlayerNitro() const {
    return PlayerView::NitroActive(player.get());
}

int SpawnManager::PlayerLane() {
    if (!player) FetchPlayer();
    return PlayerView::CurrentLane(player.get());
}

// ---- lanes ----

int SpawnManager::LaneCount() {
    // Capped at kLaneSlots because lane numbers index freeLanes, which has that many slots.
    return std::clamp(static_cast<int>(GameCore::lanes.size()), 0, kLaneSlots);
}

float SpawnManager::LaneX(int lane) {
    const auto& lanes = GameCore::lanes;
    if (lanes.empty()) return 0;
    lane = std::clamp(lane, 0, static_cast<int>(lanes.size()) - 1);
    // The stored lane value is scaled to world units: a value of 2 gives x = 17.5.
    return lanes[static_cast<size_t>(lane)] * 8.75f;
}

// Looks only at the road itself; the temporary closing after a placement lives in freeLanes and is
// tested by ChooseFreeLane.
bool SpawnManager::LaneIsFree(int index) const {
    if (index < 0 || index >= LaneCount()) return false;
    if (trackObstaclesManager && index == trackObstaclesManager->RoadWorksLane()) return false;
    if (GameCore* core = GameCore::ExistingInstance()) {
        const GameSetup::WorldInfo& w = core->CurrentWorldInfo();
        if (w.trafficDirection == GameSetup::TrafficDirection::AvoidLaneCustom &&
            index < static_cast<int>(w.lanesToBlock.size()) && w.lanesToBlock[static_cast<size_t>(index)])
            return false;
    }
    return true;
}

int SpawnManager::ChooseFreeLane(bool isPolice) {
    // New objects go into lanes 0 .. laneCount - 2: the last lane is kept for the player to escape to.
    const int candidates = std::max(1, LaneCount() - 1);
    // For anything but police this is -1, which equals no lane and so excludes none.
    const int playerLane = isPolice ? PlayerLane() : -1;
    auto ok = [&](int lane) {
        return freeLanes[static_cast<size_t>(lane)] < 0 && LaneIsFree(lane) && lane != playerLane;
    };
    // A few random draws keep the choice uniform; then one pass over every candidate, so that an open
    // lane is always found and a road with every lane closed for the moment gives up instead of hanging.
    for (int i = 0; i < kLaneDraws; ++i) {
        const int lane = engine::Random::Range(0, candidates);
        if (ok(lane)) return lane;
    }
    // The pass starts at a random lane and wraps around: with four candidates and a start of 2 it
    // tries 2, 3, 0, 1.
    const int start = engine::Random::Range(0, candidates);
    for (int i = 0; i < candidates; ++i) {
        const int lane = (start + i) % candidates;
        if (ok(lane)) return lane;
    }
    return -1;
}

// ---- placing ----

void SpawnManager::Append(engine::GameObject* obj) {
    // A copy that came back to its pool by another way (a collected pickup) and was handed out again is
    // listed once.
    for (const auto& o : opponents)
        if (o.get() == obj) return;
    opponents.emplace_back(obj);
}

// The lane is chosen once, so a whole row shares it. A copy missing from the pool is skipped while
// the rest of the row is still placed.
SpawnedCar* SpawnManager::SpawnObject(const SpawnableObjectClass& currObj, int quantity,
                                      float distanceBetween, int forceLane, engine::Vec3 positionOffset) {
    PoolObjectType kind = currObj.type;
    // A forced lane is cut to the last one (7 becomes 4 on a five-lane road) but is not tested for
    // being free.
    int lane = forceLane >= 0 ? std::min(forceLane, std::max(0, LaneCount() - 1)) : ChooseFreeLane(false);
    // A gate spans the road: it needs no lane of its own and is never given up.
    if (lane < 0 && kind == PoolObjectType::Checkpoint) lane = 0;
    if (lane < 0) {
        ++stats.spawnsGivenUp;
        return nullptr;
    }
    ObjectsPool* pool = ObjectsPool::Instance();
    const float z0 = PlayerZ();
    SpawnedCar* last = nullptr;
    for (int i = 0; i < quantity; ++i) {
        // The last coin of a row may turn special on a high draw. In a wrong-direction lane the
        // first coin already does, and since kind is not set back, the whole row is special.
        if (kind == PoolObjectType::BonusCoin) {
            const int n = engine::Random::Range(0, 100);
            if ((i == quantity - 1 && n > 50) || RaceHub::Get().IsInWrongDirection(lane))
                kind = PoolObjectType::BonusCoinSpecial;
        }
        engine::GameObject* obj = pool ? pool->RequestObject(kind) : nullptr;
        if (!obj) {
            // A kind without a pool is a gap in the content: say it once and place nothing.
            static std::array<bool, ObjectsPool::kKinds> reported{};
            bool& r = reported[static_cast<size_t>(kind)];
            if (!r)
                engine::Log::Errorf("SpawnManager: there is no pool for ", PoolObjectTypeName(kind),
                                    "; nothing of that kind is placed");
            r = true;
            continue;
        }
        // With the player at 1000 and a spacing of 5, a row starts from 1200, 1205, 1210, before
        // the offset and the extra 5 for bonuses. The lane does not enter x here; it is passed to
        // the car or pickup below.
        engine::Vec3 pos =
            engine::Vec3(0, 0, z0 + 200 + static_cast<float>(i) * distanceBetween) + positionOffset;
        if (ObjectsPool::IsABonus(kind)) pos.z += 5;
        obj->transform()->SetPositionAndRotation(pos, engine::Quat::Identity());
        // Tags the kind really requested, which can differ from the entry's when a coin turned
        // special.
        obj->GetOrAddComponent<SpawnableObjectType>()->type = kind;
        SpawnedCar* car = obj->GetComponent<SpawnedCar>();
        if (kind != PoolObjectType::Checkpoint && car) {
            // The lane is set before OnReset goes out, so its handlers can already rely on it.
            car->SetCurrentLane(lane);
            obj->SendMessage(msg::OnReset, {}, kOptional);
        }
        // ChooseFreeLane accepts only negative values, so this closes the lane to other
        // placements.
        if (kind == PoolObjectType::BonusCoin || kind == PoolObjectType::BonusCoinSpecial)
            freeLanes[static_cast<size_t>(lane)] = 2;
        // Every pickup goes into the lane (the fuel can too, although it is not one of the bonuses).
        if (ObjectsPool::IsABonus(kind) || obj->GetComponent<BonusActivity>())
            obj->SendMessage(msg::ResetBonus, lane, kOptional);
        Append(obj);
        if (kind == PoolObjectType::TrafficVehicle) ++stats.trafficSpawned;
        if (kind == PoolObjectType::BonusCoin || kind == PoolObjectType::BonusCoinSpecial)
            ++stats.coinsSpawned;
        else if (ObjectsPool::IsABonus(kind) || kind == PoolObjectType::BonusGallon)
            ++stats.pickupsSpawned;
        if (kind == PoolObjectType::Checkpoint) ++stats.checkpointsSpawned;
        // Stays null for objects without a SpawnedCar, so callers cannot take null to mean that
        // nothing was placed.
        last = car;
    }
    return last;
}

// Each car is a separate placement and draws its own lane. With a start of 50 and a spacing of 40
// the cars stand 250, 290 and 330 ahead of the player.
void SpawnManager::SpawnTrafficRandomly(float startDistance, int quantity, int distanceBetween) {
    for (int i = 0; i < quantity; ++i) {
        SpawnableObjectClass it(PoolObjectType::TrafficVehicle, 0, 0, 0, 0, 0);
        SpawnObject(it, 1, 0, -1, {0, 0, startDistance + static_cast<float>(i * distanceBetween)});
    }
}

// ---- the physics step ----

void SpawnManager::FixedUpdate() {
    Walk(__opponents, [](SpawnedCar* c) { c->MyFixedUpdate(); });
    Walk(__bonuses, [](BonusActivity* b) { b->MyFixedUpdate(); });
    if (!player) FetchPlayer();
    if (!started) return;

    const float p = PlayerZ();
    const bool nitro = PlayerNitro();
    for (SpawnableObjectClass& e : objectsToSpawn) {
        // The entry's due position is left as it is during nitro, so an overdue entry comes up as
        // soon as nitro ends.
        if (e.avoidSpecialEvents && nitro) continue;
        if (e.newObjectDistance != -1 && p < e.newObjectDistance) continue;
        float r = e.endMinSpawnDistance;
        if (e.type == PoolObjectType::TrafficVehicle) r *= _nitroTrafficMultiplier;
        // An unscheduled entry only gets its first position in this pass. A nitro pickup that
        // falls due during nitro is dropped, yet its next position still moves on.
        if (e.newObjectDistance != -1 && !(nitro && e.type == PoolObjectType::BonusNitro))
            wantToSpawn.push_back(&e);
        // Takes off the 200 that placement adds: from 0 with a spacing of 1500 the gate is due at
        // 1300 and is placed from 1500. Other entries count on from their previous due position
        // rather than from the player, so a late step does not stretch the spacing.
        if (e.newObjectDistance == -1 && e.type == PoolObjectType::Checkpoint)
            e.newObjectDistance = p + r - 200;
        else
            e.newObjectDistance = e.newObjectDistance + r;
        if (e.type == PoolObjectType::Checkpoint) nextCheckpointPosition = e.newObjectDistance;
    }

    // The player must have moved more than 15 since the last chosen spawn.
    bool open = p - lastPositionSpawn > 15;
    if (open && lastOpponentSpawn) {
        engine::Rigidbody* lastBody = lastOpponentSpawn->GetComponent<engine::Rigidbody>();
        engine::Rigidbody* pb = PlayerBody();
        const float lz = lastBody ? lastBody->Position().z : lastOpponentSpawn->transform()->Position().z;
        const float pz = pb ? pb->Position().z : p;
        // New objects go in 200 ahead, so the last car must have dropped below 195 to leave room:
        // at 190 ahead the road is open, at 198 it is not.
        open = lz - pz < 195;
    }
    if (wantToSpawn.empty()) return;

    // The lowest priority number wins, and the earlier entry wins a tie; an ordinary entry with
    // 999 or more is not chosen.
    int best = 999, chosen = -1, checkpoint = -1;
    bool pinned = false;
    for (int i = 0; i < static_cast<int>(wantToSpawn.size()); ++i) {
        SpawnableObjectClass* e = wantToSpawn[static_cast<size_t>(i)];
        if (e->type == PoolObjectType::Checkpoint) {
            checkpoint = i;
        } else if (e->alwaysSpawn) {
            // An entry that must spawn shuts out ordinary ones from here on, and is carried to the
            // next step while the road is closed. If several are due, the last one in the list is
            // kept.
            if (open) {
                chosen = i;
                best = e->priority;
            } else {
                spawnDelayed = e;
            }
            pinned = true;
        } else if (open && e->priority < best && !pinned) {
            chosen = i;
            best = e->priority;
        }
    }
    if (chosen >= 0 && !spawnDelayed) {
        const SpawnableObjectClass& k = *wantToSpawn[static_cast<size_t>(chosen)];
        // Coins go in as five objects 5 apart, a row 20 long; other kinds go in singly.
        const bool row = k.type == PoolObjectType::BonusCoin;
        lastOpponentSpawn = SpawnObject(k, row ? 5 : 1, row ? 5.0f : 0.0f, -1, engine::Vec3::Zero());
        // Recorded even when SpawnObject gave up for want of a lane, so the next try also waits
        // for the player to move on.
        lastPositionSpawn = p;
    }
    // A gate skips both the distance tests and the priorities, so it can be placed in the same
    // step as another object.
    if (checkpoint >= 0)
        SpawnObject(*wantToSpawn[static_cast<size_t>(checkpoint)], 1, 0, -1, engine::Vec3::Zero());
    // Entries that lost are dropped, not queued: their due positions have already moved on. Only
    // the delayed one goes back in, and its pointer is cleared because a set one would block the
    // choice in the next step.
    wantToSpawn.clear();
    if (spawnDelayed) {
        wantToSpawn.push_back(spawnDelayed);
        spawnDelayed = nullptr;
    }
}

}  // namespace game
