#pragma once
// Where a traffic or police car may go when it steps aside, flees a road works lane or swerves: the
// lane rules on their own, with the world's lane count and the spawner's "is this lane open" answer
// passed in, so every target they return is a lane of the world (0 .. laneCount - 1) or "stay".
//
// The random draws of the rules are taken by the caller and passed in, which keeps the rules
// deterministic and lets them be checked lane by lane for every world size.
#include <functional>

namespace game::lanes {

// The answer for "no lane": the car keeps its lane.
inline constexpr int kStay = -1;

// Worlds have three to six lanes; a lane table of any other size is read as the nearest of those.
int ClampLaneCount(int laneCount);
inline int LastLane(int laneCount) {
    return ClampLaneCount(laneCount) - 1;
}
inline bool InRange(int lane, int laneCount) {
    return lane >= 0 && lane <= LastLane(laneCount);
}
int ClampLane(int lane, int laneCount);

// Open for traffic: the spawner's answer (road works, blocked lanes of the coast). Never asked for a
// lane outside the world.
using LaneOpen = std::function<bool(int lane)>;

// The horn: in the first lane the car moves one lane right; elsewhere it tries the side given by the
// draw n (0..99: n <= 50 left) and then the other one, and stays when neither is open.
int HornTarget(int current, int laneCount, int n, const LaneOpen& open);

// The headlight flash, with the player's lane: cars in the left half move to the far left (lane 1
// when the player is in lane 0), the others to the far right (the lane before the last when the
// player is in the last lane). kStay when that lane is closed or already the car's.
int FlashTarget(int current, int playerLane, int laneCount, const LaneOpen& open);

// The police asking for one lane of `step` (0: the draw n decides, n <= 50 left): that side when open,
// the other side when not; in the first lane always lane 1. kStay when neither side is open.
int PoliceStepTarget(int current, int step, int laneCount, int n, const LaneOpen& open);

// A planned lane change: which lanes may be the target. `rightFirst` comes from the car's draw; the
// first lane always looks right, the last lane always left; the other side is tried when the first
// gives nothing, except from an edge lane. A side is walked up to `walk(side)` lanes (1..4), taking
// each lane that is open and clear (`clear`: the car's look along that lane) and stopping at the
// first that is not.
int PlannedTarget(int current, int laneCount, bool rightFirst, const std::function<int(int side)>& walk,
                  const LaneOpen& open, const LaneOpen& clear);

// A forced change (road works) that found no free lane still moves: one lane to side `side`
// (-1 / +1), bouncing off the edges (the lane after the first, the lane before the last).
int ForcedFallback(int current, int side, int laneCount);

}  // namespace game::lanes
