/*
 * Tests the generator that lays the road in front of the car: which block is drawn, where it is
 * placed, which layer it shows, when it is removed, and how forks, ambient changes, relax phases
 * and the copy caches behave. Tests build a track with MakeTrack and mostly begin a run with
 * StartRun. They then let frames pass, or call PushBlock, PopBlock, PlaceBlock or GetRandomBlockId
 * directly to control each step. Many overwrite the draw list blockIdsLRU, whose front is the
 * least recently used entry, to fix the order of blocks. Tests that loop over several cases tear
 * down the world, the car and the copies before the next track is made.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <map>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/RenderSettings.h"
#include "game/track/GameCore.h"
#include "game/track/GameSetup.h"
#include "game/track/TrackBranch.h"
#include "game/track/TrackWorld.h"
#include "tests/game/track/TrackFixture.h"

namespace {

using game::EndlessBlock;
using game::TrackID;
using trackfixture::Ambient;
using trackfixture::TestBlock;
using trackfixture::TrackTest;
using F = EndlessBlock::Frequency;

class EndlessTrackTest : public TrackTest {
protected:
    // The id that has waited longest in the draw list. The list must not be empty, since front()
    // has no defined result then.
    int Front() const { return track->blockIdsLRU.front(); }
};

// Writes the messages a block's objects receive, with whether the layered object on the same object
// is shown at that moment.
class BlockMessageSpy : public engine::Behaviour {
    LS_DECLARE_MESSAGES(BlockMessageSpy)
public:
    std::vector<std::string> got;
    // Appends "+" or "-" for a shown or hidden layered object, and nothing when the object has no
    // EndlessObject. An exit therefore records a bare "OnMove", while a layered object records
    // "OnMove+" or "OnMove-".
    void Note(const char* what) {
        auto* eo = GetComponent<game::EndlessObject>();
        got.push_back(std::string(what) + (eo ? (eo->Shown() ? "+" : "-") : ""));
    }
    void OnMove() { Note("OnMove"); }
    void ObjectOnMoveBefore() { Note("ObjectOnMoveBefore"); }
    void ObjectOnMoveAfter() { Note("ObjectOnMoveAfter"); }
    void OnPopFromTrack() { Note("OnPopFromTrack"); }
};
// The strings are the names the messages are sent under. They have to stay equal to the names Note
// writes, because the tests search for those.
LS_DEFINE_MESSAGES(BlockMessageSpy, engine::Behaviour) {
    t.On("OnMove", &BlockMessageSpy::OnMove);
    t.On("ObjectOnMoveBefore", &BlockMessageSpy::ObjectOnMoveBefore);
    t.On("ObjectOnMoveAfter", &BlockMessageSpy::ObjectOnMoveAfter);
    t.On("OnPopFromTrack", &BlockMessageSpy::OnPopFromTrack);
}

TEST_F(EndlessTrackTest, PlacingAndRemovingABlockTellsEveryObjectBelowIt) {
    MakeTrack({Ambient(TrackID::WORLD1_A, {{"A", 50}})});
    // The spies are attached to this copy before the run starts, so the test relies on the first
    // cached copy being the first one placed. The head check after StartRun confirms it.
    engine::GameObject* copy = track->blocksCache[0][0].get();
    auto* block = copy->GetComponent<EndlessBlock>();
    // The argument true asks for inactive objects too; the copy is still waiting in the cache, and
    // one of its two objects belongs to the relax layer.
    auto objects = copy->GetComponentsInChildren<game::EndlessObject>(true);
    ASSERT_EQ(objects.size(), 2u);
    auto* shownSpy = objects[0]->gameObject()->AddComponent<BlockMessageSpy>();   // layer 0
    auto* hiddenSpy = objects[1]->gameObject()->AddComponent<BlockMessageSpy>();  // layer 1 (relax)
    auto* exitSpy = block->links[1]->gameObject()->AddComponent<BlockMessageSpy>();
    // Set by hand so that the later check proves that placing the block clears the flag, rather
    // than finding it false from the start.
    block->toDelete = true;
    StartRun();
    ASSERT_EQ(track->FirstBranch()->head->block.get(), copy);
    EXPECT_EQ(block->activeLayer, 0);
    EXPECT_FALSE(block->toDelete) << "cleared when the block is moved";
    // The layered object decides between the two messages to its own object.
    for (const auto& got : {shownSpy->got, hiddenSpy->got}) {
        // Matches on the start of the text, because the suffix differs between the shown and the
        // hidden spy.
        auto before = std::find_if(got.begin(), got.end(),
                                   [](auto& g) { return g.rfind("ObjectOnMoveBefore", 0) == 0; });
        auto after = std::find_if(got.begin(), got.end(),
                                  [](auto& g) { return g.rfind("ObjectOnMoveAfter", 0) == 0; });
        ASSERT_NE(before, got.end());
        ASSERT_NE(after, got.end());
        // These are iterators into the same vector, so "less than" means the message came earlier.
        EXPECT_LT(before, after);
        EXPECT_EQ(std::count(got.begin(), got.end(), *before), 1);
    }
    // By the time of the second message the choice is made: the object on layer 0 is shown and the
    // one on layer 1 is hidden.
    EXPECT_NE(std::find(shownSpy->got.begin(), shownSpy->got.end(), "ObjectOnMoveAfter+"),
              shownSpy->got.end());
    EXPECT_NE(std::find(hiddenSpy->got.begin(), hiddenSpy->got.end(), "ObjectOnMoveAfter-"),
              hiddenSpy->got.end());
    EXPECT_EQ(exitSpy->got, (std::vector<std::string>{"OnMove"}));
    // Removed from the road: the exit forgets the branch that went on through it.
    auto onward = std::make_shared<game::EndlessTrack::BlocksBranch>();
    block->links[1]->branch = onward;
    EXPECT_FALSE(track->PopBlock(track->FirstBranch()));
    EXPECT_EQ(exitSpy->got, (std::vector<std::string>{"OnMove", "OnPopFromTrack"}));
    // The "+" shows that the object still counts as shown when it hears of the removal.
    EXPECT_EQ(std::count(shownSpy->got.begin(), shownSpy->got.end(), "OnPopFromTrack+"), 1);
    EXPECT_TRUE(block->links[1]->branch.expired());
    EXPECT_FALSE(block->used);
    EXPECT_FALSE(copy->ActiveSelf());
}

// A template's frequency becomes its number of entries in the draw list, so a frequent block comes
// to the front more often. High has the value 3 and gets 2 x 3 + 1 = 7 entries.
TEST_F(EndlessTrackTest, TheDrawListHoldsEachTemplateByItsFrequency) {
    // The named values run from 0 to 4, so 7 matches none of them.
    const auto bad = static_cast<F>(7);
    struct Case {
        const char* what;
        std::vector<F> frequencies;
        std::vector<int> entries;
        int warnings;
    } cases[] = {
        {"2 x value + 1", {F::Lowest, F::Low, F::Medium, F::High, F::Highest}, {1, 3, 5, 7, 9}, 0},
        {"out of range takes the previous count", {F::High, bad, F::Low, bad}, {7, 7, 3, 3}, 2},
        {"out of range first gets none", {bad, F::Medium}, {0, 5}, 1},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.what);
        // Lets a frame pass between cases, after the objects of the previous one were destroyed.
        engine->Frame();
        std::vector<TestBlock> set;
        for (size_t i = 0; i < cs.frequencies.size(); ++i)
            set.push_back({"T" + std::to_string(i), 50, 2, cs.frequencies[i]});
        engine::LogCapture log;
        MakeTrack({Ambient(TrackID::WORLD1_A, set)});
        int warnings = 0;
        // The comparison adds 1 for each log entry that mentions the bad frequency, giving one
        // warning per bad template.
        for (const auto& e : log.Entries()) warnings += e.text.find("has frequency 7") != std::string::npos;
        EXPECT_EQ(warnings, cs.warnings);
        // Looking up an id that isn't in the list yields 0, which is how the case with no entries
        // for its first template is checked.
        std::map<int, int> counts;
        for (int id : track->blockIdsLRU) ++counts[id];
        for (size_t i = 0; i < cs.entries.size(); ++i)
            EXPECT_EQ(counts[static_cast<int>(i)], cs.entries[i]) << i;
        // A template without entries keeps its place in the list of blocks, so ids still match the
        // order of the templates.
        EXPECT_EQ(track->blocks.size(), cs.frequencies.size());
        EXPECT_EQ(track->blocks.back()->id, static_cast<int>(cs.frequencies.size()) - 1);
        // The next MakeTrack builds a new world and car, so the copies and objects of this case
        // are removed first.
        track->DestroyAllFromScene();
        engine::Object::DestroyImmediate(world);
        engine::Object::DestroyImmediate(car);
    }
}

TEST_F(EndlessTrackTest, AChosenEntryMovesToTheBackAndTheOtherEntriesOfItsIdStay) {
    MakeTrack({Ambient(TrackID::WORLD1_A, {{"Lo", 50, 2, F::Lowest}, {"Hi", 50, 2, F::Highest}})});
    // The order is written by hand: one entry for id 0 and nine for id 1. The first draw takes the
    // front 1 and puts it at the back, the second takes the other leading 1, and only then does 0
    // reach the front.
    track->blockIdsLRU = {1, 1, 0, 1, 1, 1, 1, 1, 1, 1};
    EXPECT_EQ(track->GetRandomBlockId(0, 0), 1);
    EXPECT_EQ(track->blockIdsLRU, (std::list<int>{1, 0, 1, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(track->GetRandomBlockId(0, 0), 1) << "another entry of the same id is still at the front";
    EXPECT_EQ(track->GetRandomBlockId(0, 0), 0);
    EXPECT_EQ(track->blockIdsLRU.back(), 0);
    // A draw moves an entry and neither adds nor removes one, so the frequencies hold for the
    // whole run.
    EXPECT_EQ(track->blockIdsLRU.size(), 10u);
}

TEST_F(EndlessTrackTest, ASetOfOneAlwaysTakesTheLeastRecentlyUsed) {
    MakeTrack({Ambient(TrackID::WORLD1_A,
                       {{"A", 50, 2, F::Low}, {"B", 50, 2, F::Medium}, {"C", 50, 2, F::Lowest}})});
    // The three templates have 3, 5 and 1 entries, 9 in all, so 40 draws go round the list more
    // than four times.
    for (int i = 0; i < 40; ++i) {
        // Read before the draw, because the draw itself moves this entry to the back.
        int expected = Front();
        EXPECT_EQ(track->GetRandomBlockId(0, 0), expected);
        EXPECT_EQ(track->blockIdsLRU.back(), expected) << "the chosen entry moves to the back";
    }
}

TEST_F(EndlessTrackTest, WithTwoCandidatesAndFiveSlotsTheOlderWinsFourTimesInFive) {
    // A fixed seed makes the random draws repeat from run to run, so the measured share doesn't
    // vary.
    engine::Random::Seed(7);
    MakeTrack({Ambient(TrackID::WORLD1_A, {{"A"}, {"B"}})},
              [](game::EndlessTrack& t) { t.randomSetSize = 5; });
    int older = 0;
    const int n = 4000;
    for (int i = 0; i < n; ++i) {
        int front = Front();
        if (track->GetRandomBlockId(0, 0) == front) ++older;
    }
    // Four slots of five give 0.8. Over 4000 draws the usual spread is about 0.006, so a margin of
    // 0.03 leaves ample room for chance.
    EXPECT_NEAR(static_cast<double>(older) / n, 0.8, 0.03);
}

// The last block of an open branch can restrict what follows it. A non-empty white list decides
// alone, even when the black list names the same block; otherwise the black list removes its names
// from all templates, the gate itself included.
TEST_F(EndlessTrackTest, ExitRulesFilterTheDraw) {
    TestBlock a{"A"}, b{"B"}, c{"C"};
    struct Case {
        const char* what;
        std::vector<std::string> white, black;
        std::vector<std::string> allowed;
    } cases[] = {
        {"white list wins over black list", {"B"}, {"B"}, {"B"}},
        {"black list excludes", {}, {"A"}, {"B", "C", "Gate"}},
        {"white list admits only its blocks", {"A", "C"}, {}, {"A", "C"}},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.what);
        engine->Frame();
        TestBlock gate{"Gate"};
        gate.whiteList = cs.white;
        gate.blackList = cs.black;
        auto data = Ambient(TrackID::WORLD1_A, {a, b, c});
        auto gatePrefab = trackfixture::MakeBlock(gate);
        // Appended after A, B and C, so the gate has id 3; the lookup in blocksCache below depends
        // on that.
        data.blocks.push_back(gatePrefab);
        MakeTrack({data}, [](game::EndlessTrack& t) { t.randomSetSize = 4; });
        // An open branch whose last block is the gate.
        auto branch = std::make_shared<game::EndlessTrack::BlocksBranch>();
        EndlessBlock* gateCopy = track->blocksCache[3][0]->GetComponent<EndlessBlock>();
        // Replaces the open ends with one that stops at the gate, so the draw applies the gate's
        // lists without any road being laid.
        track->openBranches = {{branch, gateCopy, 0}};
        // Repeated draws reorder the list each time, so the filter is tried against many different
        // orders, not just the first.
        for (int i = 0; i < 60; ++i) {
            int id = track->GetRandomBlockId(0, 0);
            std::string name = track->blockPrefabs[static_cast<size_t>(id)]->Name();
            EXPECT_TRUE(std::find(cs.allowed.begin(), cs.allowed.end(), name) != cs.allowed.end()) << name;
        }
        engine::Object::DestroyImmediate(world);
        engine::Object::DestroyImmediate(car);
        track->DestroyAllFromScene();
    }
}

TEST_F(EndlessTrackTest, TheRoadStartsWithTwoBlocksAndIsLaidMinDistanceAhead) {
    MakeTrack({Ambient(TrackID::WORLD1_A, {{"A", 50}, {"B", 50}})},
              [](game::EndlessTrack& t) { t.minDistance = 250; });
    // The run begins with two 50 m blocks before the look-ahead adds any more.
    StartRun();
    EXPECT_EQ(track->stats.blocksPushed, 2);
    EXPECT_EQ(track->RoadEnd(), 100);
    // Going from 100 m to 300 m takes four blocks, so ten frames are enough even at one block a
    // frame. With the end at 250 m the car sees only 249 m ahead, which is why one more block
    // follows.
    Frames(10);
    // Pushed while the car (at 1 m) is less than 250 m from the end: the end reaches 300, no more.
    EXPECT_EQ(track->RoadEnd(), 300);
    // Blocks are snapped end to end along +z.
    auto* n = track->FirstBranch()->head.get();
    for (float z = 0; n; n = n->next.get(), z += 50) EXPECT_EQ(n->transform->Position().z, z);
}

TEST_F(EndlessTrackTest, ABlockIsTranslatedSoThatItsEntryLandsOnThePreviousExit) {
    MakeTrack({Ambient(TrackID::WORLD1_A, {{"A", 50}, {"B", 40}})});
    // Every copy of B has its entry off its origin.
    for (const auto& copy : track->blocksCache[1])
        copy->GetComponent<EndlessBlock>()->links[0]->transform()->SetLocalPosition({3, 0, 2});
    // Forces the order A, then B, so that the block with the shifted entry is the second one.
    track->blockIdsLRU = {0, 1, 1};
    StartRun();
    auto* first = track->FirstBranch()->head.get();
    auto* second = first->next.get();
    ASSERT_TRUE(second);
    EXPECT_EQ(NameOf(second->block.get()), "B");
    engine::Vec3 p = second->transform->Position();
    // The first exit is at z = 50 and B's entry sits at (3, 0, 2) from its origin, so the origin
    // has to land at (-3, 0, 48).
    EXPECT_NEAR(p.x, -3, 1e-4f);
    EXPECT_NEAR(p.z, 48, 1e-4f);
    EXPECT_EQ(second->component->links[0]->transform()->Position().z, 50);
    // Its marks follow ("OnMove") and are strung after the first block's.
    Korvex::Vector3G pos, tang;
    second->component->firstToken->TokenToWorld(0, 0, pos, tang);
    EXPECT_NEAR(pos.z, 48, 1e-4f);
    // Track positions count road length, not world z: B begins at 50 and is 40 m long, so it ends
    // at 90, although its origin lies at 48.
    EXPECT_EQ(second->component->GetEndTrackPosition(0), 90);
}

TEST_F(EndlessTrackTest, ABlockIsRemovedOnceTheCarIsDistForDeletionPastItOnePerFrame) {
    MakeTrack({Ambient(TrackID::WORLD1_A, {{"A", 50}})}, [](game::EndlessTrack& t) { t.minDistance = 400; });
    StartRun();
    // The road has to reach beyond 400 m for the jumps below. From 100 m to 450 m takes seven
    // blocks, so twelve frames suffice even at one block a frame.
    Frames(12);
    auto teleport = [&](float z) { car->transform()->SetPosition({0, 0, z}); };
    // The first block ends at 50 m and blocks are kept for 10 m behind the car. 59.9 m is still
    // inside that margin and 60.5 m is past it.
    teleport(59.9f);
    Frames(3);
    EXPECT_EQ(track->stats.blocksPopped, 0);
    teleport(60.5f);
    Frames(1);
    Frames(1);  // the follower measures at the end of a frame, the generator acts in the next
    EXPECT_EQ(track->stats.blocksPopped, 1);
    teleport(160.5f);  // 10.5 m past the end of the third block: two more to go
    // The first of these frames measures the new position and the second removes one block. The
    // other block that is due waits for the next frame.
    Frames(2);
    EXPECT_EQ(track->stats.blocksPopped, 2);
    Frames(1);
    EXPECT_EQ(track->stats.blocksPopped, 3);
    // More frames remove nothing further: the fourth block ends at 200 m, well ahead of the car.
    Frames(3);
    EXPECT_EQ(track->stats.blocksPopped, 3);
}

TEST_F(EndlessTrackTest, RelaxModeLaysAboutAHundredMetersInRelaxDressing) {
    TestBlock relaxable{"R", 30};
    TestBlock dense{"Dense", 30};
    dense.excludeFromRelax = true;
    // Gives the excluded block nine entries in the draw list, so it would turn up quickly if the
    // relax filter let it through.
    dense.frequency = F::Highest;
    MakeTrack({Ambient(TrackID::WORLD1_A, {relaxable, dense})},
              [](game::EndlessTrack& t) { t.minDistance = 20; });
    StartRun();
    // Starts a relax phase by hand instead of waiting for the timer. Each placed block takes its
    // length off this value, and -1 means that no phase is running.
    track->relaxRailsLength = 100;
    std::vector<float> lengths;
    auto* branch = track->FirstBranch().get();
    for (int i = 0; i < 4; ++i) {
        int before = static_cast<int>(track->stats.blocksPushed);
        // Push one block at a time (the car stands still, the branch end is pushed on directly).
        track->PushBlock(0, 0);
        ASSERT_EQ(track->stats.blocksPushed, before + 1);
        EndlessBlock* placed = branch->tail->component;
        EXPECT_EQ(NameOf(placed->gameObject()), "R") << "blocks excluded from relax are never drawn";
        EXPECT_EQ(placed->activeLayer, 1) << "the relax layer is shown";
        lengths.push_back(track->relaxRailsLength);
    }
    // The fourth block would leave 10 - 30 = -20, but the value is set to -1, the same as when no
    // phase runs.
    EXPECT_EQ(lengths, (std::vector<float>{70, 40, 10, -1})) << "the block that takes it below 0 is the last";
    // The phase is over, so this block shows its normal layer again.
    track->PushBlock(0, 0);
    EXPECT_EQ(branch->tail->component->activeLayer, 0);
    // Layered objects show only with their layer.
    auto objs = branch->tail->block->GetComponentsInChildren<game::EndlessObject>();
    ASSERT_EQ(objs.size(), 2u);
    EXPECT_TRUE(objs[0]->Shown());
    EXPECT_FALSE(objs[1]->Shown());
}

TEST_F(EndlessTrackTest, APlacedBlockShowsALayerThatFitsTheDifficultyOrItsRelaxLayer) {
    using L = EndlessBlock::Layer;
    // The last two numbers of a layer are the lowest and highest difficulty it fits. 200 m gives
    // difficulty 10 and picks "Easy" (0 to 30); 1000 m gives 50 and picks "Hard" (31 to 100).
    const std::vector<L> easyHard = {{"Relax", 0, 0, 100}, {"Easy", 0, 0, 30}, {"Hard", 0, 31, 100}};
    struct Case {
        const char* what;
        std::vector<L> layers;
        float sessionMeters;  // difficulty = meters / 20
        bool relax;
        std::set<int> shown;  // every one of them turns up over many placements, and nothing else
    } cases[] = {
        {"the normal layer of an easy difficulty", easyHard, 200, false, {1}},
        {"the normal layer of a hard difficulty", easyHard, 1000, false, {2}},
        {"a relax layer is never taken by difficulty",
         {{"Relax", 0, 0, 100}, {"A", 0, 0, 100}, {"B", 0, 0, 100}},
         0,
         false,
         {1, 2}},
        {"nothing fits: the layer the search started at",
         {{"Relax", 0, 0, 100}, {"Late", 0, 60, 100}},
         200,
         false,
         {0, 1}},
        {"relax: the first relax layer",
         {{"A", 0, 0, 100}, {"MyRelax", 0, 0, 100}, {"Relax2", 0, 0, 100}},
         200,
         true,
         {1}},
        {"relax without a relax layer", {{"A", 0, 0, 100}}, 200, true, {-1}},
        {"no layers", {}, 200, false, {-1}},
        {"no layers in relax", {}, 200, true, {-1}},
    };
    // One template per case, so the template's id and its cache index equal the case's index.
    std::vector<TestBlock> set;
    for (size_t i = 0; i < std::size(cases); ++i) {
        set.push_back({"L" + std::to_string(i)});
        set.back().layers = cases[i].layers;
    }
    MakeTrack({Ambient(TrackID::WORLD1_A, set)});
    engine::Random::Seed(3);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& cs = cases[i];
        SCOPED_TRACE(cs.what);
        // Set directly, as no run is started; the difficulty follows from this distance.
        player->sessionMeters = cs.sessionMeters;
        engine::GameObject* copy = track->blocksCache[i][0].get();
        copy->SetActive(true);
        auto branch = std::make_shared<game::EndlessTrack::BlocksBranch>();
        game::EndlessTrack::OpenBranch ob{branch, nullptr, 0};
        // Collects the layers seen. The search starts at a random layer, so a single placement
        // couldn't show that both allowed layers turn up, or that no other does.
        std::set<int> seen;
        for (int k = 0; k < 40; ++k) {
            Korvex::TrackBranch tb;
            // Set again before each placement, since a placement in relax mode uses up some of the
            // length. The large value keeps the phase going, and -1 keeps it off.
            track->relaxRailsLength = cs.relax ? 1e6f : -1;
            // Places the copy directly, without a draw, so no filter on difficulty or relax can
            // reject the template before its layer is chosen.
            track->PlaceBlock(ob, tb, nullptr, copy);
            seen.insert(copy->GetComponent<EndlessBlock>()->activeLayer);
        }
        EXPECT_EQ(seen, cs.shown);
    }
}

TEST_F(EndlessTrackTest, TheRelaxTimerStartsPhasesOnlyEarlyInTheRun) {
    MakeTrack({Ambient(TrackID::WORLD1_A, {{"A", 50}})}, [](game::EndlessTrack& t) {
        // Equal limits leave nothing to chance: the next phase is due exactly 2 seconds later.
        t.relaxDeltaTimeMin = t.relaxDeltaTimeMax = 2;
        t.noRelaxAfterMeters = 400;
    });
    StartRun();
    // The car does 75 m per second, so these distances are times: 1.9 s is just before the first
    // phase, 2.1 s just after it, and 4.1 s after the second.
    Drive(75 * 1.9f);
    EXPECT_EQ(track->stats.relaxPhases, 0);
    Drive(75 * 0.2f);
    EXPECT_EQ(track->stats.relaxPhases, 1);
    Drive(75 * 2.0f);
    EXPECT_EQ(track->stats.relaxPhases, 2);
    Drive(75 * 4.0f);  // past 400 m: no more
    // A third phase would be due at about 6 s, near 450 m and so past the 400 m limit. The check
    // permits up to three, and the final check makes sure that the count then stands still.
    EXPECT_LE(track->stats.relaxPhases, 3);
    int64_t after = track->stats.relaxPhases;
    Drive(75 * 4.0f);
    EXPECT_EQ(track->stats.relaxPhases, after);
}

// A change of ambient is only noted when the message arrives; the blocks that carry it out come
// with the next pushes. The end block of the old ambient is placed first, then the start block of
// the new one, then normal blocks.
TEST_F(EndlessTrackTest, AnAmbientChangeClosesWithTheEndBlockAndOpensWithTheStartBlock) {
    TestBlock sa{"SA"}, ea{"EA"}, sb{"SB"}, eb{"EB"};
    MakeTrack(
        {Ambient(TrackID::WORLD1_A, {{"A1"}}, &sa, &ea), Ambient(TrackID::WORLD1_B, {{"B1"}}, &sb, &eb)},
        [](game::EndlessTrack& t) { t.minDistance = 10; });
    StartRun();
    EXPECT_EQ(Names(track->FirstBranch()), (std::vector<std::string>{"SA", "A1"}));
    world->SendMessage("ChangeAmbient", static_cast<int>(TrackID::WORLD1_B));
    // Four pushes in all: EA closes the first ambient, SB opens the second, and two normal blocks
    // follow.
    for (int i = 0; i < 3; ++i) track->PushBlock(0, 0);
    track->PushBlock(0, 0);
    EXPECT_EQ(Names(track->FirstBranch()), (std::vector<std::string>{"SA", "A1", "EA", "SB", "B1", "B1"}));
    // Back to the first ambient while its start block is still on the road: its end block, then
    // straight to its normal blocks (the start copy is not placed twice).
    world->SendMessage("ChangeAmbient", static_cast<int>(TrackID::WORLD2_A));
    // WORLD2_A belongs to another world, but folds to the first of the four ambients, index 0.
    EXPECT_EQ(track->worldBlockID, 0);
    for (int i = 0; i < 2; ++i) track->PushBlock(0, 0);
    auto names = Names(track->FirstBranch());
    EXPECT_EQ(std::vector<std::string>(names.end() - 2, names.end()), (std::vector<std::string>{"EB", "A1"}));
    // Changing again while the first ambient's end block is still on the road: no second end block.
    engine::LogCapture log;
    // Both messages name the ambient that is already current. They still count as changes, which
    // brings the total to four.
    world->SendMessage("ChangeAmbient", static_cast<int>(TrackID::WORLD1_A));
    world->SendMessage("ChangeAmbient", static_cast<int>(TrackID::WORLD1_A));
    EXPECT_TRUE(log.Contains("Loaded Last Block WORLD1_A"));
    EXPECT_EQ(track->stats.ambientChanges, 4);
}

// The index is the remainder after division by four, so the same letter of any world gives the
// same ambient: 14 = 3 x 4 + 2 gives 2, and 23 = 5 x 4 + 3 gives 3.
TEST_F(EndlessTrackTest, AmbientIdsFoldIntoTheWorldsFourAmbients) {
    struct Case {
        int id;
        int index;
    } cases[] = {{0, 0}, {1, 1}, {3, 3}, {4, 0}, {5, 1}, {9, 1}, {11, 3}, {14, 2}, {23, 3}};
    for (const Case& cs : cases)
        EXPECT_EQ(game::EndlessTrack::AmbientIndexOf(static_cast<TrackID>(cs.id)), cs.index) << cs.id;
}

// Each ambient has a single copy of its start and end block, so a copy that is still on the road
// can't be placed again. The cases combine missing blocks, copies in use and free copies.
TEST_F(EndlessTrackTest, AmbientChangesPlaceOnlyTheEndAndStartBlocksThatExistAndAreFree) {
    // Ambient 0 has neither a start nor an end block; ambient 1 has both.
    struct Case {
        const char* what;
        bool toSecondFirst;  // change to ambient 1 and lay its start block and a block first
        int popsBefore;      // then remove this many blocks from the front of the road
        TrackID to;
        int pushes;
        std::vector<std::string> road;
    } cases[] = {
        {"no end block to close with: the start block opens",
         false,
         0,
         TrackID::WORLD1_B,
         2,
         {"N", "N", "SA", "A"}},
        {"no start block to open with: straight to the normal blocks",
         true,
         0,
         TrackID::WORLD1_A,
         2,
         {"N", "N", "SA", "A", "EA", "N"}},
        {"to the current ambient, its start copy on the road: end block only",
         true,
         0,
         TrackID::WORLD2_B,
         2,
         {"N", "N", "SA", "A", "EA", "A"}},
        {"to the current ambient, its start copy free: end block, then start block",
         true,
         3,
         TrackID::WORLD3_B,
         3,
         {"A", "EA", "SA", "A"}},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.what);
        engine->Frame();
        TestBlock sa{"SA"}, ea{"EA"};
        MakeTrack({Ambient(TrackID::WORLD1_A, {{"N"}}), Ambient(TrackID::WORLD1_B, {{"A"}}, &sa, &ea)},
                  [](game::EndlessTrack& t) { t.minDistance = 10; });
        StartRun();
        // Two pushes lay SA and A behind the two N blocks, so the road reads N, N, SA, A when the
        // change under test arrives.
        if (cs.toSecondFirst) {
            world->SendMessage("ChangeAmbient", static_cast<int>(TrackID::WORLD1_B));
            track->PushBlock(0, 0);
            track->PushBlock(0, 0);
        }
        // Three removals take N, N and SA off the road. SA is then free again, and only A is left
        // in front of the new blocks.
        for (int i = 0; i < cs.popsBefore; ++i) track->PopBlock(track->FirstBranch());
        // WORLD2_B and WORLD3_B both fold to ambient 1, which is already the current one in those
        // cases. Even then an end block is placed.
        world->SendMessage("ChangeAmbient", static_cast<int>(cs.to));
        for (int i = 0; i < cs.pushes; ++i) track->PushBlock(0, 0);
        EXPECT_EQ(Names(track->FirstBranch()), cs.road);
        // The pushes have used up the change; if the flag stayed set, later blocks would still be
        // treated as part of it.
        EXPECT_FALSE(track->ambientJustChanged);
        track->DestroyAllFromScene();
        engine::Object::DestroyImmediate(world);
        engine::Object::DestroyImmediate(car);
    }
}

TEST_F(EndlessTrackTest, AnEmptyFirstSlotOfTheWorldGetsTheDefaultBlock) {
    auto fallback = trackfixture::MakeBlock({"Default"});
    // A world that builds nothing, so the templates can come only from the setup made below.
    auto emptyWorld = std::make_shared<engine::Prefab>("EmptyWorld", [](engine::GameObject&) {});
    struct Case {
        const char* what;
        bool withDefault;
        std::vector<std::string> templates;
    } cases[] = {
        {"the default block takes the empty first slot", true, {"Default", "B"}},
        {"without a default block the empty slot is left out", false, {"B"}},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.what);
        engine->Frame();
        auto setup = std::make_unique<game::GameSetup>();
        game::GameSetup::WorldInfo w;
        auto ambient = Ambient(TrackID::WORLD1_A, {{"B"}});
        // Puts an empty slot before B. Only the first slot is tested here, the one the default
        // block can fill.
        ambient.blocks.insert(ambient.blocks.begin(), nullptr);
        w.trackInfo.trackDataList = {ambient};
        w.trackInfo.minDistance = 40;
        setup->worldInfo.push_back(w);
        // The setup is shared by the whole program and takes ownership here, so it has to be in
        // place before the track looks up the current world.
        game::GameSetup::SetInstance(std::move(setup));
        auto* coreObject = engine::GameObject::Create("GameCore");
        {
            engine::ConstructionScope scope;
            auto* core = coreObject->AddComponent<game::GameCore>();
            core->gameWorldTemplate = emptyWorld;
            if (cs.withDefault) core->defaultEndlessBlock = fallback;
        }
        engine::LogCapture log;
        MakeTrack({});  // no block sets of its own: the current world's are taken
        // A look-ahead of 40 shows that the track took over the world's own settings along with
        // its blocks.
        EXPECT_EQ(track->minDistance, 40);
        std::vector<std::string> names;
        for (const auto& p : track->blockPrefabs) names.push_back(p->Name());
        EXPECT_EQ(names, cs.templates);
        ASSERT_EQ(track->ambientsBlockListIndexes.size(), 1u);
        // The index is the last valid one, not a count: 1 for two templates and 0 when the empty
        // slot is dropped.
        EXPECT_EQ(track->ambientsBlockListIndexes[0].maxIndex, static_cast<int>(cs.templates.size()) - 1);
        // The warning belongs to the case where the slot is left out; filling it with the default
        // block is silent.
        EXPECT_EQ(log.Contains(engine::LogLevel::Warning, "has an empty block slot"), !cs.withDefault);
        track->DestroyAllFromScene();
        engine::Object::DestroyImmediate(world);
        engine::Object::DestroyImmediate(car);
        engine::Object::DestroyImmediate(coreObject);
        // Clears the shared setup, so neither the next case nor a later test sees this one's
        // world.
        game::GameSetup::ResetInstance();
    }
}

TEST_F(EndlessTrackTest, GameoverReturnsEveryCopyAndUnloadingDestroysThem) {
    TestBlock sa{"SA"}, ea{"EA"}, sb{"SB"};
    MakeTrack({Ambient(TrackID::WORLD1_A, {{"A1"}}, &sa, &ea), Ambient(TrackID::WORLD1_B, {{"B1"}}, &sb)},
              [](game::EndlessTrack& t) { t.minDistance = 10; });
    // Together with the next steps this leaves the run in a mixed state: three blocks on the road,
    // a relax phase running and a change of ambient still pending. The end of the run has to undo
    // all of it.
    StartRun();
    world->SendMessage("ChangeAmbient", static_cast<int>(TrackID::WORLD1_B));
    track->PushBlock(0, 0);  // the end block of the first ambient
    track->relaxRailsLength = 50;
    world->SendMessage("ChangeAmbient", static_cast<int>(TrackID::WORLD1_A));  // pending
    // Holds references that turn false once their object is destroyed, which the end of the test
    // uses to check that no copy is left.
    std::vector<engine::Ref<engine::GameObject>> all;
    for (const auto& list : track->blocksCache)
        for (const auto& c : list) all.push_back(c);
    // The second ambient has no end block, so its slot is empty and has to be skipped.
    for (const auto* list : {&track->firstAmbientBlocksCache, &track->lastAmbientBlocksCache})
        for (const auto& c : *list)
            if (c) all.push_back(c);
    // The caches hold every copy that was made, including those on the road, so the loops below
    // miss none.
    EXPECT_EQ(all.size(), static_cast<size_t>(track->stats.blockCopies));
    // At least SA, A1 and EA are on the road and active, so the later check for inactive copies
    // has something to prove.
    EXPECT_GE(std::count_if(all.begin(), all.end(), [](const auto& c) { return c->ActiveSelf(); }), 3);

    world->BroadcastMessage("OnGameover", {}, engine::SendMessageOptions::DontRequireReceiver);
    for (const auto& c : all) {
        EXPECT_FALSE(c->ActiveSelf()) << c->Name();
        EXPECT_FALSE(c->GetComponent<EndlessBlock>()->used) << c->Name();
    }
    EXPECT_FALSE(track->gameStarted);
    EXPECT_EQ(track->worldBlockID, 0);
    EXPECT_FALSE(track->ambientJustChanged);
    // -1 means that no relax phase is scheduled.
    EXPECT_EQ(track->nextRelaxTime, -1);
    EXPECT_EQ(track->relaxRailsLength, -1);
    EXPECT_FALSE(player->ActiveBranch());
    // A new run starts at the first ambient's start block again.
    StartRun();
    EXPECT_EQ(Names(track->FirstBranch()), (std::vector<std::string>{"SA", "A1"}));

    track->DestroyAllFromScene();
    // The copies are checked only after a full frame has passed since they were told to go.
    engine->Frame();
    for (const auto& c : all) EXPECT_FALSE(c) << "destroyed";
    for (const auto& list : track->blocksCache) EXPECT_TRUE(list.empty());
    for (const auto* list : {&track->firstAmbientBlocksCache, &track->lastAmbientBlocksCache})
        for (const auto& c : *list) EXPECT_FALSE(c);
}

TEST_F(EndlessTrackTest, TheCachesAreWarmedForTheRoadAndCopiesAreReused) {
    // Two blocks taking turns, 250 m ahead and 10 m behind: up to five of each on the road at once.
    MakeTrack({Ambient(TrackID::WORLD1_A, {{"A", 50}, {"B", 50}})},
              [](game::EndlessTrack& t) { t.minDistance = 250; });
    // The number of copies made in advance, taken before the run so that any copy made later shows
    // up as a difference.
    int64_t warm = track->WarmCopies();
    EXPECT_EQ(track->blocksCache[0].size(), track->blocksCache[1].size());
    EXPECT_GE(warm, 8);
    StartRun();
    Drive(3000);
    EXPECT_EQ(track->stats.blockCopies, warm) << "no copy is made once the caches are warm";
    // 3000 m is the length of 60 blocks, and all but the last few have fallen 10 m behind by then.
    // Without reuse, the number of copies would have had to grow.
    EXPECT_GT(track->stats.blocksPopped, 50);
    // A new run starts from an emptied road, with the same copies.
    StartRun();
    EXPECT_EQ(track->stats.blockCopies, warm);
    EXPECT_EQ(player->SessionMeters(), 0);
    EXPECT_EQ(track->FirstBranch()->trackBranch->startLength, 0);
}

TEST_F(EndlessTrackTest, WhenEveryCopyIsOnTheRoadANewOneIsMadeAndKept) {
    MakeTrack({Ambient(TrackID::WORLD1_A, {{"A", 50}})}, [](game::EndlessTrack& t) { t.minDistance = 100; });
    size_t warm = track->blocksCache[0].size();
    // (100 + 10 + 50) / 50 = 3.2, rounded up to 4, and one more makes 5.
    EXPECT_EQ(warm, 5u) << "(100 m ahead + 10 m behind + one block) / 50 m, plus one";
    track->minDistance = 400;  // the look-ahead grows after the caches were made
    StartRun();
    Frames(12);
    EXPECT_GE(track->RoadEnd(), 400);
    // A road of at least 400 m needs eight blocks of 50 m, three more than the five that were
    // warmed.
    EXPECT_GT(track->blocksCache[0].size(), warm);
    // The extra copies are kept in the cache with the others, so the cache and the counter stay
    // equal.
    EXPECT_EQ(static_cast<int64_t>(track->blocksCache[0].size()), track->stats.blockCopies);
}

TEST_F(EndlessTrackTest, WhenNoBlockFitsTheRoadStillGoesOn) {
    TestBlock hard{"Hard"};
    // The only template needs a difficulty of at least 60, which is reached at about 1200 m. At
    // 500 m the difficulty is only 25, so no block fits during the whole drive.
    hard.layers = {{"Hard", 0, 60, 100}};
    engine::LogCapture log;
    MakeTrack({Ambient(TrackID::WORLD1_A, {hard})});
    StartRun();
    Drive(500);
    EXPECT_GT(track->RoadEnd(), player->TrackPos() + 50);
    EXPECT_GT(track->stats.drawFallbacks, 0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "the draw eases its filters"));
    // Running out of fitting blocks is expected and gives a warning, not an error; the road still
    // has to go on.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(EndlessTrackTest, AForkSplitsTheRoadAndThePathNotTakenIsCleared) {
    TestBlock straight{"S", 50};
    TestBlock fork{"F", 60};
    fork.fork = true;
    // Only straight blocks may follow the fork's exits, so neither path can begin with another
    // fork.
    fork.whiteList = {"S"};
    MakeTrack({Ambient(TrackID::WORLD1_A, {straight, fork})},
              [](game::EndlessTrack& t) { t.minDistance = 120; });
    // The draw order: a straight block, the fork, then straight blocks.
    track->blockIdsLRU = {0, 1, 0, 0, 0, 0};
    // Made before StartRun, because the fork is the second block laid and its exits get their
    // branches right then.
    engine::LogCapture log;
    StartRun();
    EXPECT_TRUE(log.Contains("Link #0 got branch #0"));
    EXPECT_TRUE(log.Contains("Link #1 got branch #1"));
    track->blockIdsLRU.remove(1);  // one fork only
    auto root = track->FirstBranch();
    EXPECT_EQ(Names(root), (std::vector<std::string>{"S", "F"}));
    ASSERT_EQ(root->links.size(), 2u);
    // The root and the two paths make three branches. Only the two paths are open, since the root
    // ends at the fork and can't be pushed on.
    EXPECT_EQ(track->branches.size(), 3u);
    EXPECT_EQ(track->openBranches.size(), 2u);
    EXPECT_EQ(track->stats.forks, 1);
    Frames(4);
    auto taken = root->links[0];
    auto other = root->links[1];
    // The straight block ends at 50 m and the stem adds 20 m, so both paths count on from 70 m.
    EXPECT_EQ(taken->trackBranch->startLength, 70) << "the paths start after the fork's stem";
    // Both paths are laid on, the first at the left exit.
    ASSERT_FALSE(taken->Empty());
    EXPECT_EQ(taken->head->transform->Position().x, -10);
    EXPECT_EQ(other->head->transform->Position().x, 10);
    int branchChanges = 0, blockChanges = 0;
    Drive(400, 75, [&] {
        branchChanges = player->branchChanges;
        blockChanges = player->blockChanges;
    });
    EXPECT_EQ(branchChanges, 1);
    EXPECT_EQ(player->ActiveBranch(), taken) << "the first exit is taken";
    // The active block follows the car into the branch after the fork.
    EXPECT_EQ(NameOf(player->ActiveBlock()->block.get()), "S");
    EXPECT_NEAR(player->TrackPos(), 401, 1.5f);
    EXPECT_GE(blockChanges, 7);
    // The fork block fell behind and was removed; then the other path was cleared.
    EXPECT_TRUE(other->Empty());
    EXPECT_TRUE(log.Contains("Clearing branch #1")) << "the root went first, the path not taken was second";
    EXPECT_EQ(track->branches.size(), 1u);
    EXPECT_EQ(track->FirstBranch(), taken);
    EXPECT_GT(track->RoadEnd(), player->TrackPos() + 60);
}

}  // namespace

namespace {

TEST_F(EndlessTrackTest, TheWorldsSkyIsInstalledWhenTheGeneratorIsMade) {
    auto sky = std::make_shared<engine::Material>();
    sky->shader = engine::Material::Shader::Sky;
    std::string askedFor;
    // Installed before MakeTrack, because the sky is asked for while the generator is being made.
    game::SetSkyMaterialResolver([&](const std::string& name, int) {
        askedFor = name;
        return sky;
    });
    // This count is shared by the whole program and may already be above zero, so the test
    // compares the difference.
    int updates = engine::RenderSettings::EnvironmentUpdates();
    MakeTrack({Ambient(TrackID::WORLD1_A, {{"A"}})});
    EXPECT_EQ(engine::RenderSettings::Skybox(), sky);
    EXPECT_EQ(engine::RenderSettings::EnvironmentUpdates(), updates + 1);
    EXPECT_EQ(askedFor, game::GameSetup::Instance()->worldInfo[0].skyboxMat);
    // The resolver refers to local variables of this test, so it must be removed before they go
    // out of scope; a later track would otherwise call it with dangling references.
    game::SetSkyMaterialResolver(nullptr);
}

}  // namespace
