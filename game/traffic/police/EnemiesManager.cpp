#include "game/traffic/police/EnemiesManager.h"

#include <algorithm>
#include <chrono>
#include <random>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/WorldOrigin.h"
#include "game/core/messages/RaceMessages.h"
#include "game/core/messages/RoadMessages.h"
#include "game/core/messages/TrackMessages.h"
#include "game/track/LevelRoot.h"
#include "game/track/RaceHub.h"
#include "game/traffic/OpponentDynamics.h"
#include "game/traffic/RoadLinks.h"
#include "game/traffic/TrafficLanes.h"

namespace game {

LS_DEFINE_MESSAGES(EnemiesManager, engine::Behaviour) {
    t.On(msg::OnStartGame, &EnemiesManager::OnStartGame);
    t.On(msg::OnWorldShift, &EnemiesManager::OnWorldShift);
    t.On(msg::RestartEnemiesManager, &EnemiesManager::RestartEnemiesManager);
    t.On(msg::OnEndPoliceCar, &EnemiesManager::OnEndPoliceCar);
    t.On(msg::SaveDistancesForSpecialCar, &EnemiesManager::SaveDistancesForSpecialCar);
    t.On(msg::RestoreDistancesForSpecialCar, &EnemiesManager::RestoreDistancesForSpecialCar);
    t.On(msg::OnReset, &EnemiesManager::OnReset);
}

namespace {
void Broadcast(engine::MessageId name, const engine::MessageArg& arg) {
    if (LevelRoot* root = LevelRoot::ExistingInstance())
        engine::BroadcastMessage(root->gameObject(), name, arg,
                                 engine::SendMessageOptions::DontRequireReceiver);
}
}  // namespace

void EnemiesManager::Awake() {
    // The triple chance reads the second configuration: a list of fewer is completed with the
    // game's own values rather than read past its end.
    static const PoliceSpawnData kDefaults[2] = {{EnemyType::PoliceSingle, 2200, 4500, 100},
                                                 {EnemyType::PoliceTriple, 3000, 5000, 40}};
    if (policeSpawnData.size() < 2) {
        engine::Log::Warningf("EnemiesManager: policeSpawnData has ", policeSpawnData.size(),
                              " entries, needs 2; the missing ones take the default waves");
        for (size_t i = policeSpawnData.size(); i < 2; ++i) policeSpawnData.push_back(kDefaults[i]);
    }
}

void EnemiesManager::OnStartGame() {
    spawningActive = false;
    nextPoliceDistance = -1;
    const int n = engine::Random::Range(0, 100000);
    if (spawnPolicePercentage > static_cast<float>(n % 100)) {
        policeConfigurationIndex =
            engine::Random::Range(0, 100000) % static_cast<int>(policeSpawnData.size()) + 1;
        policeCount = engine::Random::Range(0, 100000) % 2 + 1;
        spawningActive = true;
        ComputeNextPoliceDistance(true);
    }
    policeAlreadyActive = 0;
    roadBlockLaneDistance = -1;
}

void EnemiesManager::ComputeNextPoliceDistance(bool resetGame) {
    const int count = static_cast<int>(policeSpawnData.size());
    if (count == 0) return;
    policeConfigurationIndex = std::clamp(policeConfigurationIndex, 1, count);
    const PoliceSpawnData& c = policeSpawnData[static_cast<size_t>(policeConfigurationIndex - 1)];
    minPoliceSpawnDistance = c.minSpawnDistance * policeMultiplier;
    maxPoliceSpawnDistance = c.maxSpawnDistance * policeMultiplier;
    policeCount -= 1;
    const float from = resetGame ? 0.0f : Driven(road::ReadPlayer(playerKin.get()));
    nextPoliceDistance = from + engine::Random::Range(minPoliceSpawnDistance, maxPoliceSpawnDistance);
}

float EnemiesManager::Driven(const PlayerState& p) const {
    // The car counts its distance only during a race; the attract drive goes by the road's z, from
    // where the road began (the scene may have moved back since).
    return onlyInRace ? p.distance : static_cast<float>(p.position.z + engine::WorldOrigin::OffsetZ());
}

void EnemiesManager::OnWorldShift(engine::Vec3 delta) {
    if (roadBlockLaneDistance >= 0) roadBlockLaneDistance -= delta.z;
    initialPlayerDistance -= delta.z;
}

void EnemiesManager::RestartEnemiesManager(bool) {
    if (Enabled()) spawningActive = true;
}

void EnemiesManager::OnEndPoliceCar() {
    policeAlreadyActive = std::max(0, policeAlreadyActive - 1);
}

void EnemiesManager::SaveDistancesForSpecialCar(float playerPosition) {
    initialPlayerDistance = playerPosition;
}

void EnemiesManager::RestoreDistancesForSpecialCar(float playerPosition) {
    if (nextPoliceDistance > 0) nextPoliceDistance += playerPosition - initialPlayerDistance;
}

void EnemiesManager::OnReset() {
    ResetForRestart();
}
void EnemiesManager::ResetForRestart() {
    StopAllCoroutines();
}

void EnemiesManager::ForcePoliceSpawn() {
    policeMultiplier = 0.7f;
    forcePoliceSpawn = true;
    policeConfigurationIndex = std::min(2, static_cast<int>(policeSpawnData.size()));
    policeCount = 3;
    spawningActive = true;
    ComputeNextPoliceDistance(false);
}

void EnemiesManager::ResetAllForceParameters() {
    forcePoliceSpawn = false;
    policeMultiplier = 1;
}

void EnemiesManager::ShuffleRoadBlockLanes() {
    // A generator of its own, seeded from the clock, gives each lane a random byte; lanes sort by it.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count();
    std::minstd_rand gen(static_cast<unsigned>(ms));
    std::array<std::pair<int, int>, 5> keyed{};
    for (size_t i = 0; i < roadBlockLanes.size(); ++i)
        keyed[i] = {static_cast<int>(gen() & 0xff), roadBlockLanes[i]};
    std::stable_sort(keyed.begin(), keyed.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < roadBlockLanes.size(); ++i) roadBlockLanes[i] = keyed[i].second;
}

int EnemiesManager::RoadBlockLane(int index) const {
    // The five lane slots are shuffled; a world with fewer lanes takes the slots that it has, in the
    // shuffled order, so the three cars still stand in three different lanes of the road.
    const int count = OpponentDynamics::LaneCount();
    int seen = 0;
    for (int lane : roadBlockLanes) {
        if (!lanes::InRange(lane, count)) continue;
        if (seen == index) return lane;
        ++seen;
    }
    return lanes::ClampLane(roadBlockLanes[static_cast<size_t>(std::clamp(index, 0, 4))], count);
}

void EnemiesManager::SpawnEnemy(EnemyType type) {
    if (policeAlreadyActive > 0) return;
    EnemyData data;
    switch (type) {
        case EnemyType::PoliceSingle:
            policeAlreadyActive = 1;
            data = {PoolObjectType::Police, PoliceActivity::EnterStyle::FromFront, 1};
            ++wavesStarted;
            Broadcast(msg::ActivatePolice, engine::MessageArg::Of(data));
            break;
        case EnemyType::PoliceTriple:
            policeAlreadyActive = 3;
            data = {PoolObjectType::Police, PoliceActivity::EnterStyle::FromBehind, 3};
            ++wavesStarted;
            Broadcast(msg::ActivatePolice, engine::MessageArg::Of(data));
            break;
        case EnemyType::RoadBlock:
            ShuffleRoadBlockLanes();
            roadBlockLaneIndex = 0;
            nextRoadWorkCarDistance = engine::Random::Range(minRoadBlockCarDistance, maxRoadBlockCarDistance);
            roadBlockLaneDistance = road::ReadPlayer(playerKin.get()).position.z;
            Broadcast(msg::ActivateBlockRoad, RoadBlockLane(0));
            break;
    }
}

void EnemiesManager::Update() {
    // A wave is over once none of its cars is on the road, also when the spawner could place fewer
    // cars than were asked for (every lane closed for a moment).
    if (policeAlreadyActive > PoliceActivity::CarsInWaves())
        policeAlreadyActive = PoliceActivity::CarsInWaves();
    if (onlyInRace && !RaceHub::Get().Gameplaystarted()) return;
    if (!playerKin) playerKin = road::FindPlayer();
    const PlayerState p = road::ReadPlayer(playerKin.get());
    if (!p.object) return;
    const bool alive = !p.isStopping && !p.isDead;

    if (spawningActive && nextPoliceDistance > 0 && Driven(p) > nextPoliceDistance && alive) {
        // policeCount counts the waves still to come after the one being scheduled: the gap of the
        // race's first wave was drawn (and counted) when the race began.
        if (policeCount < 0) {
            nextPoliceDistance = -1;
        } else {
            ComputeNextPoliceDistance(false);
            const int n = engine::Random::Range(0, 10000000);
            const bool triple =
                policeSpawnData[1].percentage > static_cast<float>(n % 100) || forcePoliceSpawn;
            SpawnEnemy(triple ? EnemyType::PoliceTriple : EnemyType::PoliceSingle);
        }
    }

    if (roadBlockLaneDistance >= 0 && p.position.z - roadBlockLaneDistance > nextRoadWorkCarDistance) {
        roadBlockLaneIndex += 1;
        if (roadBlockLaneIndex > 2) {
            roadBlockLaneDistance = -1;
        } else {
            nextRoadWorkCarDistance = engine::Random::Range(minRoadBlockCarDistance, maxRoadBlockCarDistance);
            roadBlockLaneDistance = p.position.z;
            Broadcast(msg::ActivateBlockRoad, RoadBlockLane(roadBlockLaneIndex));
        }
    }
}

}  // namespace game
