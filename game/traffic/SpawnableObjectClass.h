#pragma once
// One kind of object that the spawner places along the road, with its spacing, its priority among
// kinds due at the same moment and where it is next due.
#include <array>

#include "game/core/PoolTypes.h"

namespace game {

struct SpawnableObjectClass {
    // Spacing distances (world units), in the order start-min, start-max, end-min, end-max; end-min is
    // the one that sets the gap between two placements of the kind.
    float startMinSpawnDistance = 0;
    float startMaxSpawnDistance = 0;
    float endMinSpawnDistance = 0;
    float endMaxSpawnDistance = 0;
    int priority = 0;  // the lower value wins among kinds due at once
    PoolObjectType type = PoolObjectType::Count;
    bool alwaysSpawn = false;         // beats priority; held back instead of dropped while spacing forbids
    bool avoidSpecialEvents = false;  // not scheduled while the player's nitro burns
    float newObjectDistance = -1;     // position at which the kind is next due; -1 = not scheduled

    SpawnableObjectClass() = default;
    SpawnableObjectClass(PoolObjectType t, int prio, float startMin, float startMax, float endMin,
                         float endMax)
        : startMinSpawnDistance(startMin),
          startMaxSpawnDistance(startMax),
          endMinSpawnDistance(endMin),
          endMaxSpawnDistance(endMax),
          priority(prio),
          type(t) {}

    float NextSpawnObjectDistance() const { return newObjectDistance; }
    void SetNextSpawnObjectDistance(float d) { newObjectDistance = d; }
    void Reset() { newObjectDistance = -1; }

    std::array<float, 4> Distances() const {
        return {startMinSpawnDistance, startMaxSpawnDistance, endMinSpawnDistance, endMaxSpawnDistance};
    }
    void SetDistances(const std::array<float, 4>& d) {
        startMinSpawnDistance = d[0];
        startMaxSpawnDistance = d[1];
        endMinSpawnDistance = d[2];
        endMaxSpawnDistance = d[3];
    }
};

}  // namespace game
