#include "game/traffic/TrafficLanes.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace game::lanes;

const LaneOpen kAllOpen = [](int) { return true; };

// Every rule, from every lane of every world size, with every draw, open and closed neighbours: the
// answer is a lane of the world or "stay", and the rules never ask about a lane outside the world.
TEST(TrafficLanes, EveryTargetIsALaneOfTheWorld) {
    for (int count : {3, 4, 5, 6}) {
        for (int closed = -1; closed < count; ++closed) {
            std::set<int> asked;
            const LaneOpen open = [&](int lane) {
                asked.insert(lane);
                return lane != closed;
            };
            auto check = [&](int target, const char* rule, int lane) {
                if (target == kStay) return;
                EXPECT_TRUE(InRange(target, count)) << rule << " from lane " << lane << " of " << count;
            };
            for (int lane = 0; lane < count; ++lane) {
                for (int n : {0, 50, 51, 99}) {
                    check(HornTarget(lane, count, n, open), "horn", lane);
                    for (int step : {-1, 0, 1})
                        check(PoliceStepTarget(lane, step, count, n, open), "police", lane);
                }
                for (int player = 0; player < 2 * count; ++player)
                    check(FlashTarget(lane, player, count, open), "flash", lane);
                for (bool right : {false, true})
                    for (int k = 1; k <= 4; ++k)
                        check(PlannedTarget(
                                  lane, count, right, [k](int) { return k; }, open, kAllOpen),
                              "planned", lane);
                for (int side : {-1, 1}) check(ForcedFallback(lane, side, count), "forced", lane);
            }
            for (int lane : asked)
                EXPECT_TRUE(InRange(lane, count)) << "asked about lane " << lane << " of " << count;
        }
    }
}

TEST(TrafficLanes, HornStepsAsideToAnOpenNeighbour) {
    struct Case {
        int lane, count, n, closed, expected;
    };
    const Case cases[] = {
        {0, 5, 0, -1, 1},   // the first lane always moves right
        {2, 5, 10, -1, 1},  // a low draw tries left
        {2, 5, 90, -1, 3},  // a high draw tries right
        {2, 5, 10, 1, 3},   // left closed: right
        {4, 5, 90, -1, 3},  // the last lane cannot go right: left instead
        {3, 4, 90, -1, 2},  // the last lane of four
        {2, 3, 60, -1, 1},  // the last lane of three
        {1, 3, 10, 0, 2},   // left closed
    };
    for (const Case& c : cases) {
        const LaneOpen open = [&](int l) { return l != c.closed; };
        EXPECT_EQ(HornTarget(c.lane, c.count, c.n, open), c.expected)
            << "lane " << c.lane << " of " << c.count;
    }
    // Both neighbours closed: the car stays.
    EXPECT_EQ(HornTarget(2, 5, 10, [](int l) { return l == 2; }), kStay);
}

TEST(TrafficLanes, FlashSendsCarsToTheFarSideOfTheirHalf) {
    struct Case {
        int lane, player, count, expected;
    };
    const Case cases[] = {
        {1, 2, 5, 0},                    // left half: far left
        {1, 0, 5, kStay},                // player in lane 0: lane 1, where the car already is
        {0, 0, 5, 1},                    // ... which moves a car out of lane 0
        {3, 2, 5, 4},                    // right half: far right
        {3, 4, 5, kStay},                // player in the last lane: the lane before it, the car's own
        {4, 4, 5, 3},     {2, 1, 4, 3},  // four lanes: the right half starts at lane 2, the last lane is 3
        {2, 3, 4, kStay}, {1, 1, 3, 2},  // three lanes: lane 1 is in the right half
    };
    for (const Case& c : cases)
        EXPECT_EQ(FlashTarget(c.lane, c.player, c.count, kAllOpen), c.expected)
            << "lane " << c.lane << " player " << c.player << " of " << c.count;
    EXPECT_EQ(FlashTarget(3, 2, 5, [](int l) { return l != 4; }), kStay);
}

TEST(TrafficLanes, PlannedChangeWalksOpenClearLanesAndFallsBackOnlyAwayFromTheEdges) {
    const auto walk = [](int k) { return [k](int) { return k; }; };
    // Walks up to k lanes, stopping at the first lane that is not clear.
    EXPECT_EQ(PlannedTarget(0, 5, false, walk(4), kAllOpen, kAllOpen), 4);
    EXPECT_EQ(PlannedTarget(0, 5, false, walk(4), kAllOpen, [](int l) { return l != 3; }), 2);
    EXPECT_EQ(PlannedTarget(1, 5, true, walk(1), kAllOpen, kAllOpen), 2);
    // The last lane looks left whatever the draw, in every world size.
    for (int count : {3, 4, 5, 6})
        EXPECT_EQ(PlannedTarget(count - 1, count, true, walk(1), kAllOpen, kAllOpen), count - 2);
    // Right side blocked: the other side is tried from a middle lane ...
    EXPECT_EQ(PlannedTarget(2, 5, true, walk(1), kAllOpen, [](int l) { return l != 3; }), 1);
    // ... but not from an edge lane.
    EXPECT_EQ(PlannedTarget(
                  0, 5, false, walk(2), [](int l) { return l != 1; }, kAllOpen),
              kStay);
    EXPECT_EQ(PlannedTarget(
                  3, 4, true, walk(2), [](int l) { return l != 2; }, kAllOpen),
              kStay);
}

TEST(TrafficLanes, ForcedChangeBouncesOffTheEdges) {
    EXPECT_EQ(ForcedFallback(0, -1, 5), 1);
    EXPECT_EQ(ForcedFallback(4, 1, 5), 3);
    EXPECT_EQ(ForcedFallback(2, 1, 3), 1);
    EXPECT_EQ(ForcedFallback(2, -1, 5), 1);
    // A lane table of an odd size is read as the nearest world size.
    EXPECT_EQ(LastLane(2), 2);
    EXPECT_EQ(LastLane(9), 5);
}

}  // namespace
