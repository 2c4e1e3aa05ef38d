#pragma once
// Records shared by the configuration, the block generator and the stage controller.
#include <vector>

#include "engine/scene/Prefab.h"

namespace game {

// The ambients (block sets): four per world.
enum class TrackID {
    WORLD1_A = 0,
    WORLD1_B = 1,
    WORLD1_C = 2,
    WORLD1_D = 3,
    WORLD2_A = 4,
    WORLD2_B = 5,
    WORLD2_C = 6,
    WORLD2_D = 7,
    WORLD3_A = 8,
    WORLD3_B = 9,
    WORLD3_C = 10,
    WORLD3_D = 11,
};

// One ambient's block set (the generator's EndlessTrack::TrackData). Blocks are prefabs of blocks;
// an empty slot is a null pointer.
struct EndlessTrackData {
    TrackID trackStartID = TrackID::WORLD1_A;
    engine::PrefabPtr startBlock;
    engine::PrefabPtr endBlock;
    std::vector<engine::PrefabPtr> blocks;
};

// One stage of a run.
struct StageConfiguration {
    std::vector<TrackID> ambientIdList;
    float minDurationInMeters = 700;
    float maxDurationInMeters = 750;
    float minSingleAmbientDurationInMeters = -1;
    float maxSingleAmbientDurationInMeters = -1;
};

}  // namespace game
