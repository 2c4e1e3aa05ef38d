/*
 * Checks track blocks at two levels: the content folder's own files, which must load without
 * errors and leave the draw a candidate after each exit, and small JSON texts parsed in place,
 * whose error reports and built objects are compared with exact expectations. The content tests
 * register the block prefabs, then load GameSetup.json, and instantiate the prefabs its ambients
 * hold to read their components. The parser tests hand text straight to ParseBlockFile. Registered
 * prefabs outlive a single call, so the fixture empties the registry after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "content/TrackBlocks.h"
#include "engine/core/Log.h"
#include "engine/scene/Prefab.h"
#include "game/track/EndlessBlock.h"
#include "game/track/EndlessBlockLink.h"
#include "game/track/EndlessObject.h"
#include "game/track/GameSetup.h"
#include "game/track/Mark.h"
#include "support/EngineFixture.h"

namespace {

class TrackBlocksTest : public testsupport::EngineTest {
protected:
    void TearDown() override {
        // Prefabs go before the base fixture takes the engine down; left registered, they would be
        // visible to the next test in the process.
        engine::PrefabRegistry::Clear();
        EngineTest::TearDown();
    }
};

TEST_F(TrackBlocksTest, EveryAmbientOfEveryWorldHasItsBlocksOnARoadWideEnoughForItsLanes) {
    // Capturing starts before registration, so an error logged while the block files load fails
    // the test even when some blocks were registered.
    engine::LogCapture log;
    ASSERT_GT(content::RegisterTrackBlocks(std::string(LANESHIFT_CONTENT_DIR) + "/blocks"), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << (log.Entries().empty() ? "" : log.Entries()[0].text);
    auto setup = game::GameSetup::LoadFromFile(std::string(LANESHIFT_CONTENT_DIR) + "/GameSetup.json");
    ASSERT_TRUE(setup);
    int worldsWithTracks = 0;
    for (const auto& w : setup->worldInfo) {
        // This placeholder world is left out of the count and of the track checks below.
        if (w.worldName == "Coming Soon!") continue;
        ++worldsWithTracks;
        SCOPED_TRACE(w.worldName);
        // Distinct ambient slots the stages ask for. Ids are reduced modulo 4, so 5 and 9 both
        // count as slot 1.
        std::set<int> used;
        for (const auto& stage : w.trackInfo.stageConfiguration)
            for (game::TrackID id : stage.ambientIdList) used.insert(static_cast<int>(id) % 4);
        // Gathered over all blocks of all the world's ambients: one relax layer anywhere in the
        // world is enough.
        bool relaxLayer = false;
        for (const auto& amb : w.trackInfo.trackDataList) {
            SCOPED_TRACE(game::TrackIDName(amb.trackStartID));
            ASSERT_TRUE(amb.startBlock && amb.endBlock);
            EXPECT_GE(amb.blocks.size(), 4u) << "a start, an end and at least four blocks";
            for (const engine::PrefabPtr& p : amb.blocks) {
                ASSERT_TRUE(p) << "an empty block slot";
                engine::GameObject* go = engine::Instantiate(*p);
                auto* block = go->GetComponent<game::EndlessBlock>();
                ASSERT_NE(block, nullptr) << p->Name() << " is not a registered block";
                EXPECT_GE(block->ExitCount(), 1);
                for (const auto& l : block->layers) relaxLayer |= l.IsRelax();
                // Every lane centre of this world lies on the road of every mark.
                int n = w.laneCount;
                for (auto* m : go->GetComponentsInChildren<game::Mark>()) {
                    for (int i = 0; i < n; ++i) {
                        // Lane centres spread evenly over -0.75 to 0.75 of the half width 8.75.
                        // Four lanes give -0.75, -0.25, 0.25 and 0.75, so the outermost centre
                        // lies 6.5625 from the middle, inside the 8.75 of a 17.5 wide mark. A
                        // single lane sits at 0, which also avoids dividing by n - 1 = 0.
                        float t = n > 1 ? i * (1.5f / (n - 1)) - 0.75f : 0.0f;
                        EXPECT_LT(std::fabs(t * 8.75f), m->width * 0.5f);
                    }
                    EXPECT_EQ(m->width, 17.5f);
                }
                // Each instance is needed only for its own checks, so it is destroyed before the
                // next prefab is built.
                engine::Object::DestroyImmediate(go);
            }
        }
        EXPECT_TRUE(relaxLayer) << "every world has a relax layer";
        // Compares counts only: the stages may not use more distinct slots than the world has
        // ambients.
        EXPECT_LE(used.size(), w.trackInfo.trackDataList.size());
    }
    // Keeps the test from passing on a setup whose worlds were all skipped or absent.
    EXPECT_GE(worldsWithTracks, 5);
}

// The draw needs a candidate after every block of an ambient, at every difficulty the follower can
// ask for and in relax phases; otherwise it has to ease its filters and the road loses its rules.
TEST_F(TrackBlocksTest, EveryAmbientOffersABlockAfterEveryExitAtEveryDifficulty) {
    ASSERT_GT(content::RegisterTrackBlocks(std::string(LANESHIFT_CONTENT_DIR) + "/blocks"), 0);
    auto setup = game::GameSetup::LoadFromFile(std::string(LANESHIFT_CONTENT_DIR) + "/GameSetup.json");
    ASSERT_TRUE(setup);
    int exitsChecked = 0;
    for (const auto& w : setup->worldInfo) {
        SCOPED_TRACE(w.worldName);
        for (const auto& amb : w.trackInfo.trackDataList) {
            SCOPED_TRACE(game::TrackIDName(amb.trackStartID));
            // Candidates for the draw. The names vector runs parallel to it, so index i must mean
            // the same block in both; empty slots are skipped in both.
            std::vector<engine::GameObject*> drawn;
            std::vector<std::string> names;
            for (const auto& p : amb.blocks)
                if (p) {
                    drawn.push_back(engine::Instantiate(*p));
                    names.push_back(p->Name());
                }
            // The blocks that can come before a draw: the candidates themselves plus the start
            // block, which has exits to check but is not added to the candidates.
            std::vector<engine::GameObject*> before = drawn;
            if (amb.startBlock) before.push_back(engine::Instantiate(*amb.startBlock));
            for (engine::GameObject* prev : before) {
                auto* pb = prev->GetComponent<game::EndlessBlock>();
                ASSERT_NE(pb, nullptr);
                for (int e = 0; e < pb->ExitCount(); ++e) {
                    const game::EndlessBlockLink* link = pb->Exit(e);
                    ++exitsChecked;
                    auto admitted = [&](const std::string& name) {
                        auto named = [&](const engine::PrefabPtr& t) { return t && t->Name() == name; };
                        // A filled white list decides alone and the black list is then not
                        // consulted. With both lists empty every name is admitted, since none_of
                        // over nothing is true.
                        if (!link->whiteList.empty())
                            return std::any_of(link->whiteList.begin(), link->whiteList.end(), named);
                        return std::none_of(link->blackList.begin(), link->blackList.end(), named);
                    };
                    for (int d = -1; d <= 100; ++d) {  // -1: a relax phase
                        bool found = false;
                        for (size_t i = 0; i < drawn.size() && !found; ++i) {
                            auto* c = drawn[i]->GetComponent<game::EndlessBlock>();
                            // In relax only the exclusion flag counts; at a difficulty the block
                            // needs a normal layer covering that value.
                            bool fits = d < 0 ? !c->excludeFromRelax : c->HasNormalLayerFor(d);
                            found = fits && admitted(names[i]);
                        }
                        EXPECT_TRUE(found)
                            << "after " << prev->Name() << " exit " << e
                            << (d < 0 ? " in relax" : " at difficulty ") << (d < 0 ? "" : std::to_string(d));
                        // One gap is reported per exit, at its lowest failing value, instead of up
                        // to 102 messages for the same hole.
                        if (!found) break;
                    }
                }
            }
            // This list also holds every pointer in drawn, so destroying its objects once frees
            // both; going over drawn as well would destroy them twice.
            for (engine::GameObject* go : before) engine::Object::DestroyImmediate(go);
        }
    }
    EXPECT_GE(exitsChecked, 5 * 5) << "five worlds, each with an ambient of a start and four blocks";
}

TEST_F(TrackBlocksTest, ABadBlockFileIsReportedByFileBlockAndProblem) {
    struct Case {
        const char* text;
        const char* fragment;
        // Number of blocks that must survive parsing. The last case expects 1: a bad block is
        // dropped without taking its valid neighbour along.
        size_t good;
    } cases[] = {
        {"{ \"ambients\": [ { \"blocks\": [ {\"name\": \"X\" ", "bad.json: syntax error at line 1", 0},
        {R"({"ambients": [{"blocks": [{"name": "X", "length": -5, "exits": [{}]}]}]})",
         "ambients[0].blocks[0].length: the value -5 is out of range (1 to 1000); the block 'X' is left out",
         0},
        {R"({"ambients": [{"blocks": [{"length": 50, "exits": [{}]}]}]})",
         "ambients[0].blocks[0].name: missing (expected the block's name); the block is left out", 0},
        {R"({"worldIndex": 1})",
         "bad.json: ambients: missing (expected a list of ambients); every block of the file is left out", 0},
        {R"({"ambients": [{"width": 20}]})",
         "ambients[0].blocks: missing (expected a list of blocks); the ambient is left out", 0},
        {R"({"ambients": [{"blocks": [7]}]})",
         "ambients[0].blocks[0]: expected an object, found the number 7; the block is left out", 0},
        {R"({"ambients": [{"blocks": [{"name": "X", "exits": []}]}]})",
         "ambients[0].blocks[0].exits: a block needs at least one exit", 0},
        {R"({"ambients": [{"blocks": [{"name": "X", "frequency": "Often", "exits": [{}]}]}]})",
         "blocks[0].frequency: expected one of Lowest, Low, Medium, High, Highest; found the text \"Often\"",
         0},
        {R"({"ambients": [{"blocks": [{"name": "X", "exits": [{}], "layers": [{"name": "A"}],
             "scenery": [{"kind": "tree", "x": 20, "z": 5, "layers": ["B"]}]}]}]})",
         "scenery[0].layers[0]: scenery names the unknown layer 'B'", 0},
        {R"({"ambients": [{"blocks": [{"name": "X", "exits": [{}], "scenery": [{"kind": "tree", "x": 3, "z": 5}]}]}]})",
         "scenery[0].x: scenery 'tree' at x 3 stands on the road", 0},
        {R"({"ambients": [{"blocks": [{"name": "Good", "exits": [{}]}, {"name": "Bad", "marks": 0, "exits": [{}]}]}]})",
         "blocks[1].marks: the value 0 is out of range (1 to 100); the block 'Bad' is left out", 1},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so a message from an earlier text cannot satisfy this one's
        // checks.
        engine::LogCapture log;
        auto blocks = content::ParseBlockFile(c.text, "bad.json");
        EXPECT_EQ(blocks.size(), c.good) << c.text;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.fragment)) << c.fragment;
        // Checked separately because many fragments start at the JSON path and would match without
        // the file name.
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "bad.json"));
    }
}

TEST_F(TrackBlocksTest, ABlockIsBuiltWithItsMarksExitsLayersAndScenery) {
    auto blocks = content::ParseBlockFile(
        R"({"worldIndex": 1, "ambients": [{"width": 17.5, "blocks": [
            {"name": "T_Block", "length": 75, "marks": 3, "frequency": "High", "cacheSize": "Big", "excludeFromRelax": true,
             "layers": [{"name": "Easy", "diffMin": 0, "diffMax": 40}, {"name": "Relax", "diffMin": 0, "diffMax": 100}],
             "exits": [{"blackList": ["T_Block"]}],
             "scenery": [{"kind": "rock", "every": 25, "start": 10, "offset": 14, "sides": "both", "size": [2, 2, 2], "layers": ["Relax"]}]}]}]})",
        "t.json");
    ASSERT_EQ(blocks.size(), 1u);
    // The next step, z = 85, would lie beyond the length of 75.
    EXPECT_EQ(blocks[0].scenery.size(), 6u);  // z = 10, 35, 60 on both sides
    // The prefab must be registered before the lookup by name below can find it.
    content::RegisterBlockPrefab(blocks[0]);
    engine::GameObject* go = engine::Instantiate(*engine::PrefabRegistry::Get("T_Block"));
    auto* b = go->GetComponent<game::EndlessBlock>();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->frequency, game::EndlessBlock::Frequency::High);
    EXPECT_EQ(b->cacheSize, game::EndlessBlock::CacheSize::Big);
    EXPECT_TRUE(b->excludeFromRelax);
    // The file lists one exit, yet two links are expected; the exit is the one at index 1, placed
    // at the block's far end.
    ASSERT_EQ(b->links.size(), 2u);
    EXPECT_EQ(b->links[1]->transform()->Position().z, 75);
    ASSERT_EQ(b->links[1]->blackList.size(), 1u);
    // The block bars itself from following itself, so the name in its own black list has to
    // resolve to its own prefab.
    EXPECT_EQ(b->links[1]->blackList[0]->Name(), "T_Block");
    auto marks = go->GetComponentsInChildren<game::Mark>();
    ASSERT_EQ(marks.size(), 3u);
    EXPECT_EQ(b->firstToken.get(), marks[0]);
    EXPECT_EQ(marks[0]->nextLinks.size(), 1u);
    // Three marks share the length of 75, 25 each: they start at 0, 25 and 50, and the last one
    // ends exactly at the exit.
    EXPECT_EQ(marks[2]->transform()->Position().z, 50);
    EXPECT_EQ(marks[2]->Length(), 25);
    EXPECT_EQ(go->GetComponentsInChildren<game::EndlessObject>().size(), 6u);
}

}  // namespace
