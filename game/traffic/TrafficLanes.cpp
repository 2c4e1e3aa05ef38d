/*
 * Works out target lanes from plain values, holding no state of its own. Most rules pull the car's
 * lane into the world, derive a candidate and test it through OpenLane, ending in kStay when
 * nothing fits. Two cases skip that test: a car in lane 0 under the horn or police rule goes to
 * lane 1, and ForcedFallback moves regardless.
 */
#include "game/traffic/TrafficLanes.h"

#include <algorithm>

namespace game::lanes {

int ClampLaneCount(int laneCount) {
    return std::clamp(laneCount, 3, 6);
}

int ClampLane(int lane, int laneCount) {
    return std::clamp(lane, 0, LastLane(laneCount));
}

namespace {
bool OpenLane(int lane, int laneCount, const LaneOpen& open) {
    // The range test comes first, so the callback is not asked about a lane outside the world; an
    // empty callback counts every lane inside as open.
    return InRange(lane, laneCount) && (!open || open(lane));
}
}  // namespace

int HornTarget(int current, int laneCount, int n, const LaneOpen& open) {
    current = ClampLane(current, laneCount);
    if (current == 0) return 1;
    const int s = n <= 50 ? -1 : 1;
    if (OpenLane(current + s, laneCount, open)) return current + s;
    if (OpenLane(current - s, laneCount, open)) return current - s;
    return kStay;
}

int FlashTarget(int current, int playerLane, int laneCount, const LaneOpen& open) {
    current = ClampLane(current, laneCount);
    const int last = LastLane(laneCount);
    int target;
    // The half rounds down: with five lanes, 0 and 1 are the left half and lane 2 already goes
    // right.
    if (current < ClampLaneCount(laneCount) / 2)
        target = playerLane == 0 ? 1 : 0;
    else if (playerLane == last)
        target = last - 1;
    else
        target = last;
    if (target == current || !OpenLane(target, laneCount, open)) return kStay;
    return target;
}

int PoliceStepTarget(int current, int step, int laneCount, int n, const LaneOpen& open) {
    current = ClampLane(current, laneCount);
    if (current == 0) return 1;
    if (step == 0) step = n <= 50 ? -1 : 1;
    step = step < 0 ? -1 : 1;
    if (OpenLane(current + step, laneCount, open)) return current + step;
    if (OpenLane(current - step, laneCount, open)) return current - step;
    return kStay;
}

int PlannedTarget(int current, int laneCount, bool rightFirst, const std::function<int(int side)>& walk,
                  const LaneOpen& open, const LaneOpen& clear) {
    current = ClampLane(current, laneCount);
    const int last = LastLane(laneCount);
    if (current == 0) rightFirst = true;
    if (current == last) rightFirst = false;
    auto trySide = [&](int side) {
        int target = kStay;
        const int k = std::clamp(walk ? walk(side) : 1, 1, 4);
        // The walk ends at the first blocked lane, so a car cannot jump across one: from lane 1
        // with k = 3 and lane 3 closed, the target is 2.
        for (int j = 1; j <= k; ++j) {
            const int lane = current + side * j;
            if (!OpenLane(lane, laneCount, open) || (clear && !clear(lane))) break;
            target = lane;
        }
        return target;
    };
    const int first = rightFirst ? 1 : -1;
    int target = trySide(first);
    if (target == kStay && current != 0 && current != last) target = trySide(-first);
    return target;
}

int ForcedFallback(int current, int side, int laneCount) {
    current = ClampLane(current, laneCount);
    const int last = LastLane(laneCount);
    int target = current + (side < 0 ? -1 : 1);
    // With four lanes, lane 0 going left gives -1 and becomes 1; lane 3 going right gives 4 and
    // becomes 2.
    if (target < 0) target = 1;
    if (target > last) target = last - 1;
    return target;
}

}  // namespace game::lanes
