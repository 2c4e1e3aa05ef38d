/*
 * Checks two ways of noticing that a car passes a milestone, then the moving decorations and
 * obstacles beside the road. Pooled gates work through trigger calls and count into
 * race.checkpoints, while MileStoneManager compares a car's position between updates and sends
 * enter and exit messages, which CrossingLog counts. Both must report a crossing once even when a
 * fast car covers many metres per frame. The remaining tests cover swinging and looping rotation,
 * and run objects that borrow animated copies from a small cache.
 */
#include <algorithm>
#include <cmath>

#include "RoadFixture.h"
#include "game/core/messages/RaceMessages.h"
#include "game/core/messages/RoadMessages.h"
#include "game/core/messages/TrackMessages.h"
#include "game/track/LevelObject.h"
#include "game/track/MovingLevelObject.h"
#include "game/traffic/MileStone.h"
#include "game/traffic/MileStoneManager.h"
#include "game/traffic/RotationAround.h"
#include "game/traffic/RunObject.h"
#include "game/traffic/RunObjectManager.h"
#include "support/EngineFixture.h"

namespace roadtest {

// Counts the milestone messages a moving object receives.
class CrossingLog : public engine::Behaviour {
    LS_DECLARE_MESSAGES(CrossingLog)
public:
    int enters = 0, exits = 0;
    void Enter(game::MileStone*) { ++enters; }
    void Exit(game::MileStone*) { ++exits; }
};
// Binds the two checkpoint messages to the counters; without these entries the log would stay at
// zero and the test for a car beside the zone would prove nothing.
LS_DEFINE_MESSAGES(CrossingLog, engine::Behaviour) {
    t.On(game::msg::OnCheckpointEnter, &CrossingLog::Enter);
    t.On(game::msg::OnCheckpointExit, &CrossingLog::Exit);
}

namespace {

constexpr float k500Kmh = 500 / 3.6f;

// At 138.9 m/s the car moves 2.78 m per fixed step, so it reaches the gate at about step 36 and
// ends near z = 278, well past it. MovePosition moves the body through the physics step instead of
// setting its transform.
TEST_F(RoadTest, AGateCrossedAt500KmhCallsTheCheckpointHandlerOnce) {
    BuildPools(2);
    engine::GameObject* gate = pool->RequestObject(PoolObjectType::Checkpoint);
    gate->transform()->SetPosition({0, 0, 100});
    auto* body = player->GetComponent<engine::Rigidbody>();
    float z = 0;
    for (int step = 0; step < 100; ++step) {
        z += k500Kmh * engine::Time::FixedDeltaTime();
        body->MovePosition({0, 0, z});
        Frames(1);
    }
    EXPECT_GT(z, 200);
    EXPECT_EQ(race.checkpoints, 1);
    EXPECT_EQ(gate->GetComponent<game::MileStoneActuate>()->crossings, 1);
}

// Calls the trigger handlers directly, which fixes the exact order of enters and exits without any
// physics step. The pool holds a single gate, so the request after handing back must return the
// same object.
TEST_F(RoadTest, AGateEnteredTwiceWithoutLeavingCountsOnceAndAReusedGateStartsAfresh) {
    BuildPools(1);
    engine::GameObject* gate = pool->RequestObject(PoolObjectType::Checkpoint);
    auto* actuate = gate->GetComponent<game::MileStoneActuate>();
    engine::Collider* car = player->GetComponent<engine::Collider>();
    auto* other = engine::GameObject::Create("Traffic")->AddComponent<engine::BoxCollider>();
    actuate->OnTriggerEnter(other);
    actuate->OnTriggerEnter(car);
    actuate->OnTriggerEnter(car);
    // The traffic collider does not count, and the second enter of the car is ignored because no
    // exit came between: one checkpoint from three calls.
    EXPECT_EQ(race.checkpoints, 1);
    pool->NotifyDestroyingParent(gate, PoolObjectType::Checkpoint);
    EXPECT_EQ(pool->RequestObject(PoolObjectType::Checkpoint), gate);
    EXPECT_FALSE(actuate->entered);
    actuate->OnTriggerEnter(car);
    actuate->OnTriggerExit(car);
    actuate->OnTriggerEnter(car);
    // One from before the reuse, one for the first enter afterwards and one for the enter that
    // follows the exit.
    EXPECT_EQ(race.checkpoints, 3);
}

struct ZoneCase {
    const char* name;
    game::MileStone::Type type;
    engine::Vec3 from, to;  // in the zone's frame; radius 5
    // passedThrough is for a move whose two ends both lie outside while the path between them cuts
    // the zone; a move that starts or ends inside leaves it false.
    bool wasInside, isInside, passedThrough;
};

class ZoneTest : public ::testing::TestWithParam<ZoneCase> {};

TEST_P(ZoneTest, AMoveIsClassifiedByWhereItStartsEndsAndPasses) {
    const ZoneCase& c = GetParam();
    game::MileStone m;
    m.type = c.type;
    m.radius = 5;
    const auto x = game::MileStoneManager::Classify(m, c.from, c.to);
    EXPECT_EQ(x.wasInside, c.wasInside);
    EXPECT_EQ(x.isInside, c.isInside);
    EXPECT_EQ(x.passedThrough, c.passedThrough);
}

using T = game::MileStone::Type;
// ThroughInOneUpdate jumps 80 m across a zone 10 m wide, which a test of the end points alone
// would miss. PassesBeside runs the same length at x = 6, just outside the radius of 5. The last
// two cases share a height of 20: it puts the sphere out of reach, but a cylinder ignores height.
INSTANTIATE_TEST_SUITE_P(
    Milestones, ZoneTest,
    ::testing::Values(
        ZoneCase{"InsideBoth", T::Spherical, {0, 0, -1}, {0, 0, 1}, true, true, false},
        ZoneCase{"JumpsIn", T::Spherical, {0, 0, -30}, {0, 0, 2}, false, true, false},
        ZoneCase{"LeavesOut", T::Spherical, {0, 0, 2}, {0, 0, 40}, true, false, false},
        ZoneCase{"ThroughInOneUpdate", T::Spherical, {0, 0, -40}, {0, 0, 40}, false, false, true},
        ZoneCase{"PassesBeside", T::Spherical, {6, 0, -40}, {6, 0, 40}, false, false, false},
        ZoneCase{"HighAboveASphere", T::Spherical, {0, 20, -1}, {0, 20, 1}, false, false, false},
        ZoneCase{"HighAboveACylinder", T::Cylindrical, {0, 20, -30}, {0, 20, 1}, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A grid with one spherical milestone of radius 5 at z = 80, and a car crossing it.
class MileStoneManagerTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto* rootObject = engine::GameObject::Create("LevelRoot");
        root = rootObject->AddComponent<game::LevelRoot>();
        root->worldBoundsMin = {-80, -10, -20};
        root->worldBoundsMax = {80, 10, 300};
        auto* managerObject = engine::GameObject::Create("Milestones");
        managerObject->transform()->SetParent(rootObject->transform(), false);
        auto* zone = engine::GameObject::Create("Checkpoint1");
        zone->transform()->SetParent(managerObject->transform(), false);
        zone->transform()->SetPosition({0, 0, 80});
        zone->AddComponent<game::LevelObject>();
        zone->AddComponent<game::MileStone>()->radius = 5;
        manager = managerObject->AddComponent<game::MileStoneManager>();
        car = engine::GameObject::Create("Car");
        car->transform()->SetParent(rootObject->transform(), false);
        car->AddComponent<game::MovingLevelObject>()->layersMask = -1;
        log = car->AddComponent<CrossingLog>();
        // Runs last, when the zone, the manager and the car already hang under the root with their
        // components in place.
        root->Initialize();
    }
    game::LevelRoot* root = nullptr;
    game::MileStoneManager* manager = nullptr;
    engine::GameObject* car = nullptr;
    CrossingLog* log = nullptr;
};

TEST_F(MileStoneManagerTest, ACarAt500KmhEntersAndLeavesOnceWhateverTheFrameLength) {
    // The steps are about 2.3 m and 46.3 m. The zone spans z = 75 to 85, so the long step goes
    // from 46.3 straight to 92.6 and never has an update inside; enter and exit must then both
    // come from that one move.
    for (float step : {k500Kmh / 60, k500Kmh / 3}) {  // a normal frame and the longest one the engine runs
        log->enters = log->exits = 0;
        float z = 0;
        car->transform()->SetPosition({0, 0, z});
        Frames(2);
        // Setting the car back to the start for the second step length takes it across the zone in
        // one jump. The two frames let that crossing be reported, and clearing the counters here
        // keeps it out of the result.
        log->enters = log->exits = 0;
        while (z < 250) {
            z += step;
            car->transform()->SetPosition({0, 0, z});
            Frames(1);
        }
        Frames(2);
        EXPECT_EQ(log->enters, 1) << "frame step " << step;
        EXPECT_EQ(log->exits, 1) << "frame step " << step;
    }
}

TEST_F(MileStoneManagerTest, ACarBesideTheZoneGetsNoMessage) {
    // x = 7 keeps the car 2 m outside the radius of 5 all along its way. Adding the counters
    // catches a stray enter as well as a stray exit.
    for (float z = 0; z < 200; z += 2) {
        car->transform()->SetPosition({7, 0, z});
        Frames(1);
    }
    EXPECT_EQ(log->enters + log->exits, 0);
}

// ---- decorations and run objects ----

TEST_F(RoadTest, ASwingWithLimits45And315TurnsBackAtEachLimit) {
    auto* go = engine::GameObject::Create("Sign");
    auto* swing = go->AddComponent<game::RotationAround>();
    swing->type = game::RotationAround::RotationType::ABClassic;
    swing->ABAngles = {45, 315};
    swing->speed = 90;
    float highest = 0, lowest = 360;
    int flips = 0, dir = swing->rotationDir;
    for (int i = 0; i < 400; ++i) {
        Frames(1);
        // The swing goes through 0, not through 180, so angles below 180 belong to the 45 limit
        // and those above to the 315 limit.
        const float a = swing->SwingAngle();
        if (a < 180) highest = std::max(highest, a);
        if (a > 180) lowest = std::min(lowest, a);
        if (swing->rotationDir != dir) ++flips;
        dir = swing->rotationDir;
    }
    // The limits are 90 degrees apart, so at 90 degrees per second a sweep takes about a second.
    // The 8 s run leaves room for roughly eight turns; four are enough to show that it turns at
    // both ends.
    EXPECT_GE(flips, 4);
    EXPECT_LE(highest, 45 + 90 * 0.02f + 0.01f) << "at most one step past the limit";
    EXPECT_GE(lowest, 315 - 90 * 0.02f - 0.01f);
}

TEST_F(RoadTest, ALoopTurnsAboutItsPivot) {
    auto* go = engine::GameObject::Create("Wheel");
    go->transform()->SetPosition({0, 2, 0});
    auto* loop = go->AddComponent<game::RotationAround>();
    loop->Pivot = {0, 1, 0};  // one metre above the object's origin
    loop->speed = 90;
    Frames(50);  // 1 s: 90 degrees about x
    const engine::Vec3 pivotWorld{0, 3, 0};
    EXPECT_NEAR((go->transform()->Position() - pivotWorld).Length(), 1.0f, 1e-3f) << "the pivot stays put";
    // The object starts 1 m below the pivot at y = 2; a quarter turn brings it level with the
    // pivot, at y = 3 and 1 m to the side along z.
    EXPECT_NEAR(go->transform()->Position().y, 3.0f, 1e-3f);
}

// Each hit bin borrows one of the two animated copies until OnPopFromTrack returns it. The bins
// stand at x = 0, 1 and 2, so a copy's position tells which bin it replaced.
TEST_F(RoadTest, RunObjectsSwapForCachedAnimatedCopiesAndShowNoneWhenAllAreInUse) {
    auto* world = engine::GameObject::Create(core->TrackObjectName());
    auto* manager = world->AddComponent<game::RunObjectManager>();
    game::RunObjectManager::AnimatedObstacle trash;
    trash.type = game::RunObject::ObjectType::Trash;
    trash.cacheSize = 2;
    trash.templateObject = std::make_shared<engine::Prefab>("TrashAnim", [](engine::GameObject&) {});
    manager->animatedObstacles.push_back(trash);
    std::vector<game::RunObject*> bins;
    for (int i = 0; i < 3; ++i) {
        auto* bin = engine::GameObject::Create("Bin");
        bin->transform()->SetPosition({static_cast<float>(i), 0, 10});
        bins.push_back(bin->AddComponent<game::RunObject>());
    }
    // Capturing starts before the first frame, so the manager's one message about its parent
    // object cannot slip by.
    engine::LogCapture log;
    Frames(5);
    EXPECT_EQ(
        std::count_if(log.Entries().begin(), log.Entries().end(),
                      [](const auto& e) { return e.text.find("Parent Object Name") != std::string::npos; }),
        1)
        << "said once, not every frame";
    for (auto* b : bins) b->ObstacleHit();
    EXPECT_TRUE(bins[0]->animatedInstance);
    EXPECT_TRUE(bins[1]->animatedInstance);
    EXPECT_FALSE(bins[2]->animatedInstance) << "the cache of two is used up";
    EXPECT_FLOAT_EQ(bins[1]->animatedInstance->transform()->Position().x, 1);
    bins[0]->gameObject()->SendMessage(game::msg::OnPopFromTrack);
    EXPECT_FALSE(bins[0]->animatedInstance);
    // The same bin was refused a copy before; that refusal must not stop a later hit from getting
    // one.
    bins[2]->ObstacleHit();
    EXPECT_TRUE(bins[2]->animatedInstance) << "the freed copy is used again";
}

}  // namespace
}  // namespace roadtest
