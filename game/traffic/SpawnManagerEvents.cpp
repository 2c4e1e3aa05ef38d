// The spawner's frame work and its answers to the race: the removal pass behind the player, the lane
// timers, clearing, traffic tuning, police placement, road blocks, road works and the tank's shot.
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "game/core/GameTags.h"
#include "game/core/TimeManager.h"
#include "game/core/messages/RoadMessages.h"
#include "game/track/GameCore.h"
#include "game/traffic/BonusActivity.h"
#include "game/traffic/ObjectsPool.h"
#include "game/traffic/PlayerView.h"
#include "game/traffic/SpawnManager.h"
#include "game/traffic/SpawnableObjectType.h"

namespace game {
namespace {

// For messages that an object may have no handler for; such an object simply doesn't react.
constexpr auto kOptional = engine::SendMessageOptions::DontRequireReceiver;

// Walks a registry head to tail; the step may take the element out of the registry.
template <typename T, typename F>
void Walk(const ListG<T>& list, F&& step) {
    for (T* it = list.Head(); it;) {
        // The link is read before the step runs, because an element that has left the registry no
        // longer leads onward. A step may unlink its own element but must leave the following one
        // in place.
        T* next = static_cast<ListNodeG<T>&>(*it).next.get();
        step(it);
        it = next;
    }
}

// Frame time of the master source, or the engine's own when there is no time manager or it has no
// source.
float MasterDelta() {
    TimeManager* tm = TimeManager::ExistingInstance();
    if (tm && tm->MasterSource()) return tm->MasterSource()->DeltaTime();
    return engine::Time::DeltaTime();
}

// An object without the tag yields Count, which stands for "no kind" and so matches none of the
// kind tests below.
PoolObjectType KindOf(engine::GameObject* o) {
    auto* tag = o->GetComponent<SpawnableObjectType>();
    return tag ? tag->type : PoolObjectType::Count;
}

engine::Vec3 BodyPosition(engine::GameObject* o) {
    if (auto* rb = o->GetComponent<engine::Rigidbody>()) return rb->Position();
    return o->transform()->Position();
}

// The upper bound is raised to lo when the two are crossed, so lo wins: Clamp(5, 10, 3) gives 10.
// std::clamp has undefined behaviour for such bounds.
float Clamp(float v, float lo, float hi) {
    return std::min(std::max(v, lo), std::max(lo, hi));
}

}  // namespace

// ---- each frame ----

void SpawnManager::Update() {
    const float dt = MasterDelta();
    updateTimer -= dt;
    if (updateTimer < 0) {
        // The timer is set afresh rather than topped up, so a long frame still runs one pass and
        // no backlog builds up. With frames of 0.004 s it goes 0.006, 0.002, -0.002 and the pass
        // runs on the third frame; from just over 0.01 s a frame it runs every time.
        updateTimer = 0.01f;
        RemovalPass();
    }
    // A slot counts down in seconds and stops once it is negative, the same state that OnStartGame
    // sets with -1.
    for (float& slot : freeLanes)
        if (slot >= 0) slot -= dt;
    // Pending road blocks wait on engine time, while the timers above follow the master source if
    // there is one.
    RunRoadBlocks(engine::Time::DeltaTime());
}

void SpawnManager::HandBack(engine::GameObject* obj, PoolObjectType type) {
    if (ObjectsPool* pool = ObjectsPool::ExistingInstance()) pool->NotifyDestroyingParent(obj, type);
}

// Looks at a slice of the placed objects on each call, so the cost per frame stays bounded however
// long the list grows. Entries whose object has gone are dropped; objects that the player has
// finished with go back to their pool.
void SpawnManager::RemovalPass() {
    const int count = static_cast<int>(opponents.size());
    if (count == 0) {
        carCounter = 0;
        return;
    }
    // One batch of at most carsEvaluatedPerFrame entries, resuming where the last one stopped; every
    // entry, the last one included, is looked at in turn.
    const int s = std::min(carCounter, count);
    // With 10 entries and a batch of 4 the passes cover 0-3, 4-7 and 8-9, then start over. A
    // setting of zero or less still checks one entry. If the list shrank from 8 to 5 while
    // carCounter stood at 8, s and e are both 5: this pass looks at nothing and the next begins at
    // 0.
    const int e = std::min(s + std::max(1, carsEvaluatedPerFrame), count);
    carCounter = e >= count ? 0 : e;
    ObjectsPool* pool = ObjectsPool::ExistingInstance();
    const float pz = PlayerZ();
    const bool nitro = PlayerNitro();
    const float driven = PlayerView::Distance(player.get());
    // The live size is tested as well as e, because e was worked out before the erasures in this
    // loop shortened the list.
    for (int i = s; i < e && i < static_cast<int>(opponents.size()); ++i) {
        engine::GameObject* o = opponents[static_cast<size_t>(i)].get();
        const PoolObjectType t = o ? KindOf(o) : PoolObjectType::Count;
        // Gone already: destroyed, or taken back by another way (a collected pickup, a wreck).
        if (!o || (pool && !pool->IsInUse(o, t) && pool->PoolSize(t) > 0)) {
            // Only the entry goes; there is nothing left to hand back. The PoolSize test above
            // keeps objects of a kind without a pool from being dropped merely for not counting as
            // in use.
            opponents.erase(opponents.begin() + i);
            continue;
        }
        auto* pol = o->GetComponent<SpawnedPolice>();
        auto* car = o->GetComponent<SpawnedCar>();
        const engine::Vec3 at = BodyPosition(o);
        // While the player's nitro burns, nitro pickups are cleared wherever they are, even ahead
        // of the car.
        const bool nitroGone = nitro && t == PoolObjectType::BonusNitro;
        bool behind = false, far = false, policeGone = false;
        if (!pol && t == PoolObjectType::TrafficVehicle) {
            // Traffic goes once it is more than 8 units behind: with the player at z 500, a car at
            // 491 is removed and one at 492 stays. Anything thrown higher than 10 units goes too.
            behind = (pz - at.z > 8) || (at.y > 10);
            // Applies to a car that has stayed ahead of the player so far (its smallest distance
            // is above zero), and only after the player has driven more than 200 units.
            far = car && car->MinDistanceFromFromPlayer() > 0 && driven > 200 &&
                  car->CurrentDistanceFromFromPlayer() >= 250;
        } else if (!pol) {
            behind = (pz - at.z > static_cast<float>(objectDistanceForRemoving)) || (at.y > 10);
        } else {
            // Police are not judged by distance. A wave entering from behind is placed 10 units or
            // more behind the player, so the 8-unit rule for traffic would take it away at once.
            policeGone = (at.y > 10) || pol->CanBeDestroyed();
        }
        if (!(nitroGone || behind || far || policeGone)) continue;
        // Sent before the car is handed back, so that it leaves its wave while it is still on the
        // road.
        if (policeGone) o->SendMessage(msg::DectivatePolice, {}, kOptional);
        // The clearing methods below keep this order too: the pool hears of the explosion first,
        // then gets the object, and only then does the entry leave the list.
        if (pool) pool->NotifyDestroyingExplosion(o);
        HandBack(o, t);
        opponents.erase(opponents.begin() + i);
        // The entry that moved into i waits for the next batch.
    }
}

// ---- clearing ----

void SpawnManager::DestroyAllObjects() {
    // Hands back every placed object whatever its kind, then empties the list in one go, so no
    // index shifts during the loop.
    ObjectsPool* pool = ObjectsPool::ExistingInstance();
    if (pool) pool->NotifyDestroyingExplosion(nullptr);
    for (size_t i = opponents.size(); i-- > 0;) {
        engine::GameObject* o = opponents[i].get();
        if (o) {
            if (pool) pool->NotifyDestroyingExplosion(o);
            HandBack(o, KindOf(o));
        }
    }
    opponents.clear();
    carCounter = 0;
}

// Clears the road around a revived player but leaves checkpoints, road blockers and bonuses
// standing. The loop runs from the end, so erasing an entry moves only those already visited.
void SpawnManager::PlayerIsResurrected() {
    lastPositionSpawn += 80;
    ObjectsPool* pool = ObjectsPool::ExistingInstance();
    if (pool) pool->NotifyDestroyingExplosion(nullptr);
    for (size_t i = opponents.size(); i-- > 0;) {
        engine::GameObject* o = opponents[i].get();
        if (!o) {
            opponents.erase(opponents.begin() + static_cast<long>(i));
            continue;
        }
        const PoolObjectType t = KindOf(o);
        if (t == PoolObjectType::Checkpoint || t == PoolObjectType::RoadBlocker || ObjectsPool::IsABonus(t))
            continue;
        // A police car taken off the road leaves its wave, so that the police spawner sends new ones.
        if (o->GetComponent<SpawnedPolice>()) o->SendMessage(msg::DectivatePolice, {}, kOptional);
        if (pool) pool->NotifyDestroyingExplosion(o);
        HandBack(o, t);
        opponents.erase(opponents.begin() + static_cast<long>(i));
    }
    // Indexes have shifted, so the removal pass starts again from the head of the list.
    carCounter = 0;
}

// ---- race messages ----

void SpawnManager::OnStartGame() {
    lastOpponentSpawn.reset();
    started = true;
    lastPositionSpawn = 80;
    // -1 marks a kind as not scheduled, so no due position from an earlier race carries over.
    for (auto& e : objectsToSpawn) e.newObjectDistance = -1;
    freeLanes.fill(-1);
    // Undoes the tightening that OnChangeVehicleSpawnData applied during play. The range check
    // covers the time before a traffic entry has been found.
    if (vehicleTrafficIndex >= 0 && vehicleTrafficIndex < static_cast<int>(objectsToSpawn.size()))
        objectsToSpawn[static_cast<size_t>(vehicleTrafficIndex)].SetDistances(backupTrafficValues);
    stats = Stats{};
}

void SpawnManager::RaceStarted() {
    // Must come first: it finds the traffic entry and saves its distances, and the block below
    // uses both.
    UpdateTrafficDataByPlayerLevel();
    lastOpponentSpawn.reset();
    lastPositionSpawn = 80;
    if (vehicleTrafficIndex >= 0 && vehicleTrafficIndex < static_cast<int>(objectsToSpawn.size())) {
        auto& e = objectsToSpawn[static_cast<size_t>(vehicleTrafficIndex)];
        e.SetDistances(backupTrafficValues);
        e.newObjectDistance = -1;
    }
}

void SpawnManager::OnGameover() {
    started = false;
    // Road blocks still waiting are dropped along with the placed objects; otherwise their cars
    // would appear after the race is over.
    for (auto& b : _pendingBlocks) b = PendingBlock{};
    DestroyAllObjects();
}

void SpawnManager::OnChangePlayerCar() {
    FetchPlayer();
}

void SpawnManager::ForceSpawn() {
    lastPositionSpawn = PlayerZ();
}

// Makes traffic denser by one step: each spacing shrinks by its delta down to a floor. The names
// run the other way round: the "max" fields hold the smallest distance allowed, the "min_" fields
// the starting one. From 100 with a delta of 30 and a floor of 50, successive calls give 70, then
// 50, then stay there.
void SpawnManager::OnChangeVehicleSpawnData() {
    if (vehicleTrafficIndex < 0 || vehicleTrafficIndex >= static_cast<int>(objectsToSpawn.size())) return;
    auto& e = objectsToSpawn[static_cast<size_t>(vehicleTrafficIndex)];
    e.startMinSpawnDistance =
        Clamp(e.startMinSpawnDistance - deltaStartMinSpawn, maxStartMinSpawn, min_startMinSpawn);
    e.startMaxSpawnDistance =
        Clamp(e.startMaxSpawnDistance - deltaStartMaxSpawn, maxStartMaxSpawn, min_startMaxSpawn);
    e.endMinSpawnDistance = Clamp(e.endMinSpawnDistance - deltaEndMinSpawn, maxEndMinSpawn, min_endMinSpawn);
    e.endMaxSpawnDistance = Clamp(e.endMaxSpawnDistance - deltaEndMaxSpawn, maxEndMaxSpawn, min_endMaxSpawn);
}

void SpawnManager::SaveDistancesForSpecialCar(float playerPosition) {
    initialPlayerDistance = playerPosition;
}

// Moves the due positions by the stretch driven since SaveDistancesForSpecialCar, which must have
// been called before. Saved at 1000 and restored at 1400, a kind due at 1100 is now due at 1500,
// still 100 units ahead of the player.
void SpawnManager::RestoreDistancesForSpecialCar(float playerPosition) {
    for (auto& e : objectsToSpawn)
        if (e.avoidSpecialEvents) e.newObjectDistance += playerPosition - initialPlayerDistance;
}

bool SpawnManager::IsABonus(PoolObjectType type) {
    return ObjectsPool::IsABonus(type);
}

float SpawnManager::GetBoosterData(PoolObjectType objType, int index) const {
    // The index follows the order of SetDistances (start-min, start-max, end-min, end-max); values
    // outside 0 to 3 use the nearest end.
    index = std::clamp(index, 0, 3);
    const auto i = static_cast<size_t>(index);
    switch (objType) {
        case PoolObjectType::BonusNitro:
            return nitroVal[i];
        case PoolObjectType::BonusShield:
            return shieldVal[i];
        case PoolObjectType::BonusMagnet:
            return magnetVal[i];
        // Coins and any kind not named above share the coin table.
        default:
            return coinVal[i];
    }
}

// Loads the limits and steps for OnChangeVehicleSpawnData and rewrites the spacing of checkpoints
// and bonuses. The traffic entry keeps its own spacing, which is recorded here as the starting
// point.
void SpawnManager::UpdateTrafficDataByPlayerLevel() {
    maxStartMinSpawn = limitVal[0];
    maxStartMaxSpawn = limitVal[1];
    maxEndMinSpawn = limitVal[2];
    maxEndMaxSpawn = limitVal[3];
    deltaStartMinSpawn = incrementVal[0];
    deltaStartMaxSpawn = incrementVal[1];
    deltaEndMinSpawn = incrementVal[2];
    deltaEndMaxSpawn = incrementVal[3];
    for (size_t i = 0; i < objectsToSpawn.size(); ++i) {
        auto& e = objectsToSpawn[i];
        if (e.type == PoolObjectType::Checkpoint) {
            // Four equal distances give checkpoints a fixed spacing.
            const float d = static_cast<float>(checkpointDistance);
            e.SetDistances({d, d, d, d});
        } else if (ObjectsPool::IsABonus(e.type)) {
            e.SetDistances({GetBoosterData(e.type, 0), GetBoosterData(e.type, 1), GetBoosterData(e.type, 2),
                            GetBoosterData(e.type, 3)});
        } else if (e.type == PoolObjectType::TrafficVehicle) {
            // If several entries are traffic, the last one in the list is the one that gets tuned.
            vehicleTrafficIndex = static_cast<int>(i);
            backupTrafficValues = e.Distances();
            // The spacing at this moment becomes the upper bound for later tightening, so this has
            // to run before any tightening starts.
            min_startMinSpawn = e.startMinSpawnDistance;
            min_startMaxSpawn = e.startMaxSpawnDistance;
            min_endMinSpawn = e.endMinSpawnDistance;
            min_endMaxSpawn = e.endMaxSpawnDistance;
        }
    }
}

// ---- police ----

void SpawnManager::ActivatePolice(EnemyData data) {
    ObjectsPool* pool = ObjectsPool::Instance();
    if (!pool) return;
    // Counts the request, even if no car of the wave finds a lane.
    ++stats.policeWaves;
    const engine::Vec3 pp = PlayerView::Position(player.get());
    for (int i = 0; i < data.quantity; ++i) {
        // Without a free lane this car is given up, but the loop goes on; later cars keep the
        // place and turn of their own index.
        const int lane = ChooseFreeLane(true);
        if (lane < 0) {
            ++stats.spawnsGivenUp;
            continue;
        }
        engine::GameObject* obj = pool->RequestObject(data.type);
        if (!obj) continue;
        if (auto* pol = obj->GetComponent<SpawnedPolice>()) {
            pol->SetEnterStyle(data.enterStyle);
            // Turns run backwards: a wave of three gets 2, 1, 0, so the car placed last holds turn
            // 0.
            pol->SetMyTurn(data.quantity - 1 - i);
        }
        const float fi = static_cast<float>(i);
        if (data.enterStyle == PoliceEnterStyle::FromFront) {
            // Cars from the front line up on the player's x at 200, 230, 260 units ahead.
            obj->transform()->SetPositionAndRotation({pp.x, 0, pp.z + 200 + 30 * fi},
                                                     engine::Quat::Identity());
        } else {
            // Cars from behind start 10, 50, 90 units back, and each also receives its index in
            // the wave.
            obj->transform()->SetPositionAndRotation({0, 0, pp.z - 10 - 40 * fi}, engine::Quat::Identity());
            obj->SendMessage(msg::InitializeDistance, i, kOptional);
        }
        // Written at each placement, since KindOf reads it when the object is removed and the
        // right pool depends on it.
        obj->GetOrAddComponent<SpawnableObjectType>()->type = data.type;
        if (auto* car = obj->GetComponent<SpawnedCar>()) {
            // The lane is set before OnReset goes out, so the handlers of the reset already find
            // the new lane.
            car->SetCurrentLane(lane);
            obj->SendMessage(msg::OnReset, {}, kOptional);
        }
        obj->SendMessage(msg::Initialize, true, kOptional);
        Append(obj);
        ++stats.policeSpawned;
    }
}

// Wakes the cars whose turn is next to the given one on either side: for turn 1, those with turns
// 0 and 2 if they are still active. Interceptors fail the kind test and are passed over.
void SpawnManager::ActivateNextPoliceCar(int lastPoliceIndex) {
    for (const auto& ref : opponents) {
        engine::GameObject* o = ref.get();
        if (!o || !o->ActiveInHierarchy() || !o->CompareTag(tags::Police)) continue;
        if (KindOf(o) != PoolObjectType::Police) continue;
        auto* pol = o->GetComponent<SpawnedPolice>();
        if (pol && std::abs(pol->MyTurn() - lastPoliceIndex) == 1)
            o->SendMessage(msg::ActivatePolice, {}, kOptional);
    }
}

void SpawnManager::ActivateBlockRoad(int lane) {
    if (lane < 0 || lane >= LaneCount()) {
        engine::Log::Warningf("SpawnManager: a road block asked for lane ", lane, ", outside the world's ",
                              LaneCount(), " lanes; no road block");
        return;
    }
    // The lane is held for 6 seconds while the car comes after 4, so the hold outlasts the wait.
    freeLanes[static_cast<size_t>(lane)] = 6;
    for (auto& b : _pendingBlocks)
        if (b.lane < 0) {
            // A negative lane marks a free slot, which is why the lane is checked before it is
            // stored.
            b.lane = lane;
            b.timer = 4;
            return;
        }
    PlaceRoadBlockCar(lane);  // more road blocks at once than a race ever asks for: no wait
}

void SpawnManager::RunRoadBlocks(float dt) {
    for (auto& b : _pendingBlocks) {
        if (b.lane < 0) continue;
        b.timer -= dt;
        if (b.timer > 0) continue;
        const int lane = b.lane;
        // The slot is freed before the car is placed, so it is ready for another request.
        b = PendingBlock{};
        PlaceRoadBlockCar(lane);
    }
}

void SpawnManager::PlaceRoadBlockCar(int lane) {
    ObjectsPool* pool = ObjectsPool::Instance();
    engine::GameObject* obj = pool ? pool->RequestObject(PoolObjectType::PoliceInterceptor) : nullptr;
    if (!obj) return;
    // Lanes 0 to 2 use the first angle, higher lanes the second.
    const float angle = lane < 3 ? 120.0f : 220.0f;  // the car stands across the road
    obj->transform()->SetPositionAndRotation({LaneX(lane), 0, PlayerZ() + 200},
                                             engine::Quat::Euler(0, angle, 0));
    obj->GetOrAddComponent<SpawnableObjectType>()->type = PoolObjectType::PoliceInterceptor;
    Append(obj);
    ++stats.roadBlockCars;
    // Traffic already driving in this lane is told to leave it, or it would run into the car.
    AvoidLaneForRoadWork(lane);
}

// Also called by TrackObstaclesManager when a stretch of road works opens. Police and traffic in
// other lanes are not told.
void SpawnManager::AvoidLaneForRoadWork(int lane) {
    Walk(__opponents, [&](SpawnedCar* car) {
        engine::GameObject* o = car->gameObject();
        if (o->CompareTag(tags::Traffic) && KindOf(o) == PoolObjectType::TrafficVehicle &&
            car->CurrentLane() == lane)
            o->SendMessage(msg::ChangeLaneForRoadWorks, {}, kOptional);
    });
}

void SpawnManager::OnPauseChangeLaneUpdate() {
    Walk(__opponents, [](SpawnedCar* car) {
        if (car->gameObject()->CompareTag(tags::Traffic))
            car->gameObject()->SendMessage(msg::OnPauseChangeLaneUpdate, {}, kOptional);
    });
}

// ---- road works ----

void SpawnManager::SpawnSingleObstacle(TrackObstaclesManager::SpawnObstacleData data) {
    ObjectsPool* pool = ObjectsPool::Instance();
    engine::GameObject* obj = pool ? pool->RequestObject(data.obstaclesType) : nullptr;
    if (!obj) return;
    // The inner max keeps the bounds valid when the world reports no lanes; a lane of -1 becomes
    // 0.
    const int lane = std::clamp(data.selectedLane, 0, std::max(0, LaneCount() - 1));
    float angle = 180;
    // A blocker stands at a random angle between 150 and 210 degrees; other obstacles face exactly
    // 180.
    if (data.obstaclesType == PoolObjectType::RoadBlocker) angle += engine::Random::Range(-30.0f, 30.0f);
    obj->transform()->SetPositionAndRotation({LaneX(lane), 0, PlayerZ() + 200 + data.zOffset},
                                             engine::Quat::Euler(0, angle, 0));
    // Holds the lane for 2 seconds so the obstacle has some room.
    freeLanes[static_cast<size_t>(lane)] = 2;
    obj->GetOrAddComponent<SpawnableObjectType>()->type = data.obstaclesType;
    if (data.obstaclesType == PoolObjectType::BonusCoinSpecial)
        if (auto* bonus = obj->GetComponent<BonusActivity>()) {
            bonus->ResetBonus(lane);
            bonus->SetIsInRoadWorks(true);
        }
    Append(obj);
    ++stats.obstaclesSpawned;
}

// ---- the tank ----

bool SpawnManager::ShotNearestTrafficVehicle(engine::Transform* rayTrans, engine::Vec3& pos,
                                             float maxShotDistance) {
    // Cleared on every path, so the caller gets zero here even on a hit; the return value alone
    // tells whether something was hit.
    pos = engine::Vec3::Zero();
    if (!engine::Alive(rayTrans)) return false;
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(rayTrans->Position(), rayTrans->Forward(), maxShotDistance,
                                  engine::Physics::DefaultRaycastLayers, hit) ||
        !hit.collider)
        return false;
    engine::GameObject* o = hit.collider->gameObject();
    // Only the first collider on the line counts, so an object in between shields the car behind
    // it.
    if (!o->CompareTag(tags::Traffic) && !o->CompareTag(tags::Police)) return false;
    // The car itself hears it (the collider may sit on one of its parts).
    SpawnedCar* car = o->GetComponentInParent<SpawnedCar>();
    (car ? car->gameObject() : o)->SendMessage(msg::OnOpponentDestroyed);
    return true;
}

}  // namespace game
