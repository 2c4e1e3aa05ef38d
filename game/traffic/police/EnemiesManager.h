#pragma once
// Police of a race: decides once per race whether there are police and how many waves, then asks the
// spawner for a wave each time the player has driven far enough ("ActivatePolice" broadcast through
// the level): one car waiting ahead, or three from behind taking turns. Also runs the road block, a
// police car placed across three different lanes one after the other ("ActivateBlockRoad").
// Sits on the race controller's object beside the spawner.
#include <array>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/core/PoolTypes.h"
#include "game/traffic/police/PoliceActivity.h"

namespace game {

struct PlayerState;

class EnemiesManager : public engine::Behaviour {
    LS_DECLARE_MESSAGES(EnemiesManager)
public:
    enum class EnemyType { PoliceSingle = 0, PoliceTriple = 1, RoadBlock = 2 };

    // One authored police configuration.
    struct PoliceSpawnData {
        EnemyType id = EnemyType::PoliceSingle;
        float minSpawnDistance = 2200;
        float maxSpawnDistance = 4500;
        float percentage = 100;  // 0..100
    };

    // The wave asked of the spawner with "ActivatePolice".
    using EnemyData = game::EnemyData;

    // Authored (at least two configurations: the triple chance reads the second).
    std::vector<PoliceSpawnData> policeSpawnData = {{EnemyType::PoliceSingle, 2200, 4500, 100},
                                                    {EnemyType::PoliceTriple, 3000, 5000, 40}};
    float minRoadBlockCarDistance = 30;
    float maxRoadBlockCarDistance = 60;
    float spawnPolicePercentage = 100;
    // Waves come only while the race controller runs a race; the attract drive, which has none, turns
    // this off.
    bool onlyInRace = true;

    // Working state, readable for the race report and tests.
    float minPoliceSpawnDistance = 2200;
    float maxPoliceSpawnDistance = 4500;
    float nextPoliceDistance = -1;
    bool spawningActive = true;
    int policeConfigurationIndex = 1;
    int policeCount = -1;
    int policeAlreadyActive = 0;
    std::array<int, 5> roadBlockLanes = {0, 1, 2, 3, 4};
    int roadBlockLaneIndex = 0;
    float roadBlockLaneDistance = -1;
    float nextRoadWorkCarDistance = -1;
    bool forcePoliceSpawn = false;
    float initialPlayerDistance = 0;
    float policeMultiplier = 1;
    int wavesStarted = 0;  // waves asked for since the scene started

    bool isPoliceActive() const { return policeAlreadyActive > 0; }

    void SpawnEnemy(EnemyType type);
    void ComputeNextPoliceDistance(bool resetGame);
    void ForcePoliceSpawn();
    void ResetAllForceParameters();
    void ResetForRestart();

    // Messages.
    void OnStartGame();
    // The scene moved back (floating origin): the positions along z it remembers move with it.
    void OnWorldShift(engine::Vec3 delta);
    void RestartEnemiesManager(bool fromRace);
    void OnEndPoliceCar();
    void SaveDistancesForSpecialCar(float playerPosition);
    void RestoreDistancesForSpecialCar(float playerPosition);
    void OnReset();

    void Awake() override;
    void Update() override;

private:
    void ShuffleRoadBlockLanes();
    float Driven(const PlayerState& p) const;
    int RoadBlockLane(int index) const;
    engine::Ref<engine::GameObject> playerKin;
};

}  // namespace game
