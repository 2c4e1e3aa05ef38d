// The traffic's bumps reach the race's mission as the right kind of event.
#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "game/progression/MissionMan.h"
#include "game/traffic/RoadLinks.h"
#include "support/EngineFixture.h"

namespace {
using game::MissionType;
using game::road::TrafficMissionEvent;

class RoadMissionEventsTest : public testsupport::EngineTest {};

TEST_F(RoadMissionEventsTest, ABumpCountsForItsOwnMissionOnly) {
    struct Case {
        TrafficMissionEvent event;
        MissionType counts;
        MissionType ignores;
    };
    // Each row swaps the roles of the two missions, so both events are tried once where they count
    // and once where they must not.
    const Case cases[] = {
        {TrafficMissionEvent::BumpOnTraffic, MissionType::BumpOnTraffic, MissionType::MoveAwayTraffic},
        {TrafficMissionEvent::MoveAwayTraffic, MissionType::MoveAwayTraffic, MissionType::BumpOnTraffic},
    };
    game::road::RegisterMissionEvent(TrafficMissionEvent::BumpOnTraffic);  // no mission manager: nothing
    auto* missions = engine::GameObject::Create("MissionMan")->AddComponent<game::MissionMan>();
    for (const Case& c : cases) {
        // The loop's checks share their lines, so the trace adds the mission's number to a failure
        // message.
        SCOPED_TRACE(static_cast<int>(c.counts));
        ASSERT_TRUE(missions->SelectMission(static_cast<int>(c.counts)));
        game::road::RegisterMissionEvent(c.event);
        EXPECT_EQ(missions->MissionProgress(), 1);
        // Selecting a mission starts its progress afresh: the 1 just reached must be gone, and the
        // same event must then add nothing, for the final 0 to hold.
        ASSERT_TRUE(missions->SelectMission(static_cast<int>(c.ignores)));
        game::road::RegisterMissionEvent(c.event);
        EXPECT_EQ(missions->MissionProgress(), 0);
    }
}

}  // namespace
