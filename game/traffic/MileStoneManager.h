#pragma once
// Watches the milestones below its object: each frame it asks the level grid for the moving objects near
// each milestone and sends "OnCheckpointEnter" to one that crossed into the zone since the last update and
// "OnCheckpointExit" to one that crossed out. An object that went right through the zone within one
// update (a car at nitro speed) gets both, in that order.
#include <vector>

#include "engine/scene/Component.h"

namespace game {

class MileStone;
class LevelObject;

class MileStoneManager : public engine::Behaviour {
public:
    std::vector<engine::Ref<MileStone>> checkpoints;
    int enters = 0, exits = 0;

    void Awake() override;
    void Update() override;

    // Where a move from p to c (both in the zone's frame, the cylinder's axis removed) stands: whether
    // it starts inside, ends inside, and whether it passes through the zone on the way.
    struct Crossing {
        bool wasInside = false;
        bool isInside = false;
        bool passedThrough = false;
    };
    static Crossing Classify(const MileStone& m, engine::Vec3 p, engine::Vec3 c);

private:
    std::vector<LevelObject*> _found;
};

}  // namespace game
