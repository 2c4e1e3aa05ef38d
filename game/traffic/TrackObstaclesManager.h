#pragma once
// Schedules road works: in a world with road works, one lane after another is closed for a stretch of
// 100 to 180 units, with a special coin at its start, another one 14 units on, then a road blocker every
// 14 units. The spawner places the obstacles and keeps the lane closed to new traffic.
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/core/PoolTypes.h"

namespace game {

class SpawnManager;

class TrackObstaclesManager : public engine::Behaviour {
    LS_DECLARE_MESSAGES(TrackObstaclesManager)
public:
    // What "SpawnSingleObstacle" asks the spawner to place.
    struct SpawnObstacleData {
        PoolObjectType obstaclesType = PoolObjectType::RoadBlocker;
        int selectedLane = 0;
        float zOffset = 0;
    };

    // Authored.
    float roadBlocksMinDistance = 20, roadBlocksMaxDistance = 70;
    float roadBlocksMinLenght = 100, roadBlocksMaxLenght = 180;
    float roadWorksObstaclesFixedDistance = 14;

    // Working state.
    engine::Ref<SpawnManager> spawnManager;
    engine::Ref<engine::GameObject> playerKin;
    float nextRoadWorksDistance = 0;
    float nextObstacleDistance = -1;
    float roadWorksEndDistance = -1;
    int roadWorksLane = -1;
    int firstTwoSpecialCoinCounter = 0;
    int stretches = 0;  // road works started since the race began

    int RoadWorksLane() const { return roadWorksLane; }
    bool Running() const { return roadWorksEndDistance >= 0; }
    void StopRoadWorks();
    // A lane for road works inside the world's lanes (never one the world keeps closed).
    int DrawRoadWorksLane() const;

    void RaceStarted();
    // The scene moved back (floating origin): the road works' positions along z move with it.
    void OnWorldShift(engine::Vec3 delta);
    void Start() override;
    void Update() override;

private:
    void EndRoadWorks(float pz);
    void PlaceObstacle(float pz);
};

}  // namespace game
