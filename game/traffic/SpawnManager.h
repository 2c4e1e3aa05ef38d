#pragma once
// Decides what is put on the road ahead of the player and when: traffic, rows of coins, power-ups,
// checkpoint gates, police cars, the cars of a road block and the obstacles of road works. It removes
// what the player has left behind, keeps lanes clear for a while after something was placed in them,
// and drives the physics step of every live traffic car and pickup. Everything it places comes from
// the pools and goes back to them.
//
// Sits on the race controller's object under the level root, beside TrackObstaclesManager (road works)
// and the police spawner, so that the race's broadcasts reach it.
#include <array>
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/core/ListG.h"
#include "game/core/PoolTypes.h"
#include "game/traffic/SpawnableObjectClass.h"
#include "game/traffic/SpawnedCar.h"
#include "game/traffic/SpawnedPolice.h"
#include "game/traffic/TrackObstaclesManager.h"

namespace engine {
class Rigidbody;
}

namespace game {

class BonusActivity;

class SpawnManager : public engine::Behaviour {
    LS_DECLARE_MESSAGES(SpawnManager)
public:
    static constexpr int kLaneSlots = 6;  // the widest world has six lanes
    // How many times a lane is drawn before a spawn is given up because every lane is closed just now.
    static constexpr int kLaneDraws = 24;

    // Authored.
    int checkpointDistance = 1500;
    int objectDistanceForRemoving = 30;
    std::vector<SpawnableObjectClass> objectsToSpawn;
    std::array<float, 4> incrementVal{3, 5, 3, 5};
    std::array<float, 4> limitVal{50, 100, 50, 100};
    std::array<float, 4> nitroVal{400, 1100, 400, 1100};
    std::array<float, 4> coinVal{150, 180, 180, 200};
    std::array<float, 4> magnetVal{1400, 1400, 1900, 2500};
    std::array<float, 4> shieldVal{1600, 1600, 2600, 3500};
    int carsEvaluatedPerFrame = 4;

    // Working state.
    engine::Ref<engine::GameObject> player;  // the object tagged "Player"
    engine::Ref<TrackObstaclesManager> trackObstaclesManager;
    std::vector<engine::Ref<engine::GameObject>> opponents;  // every live object placed by the spawner
    std::vector<SpawnableObjectClass*> wantToSpawn;
    SpawnableObjectClass* spawnDelayed = nullptr;
    std::array<float, kLaneSlots> freeLanes{-1, -1, -1, -1, -1, -1};
    bool started = false;
    float lastPositionSpawn = 0;
    engine::Ref<SpawnedCar> lastOpponentSpawn;
    float nextCheckpointPosition = -1;
    float _nitroTrafficMultiplier = 1;
    int vehicleTrafficIndex = -1;
    std::array<float, 4> backupTrafficValues{};
    float maxStartMinSpawn = 50, maxStartMaxSpawn = 100, maxEndMinSpawn = 50, maxEndMaxSpawn = 100;
    float deltaStartMinSpawn = 3, deltaStartMaxSpawn = 5, deltaEndMinSpawn = 3, deltaEndMaxSpawn = 5;
    float min_startMinSpawn = 0, min_startMaxSpawn = 0, min_endMinSpawn = 0, min_endMaxSpawn = 0;
    ListG<SpawnedCar> __opponents;   // enabled traffic and police cars (they add and remove themselves)
    ListG<BonusActivity> __bonuses;  // enabled pickups
    float updateTimer = 0.1f;
    int carCounter = 0;
    float initialPlayerDistance = 0;

    // The spawner of the running race (the one on the race controller's object), or null.
    static SpawnManager* Current();

    const std::vector<engine::Ref<engine::GameObject>>& ActiveOpponents() const { return opponents; }
    float NextCheckpointPosition() const { return nextCheckpointPosition; }
    float NitroTrafficMultiplier() const { return _nitroTrafficMultiplier; }
    void SetNitroTrafficMultiplier(float m) { _nitroTrafficMultiplier = m; }

    // The first traffic of a race: `quantity` cars, the i-th startDistance + i * distanceBetween further
    // ahead than a normal placement (200 ahead of the player).
    void SpawnTrafficRandomly(float startDistance, int quantity, int distanceBetween);
    // Places `quantity` objects of the entry's kind, `distanceBetween` apart, in one lane (forceLane, or a
    // free one when negative). Returns the car of the last one placed, or null (also when no lane is free
    // just now: the spawn is given up).
    SpawnedCar* SpawnObject(const SpawnableObjectClass& currObj, int quantity, float distanceBetween,
                            int forceLane, engine::Vec3 positionOffset);
    // A lane open for new objects (police: never the player's lane), or -1 when none is open just now.
    int ChooseFreeLane(bool isPolice);
    // False for the road-works lane, for a lane the world closes, and for a lane outside the world's.
    bool LaneIsFree(int index) const;
    // Casts the tank's shot along rayTrans's forward; destroys the traffic or police car it hits.
    // `pos` is set to zero in every case.
    bool ShotNearestTrafficVehicle(engine::Transform* rayTrans, engine::Vec3& pos, float maxShotDistance);
    // Wakes the police car whose turn follows `lastPoliceIndex`.
    void ActivateNextPoliceCar(int lastPoliceIndex);
    void AvoidLaneForRoadWork(int lane);
    void DestroyAllObjects();
    void ForceSpawn();
    float GetBoosterData(PoolObjectType objType, int index) const;
    static bool IsABonus(PoolObjectType type);
    void UpdateTrafficDataByPlayerLevel();

    // The world's lane count (3..5 usable here) and the lane centre's x.
    static int LaneCount();
    static float LaneX(int lane);

    // Counters for the run report.
    struct Stats {
        int trafficSpawned = 0;
        int coinsSpawned = 0;
        int pickupsSpawned = 0;
        int policeSpawned = 0;
        int policeWaves = 0;    // "ActivatePolice" requests
        int roadBlockCars = 0;  // cars placed across the road by road blocks
        int obstaclesSpawned = 0;
        int checkpointsSpawned = 0;
        int spawnsGivenUp = 0;
    };
    Stats stats;

    // Messages.
    void OnStartGame();
    // The scene moved back (floating origin): the positions along z it has scheduled move with it.
    void OnWorldShift(engine::Vec3 delta);
    void RaceStarted();
    void OnGameover();
    void PlayerIsResurrected();
    void OnChangePlayerCar();
    void OnChangeVehicleSpawnData();
    void SaveDistancesForSpecialCar(float playerPosition);
    void RestoreDistancesForSpecialCar(float playerPosition);
    void ActivatePolice(EnemyData data);
    void ActivateBlockRoad(int lane);
    void OnActivateNextPoliceCar(int lastPoliceIndex) { ActivateNextPoliceCar(lastPoliceIndex); }
    void OnAvoidLaneForRoadWork(int lane) { AvoidLaneForRoadWork(lane); }
    void SpawnSingleObstacle(TrackObstaclesManager::SpawnObstacleData data);
    void OnPauseChangeLaneUpdate();

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Rigidbody* PlayerBody();
    float PlayerZ();
    bool PlayerNitro() const;
    int PlayerLane();
    void FetchPlayer();
    void RemovalPass();
    void Append(engine::GameObject* obj);
    void HandBack(engine::GameObject* obj, PoolObjectType type);
    void RunRoadBlocks(float dt);
    void PlaceRoadBlockCar(int lane);

    // Road blocks waiting for their car (lane, seconds left); the wait stops with the object.
    struct PendingBlock {
        int lane = -1;
        float timer = -1;
    };
    std::array<PendingBlock, 8> _pendingBlocks{};
    engine::Ref<engine::Rigidbody> _playerBody;
};

}  // namespace game
