#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "game/track/LevelObject.h"
#include "game/track/LevelRoot.h"
#include "game/track/Mark.h"
#include "game/track/MovingLevelObject.h"
#include "support/EngineFixture.h"

namespace {

using game::LevelCell;
using game::LevelObject;
using game::LevelRoot;
using Korvex::BoundsG;
using Korvex::Vector3G;

// A grid over x, z in [0, 160] (leaves of 10 x 10), y in [-10, 10].
class LevelGridTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        rootObject = engine::GameObject::Create("LevelRoot");
        root = rootObject->AddComponent<LevelRoot>();
        root->worldBoundsMin = {0, -10, 0};
        root->worldBoundsMax = {160, 10, 160};
    }
    template <typename T = LevelObject>
    T* Add(const char* category, int mask, engine::Vec3 pos, engine::GameObject* parent = nullptr) {
        auto* go = engine::GameObject::Create(category);
        go->transform()->SetParent((parent ? parent : rootObject)->transform(), false);
        go->transform()->SetPosition(pos);
        T* lo = go->AddComponent<T>();
        lo->category = category;
        lo->layersMask = mask;
        return lo;
    }
    int Depth(const LevelCell* c) {
        int d = 0;
        for (; c->Parent(); c = c->Parent()) ++d;
        return d;
    }
    engine::GameObject* rootObject = nullptr;
    LevelRoot* root = nullptr;
};

TEST_F(LevelGridTest, BuildsFiveLevelsOfQuarters) {
    root->Initialize();
    const LevelCell* c = root->RootCell();
    ASSERT_NE(c, nullptr);
    int levels = 1;
    while (!c->Children().empty()) {
        ASSERT_EQ(c->Children().size(), 4u);
        EXPECT_EQ(c->Children()[0]->Bounds().min.y, -10.0f);
        EXPECT_EQ(c->Children()[0]->Bounds().max.y, 10.0f);
        c = c->Children()[0].get();
        ++levels;
    }
    EXPECT_EQ(levels, 5);
    EXPECT_EQ(c->Bounds().size().x, 10.0f);
}

TEST_F(LevelGridTest, ObjectsLandInTheSmallestCellThatStrictlyContainsThem) {
    LevelObject* inside = Add("a", 1, {15, 0, 15});
    LevelObject* onLowerX = Add("a", 1, {15, 0, 15});
    LevelObject* outside = Add("a", 1, {500, 0, 500});
    root->Initialize();
    EXPECT_EQ(Depth(inside->Cell()), 4);
    EXPECT_EQ(inside->Cell()->Bounds().min.x, 10.0f);
    // A box whose lower x equals the leaf's lower x is not inside the leaf: one level up.
    onLowerX->SetBounds(BoundsG({10, 0, 12}, {15, 0, 18}));
    EXPECT_EQ(Depth(onLowerX->Cell()), 3);
    onLowerX->SetBounds(BoundsG({10.5f, 0, 12}, {15, 0, 18}));
    EXPECT_EQ(Depth(onLowerX->Cell()), 4);
    EXPECT_EQ(outside->Cell(), root->RootCell());
    // Objects outside the world are found by a query that overlaps them, and only by those.
    EXPECT_EQ(root->Query(BoundsG({499, -1, 499}, {501, 1, 501})), (std::vector<LevelObject*>{outside}));
    EXPECT_TRUE(root->Query(BoundsG({600, -1, 600}, {601, 1, 601})).empty());
    // A box holding the whole world still tests what lies outside it.
    auto all = root->Query(BoundsG({-1, -11, -1}, {161, 11, 161}));
    EXPECT_EQ(std::count(all.begin(), all.end(), outside), 0);
    EXPECT_EQ(all.size(), 2u);
}

TEST_F(LevelGridTest, QueriesFilterByBoxCategoryAndMask) {
    LevelObject* t1 = Add("tokens", 1, {5, 0, 5});
    LevelObject* t2 = Add("tokens", 2, {150, 0, 150});
    LevelObject* car = Add("cars", 4, {6, 0, 6});
    root->Initialize();
    BoundsG nearOrigin({0, -1, 0}, {20, 1, 20});
    struct Case {
        const char* what;
        std::vector<LevelObject*> got, want;
    } cases[] = {
        {"box", root->Query(nearOrigin), {t1, car}},
        {"box and category", root->Query(nearOrigin, "tokens"), {t1}},
        {"box and mask", root->Query(nearOrigin, 4), {car}},
        {"category everywhere", root->Query(std::string_view("tokens")), {t1, t2}},
        {"mask everywhere", root->Query(2), {t2}},
        {"mask of two bits", root->Query(root->WorldBounds(), 3), {t1, t2}},
        {"unknown category", root->Query(std::string_view("birds")), {}},
    };
    for (const Case& c : cases) {
        auto sorted = [](std::vector<LevelObject*> v) {
            std::sort(v.begin(), v.end());
            return v;
        };
        EXPECT_EQ(sorted(c.got), sorted(c.want)) << c.what;
    }
    EXPECT_EQ(root->RootCell()->GetNumObjectsOfCategory("tokens"), 2);
    EXPECT_EQ(root->RootCell()->GetNumObjectsWithMask(3), 2);
    // A category nobody has is skipped at the root: the quarter of t2 counts no cars.
    for (const auto& ch : root->RootCell()->Children())
        if (ch->Bounds().Contains(t2->Bounds())) {
            EXPECT_EQ(ch->GetNumObjectsOfCategory("cars"), 0);
        }
}

TEST_F(LevelGridTest, CategoryAndMaskQueriesSkipSubtreesThatCountNone) {
    LevelObject* mark = Add("tokens", 1, {5, 0, 5});
    LevelObject* car = Add("cars", 2, {150, 0, 150});
    root->Initialize();
    // Written behind the grid's back: the car's cells still count no "tokens" and no bit 0, so those
    // queries never look at its objects, whatever box they use.
    car->category = "tokens";
    car->layersMask = 1;
    const BoundsG carCorner({140, -1, 140}, {160, 1, 160});
    EXPECT_EQ(root->Query(root->WorldBounds(), "tokens"), (std::vector<LevelObject*>{mark}));
    EXPECT_TRUE(root->Query(carCorner, "tokens").empty());
    EXPECT_TRUE(root->Query(carCorner, 1).empty());
    EXPECT_EQ(root->Query(carCorner), (std::vector<LevelObject*>{car})) << "no filter: the box decides";
    // Through the setters the counts follow and the car is found.
    car->category = "cars";
    car->layersMask = 2;
    car->SetCategory("tokens");
    car->SetLayersMask(1);
    EXPECT_EQ(root->Query(carCorner, "tokens"), (std::vector<LevelObject*>{car}));
    EXPECT_EQ(root->Query(carCorner, 1), (std::vector<LevelObject*>{car}));
}

TEST_F(LevelGridTest, PointQueryFindsTheFlatBoxOfAMark) {
    auto* mo = engine::GameObject::Create("Mark");
    mo->transform()->SetParent(rootObject->transform(), false);
    mo->transform()->SetPosition({40, 0, 40});
    auto* mark = mo->AddComponent<game::Mark>();
    mark->lengthOrRadius = 20;
    mark->width = 17.5f;
    auto* lo = mo->AddComponent<LevelObject>();
    lo->category = "tokens";
    lo->layersMask = 1;
    root->Initialize();
    // "OnInit" made the mark replace its bounds with its road box.
    EXPECT_EQ(lo->Bounds().min, Vector3G(40 - 8.75f, 0, 40));
    EXPECT_EQ(lo->Bounds().max, Vector3G(40 + 8.75f, 0, 60));
    auto at = [&](float x, float z) { return root->Query(BoundsG({x, 0, z}, {x, 0, z}), "tokens"); };
    EXPECT_EQ(at(45, 50).size(), 1u);
    EXPECT_EQ(at(40 + 8.75f, 60).size(), 1u) << "touching the box's faces counts";
    EXPECT_TRUE(at(40 + 8.8f, 50).empty());
}

TEST_F(LevelGridTest, AQueryBeforeTheGridExistsIsEmpty) {
    Add("tokens", 1, {5, 0, 5});
    EXPECT_TRUE(root->Query(std::string_view("tokens")).empty());
    EXPECT_TRUE(root->Query(BoundsG({0, 0, 0}, {100, 1, 100})).empty());
}

TEST_F(LevelGridTest, AMovingObjectsCountsFollowItAcrossQuarters) {
    root->Initialize();
    // A car made after the grid: it joins on its first frame.
    auto* car = Add<game::MovingLevelObject>("cars", 8, {15, 0, 15});
    EXPECT_EQ(car->Cell(), nullptr);
    Frames(1);
    LevelCell* oldLeaf = car->Cell();
    ASSERT_NE(oldLeaf, nullptr);
    EXPECT_EQ(Depth(oldLeaf), 4);
    car->transform()->SetPosition({25, 0, 15});  // the neighbouring leaf, same parent
    Frames(1);
    LevelCell* newLeaf = car->Cell();
    EXPECT_NE(newLeaf, oldLeaf);
    EXPECT_EQ(oldLeaf->GetNumObjectsOfCategory("cars"), 0);
    EXPECT_EQ(newLeaf->GetNumObjectsOfCategory("cars"), 1);
    EXPECT_EQ(newLeaf->GetNumObjectsWithMask(8), 1);
    EXPECT_EQ(oldLeaf->GetNumObjectsWithMask(8), 0);
    EXPECT_EQ(newLeaf->Parent()->GetNumObjectsOfCategory("cars"), 1);
    EXPECT_EQ(root->RootCell()->GetNumObjectsOfCategory("cars"), 1);
    // The previous frame's matrix is kept.
    EXPECT_EQ(car->PrevLocalToWorld().position().x, 15.0f);
    EXPECT_EQ(car->LocalToWorld().position().x, 25.0f);
    // Changing the category while registered moves the counts.
    car->SetCategory("trucks");
    EXPECT_EQ(root->RootCell()->GetNumObjectsOfCategory("cars"), 0);
    EXPECT_EQ(newLeaf->GetNumObjectsOfCategory("trucks"), 1);
    // Destroying it unregisters it.
    engine::Object::DestroyImmediate(car->gameObject());
    EXPECT_EQ(root->RootCell()->GetNumObjectsOfCategory("trucks"), 0);
}

// The grid follows a point down the road: far along, objects still land in small cells and a
// query finds exactly what a test of every object would.
TEST_F(LevelGridTest, TheGridFollowsThePointSoFarAlongObjectsStillLandInLeaves) {
    root->Initialize();
    root->Follow({80, 0, 20});  // where the point starts: 1/8 of the way along z
    EXPECT_EQ(root->GridMoves(), 0);
    root->Follow({80, 0, 70});  // within 3/8 of the size: the grid stays
    EXPECT_EQ(root->GridMoves(), 0);
    for (float z : {1000.0f, 50'000.0f, 200'000.0f}) {
        root->Follow({80, 0, z});
        const BoundsG& b = root->RootCell()->Bounds();
        EXPECT_NEAR(b.min.z, z - 20, 10.0f) << z << ": moved in whole leaves to put the point back";
        EXPECT_EQ(b.size().z, 160.0f) << z;
        EXPECT_EQ(b.min.x, 0.0f) << z << ": no sideways move";
        // Objects registered behind and ahead of the point.
        std::vector<LevelObject*> near;
        for (float dz : {-15.0f, 5.0f, 45.0f, 95.0f}) near.push_back(Add("cars", 2, {75, 0, z + dz}));
        for (LevelObject* o : near) {
            o->Initialize();
            ASSERT_NE(o->Cell(), nullptr);
            EXPECT_EQ(Depth(o->Cell()), 4) << z << ": in a leaf, not tested one by one at the root";
        }
        auto found = root->Query(BoundsG({70, -1, z}, {80, 1, z + 50}), "cars");
        EXPECT_EQ(found.size(), 2u) << z;
        for (LevelObject* o : near) engine::Object::DestroyImmediate(o->gameObject());
    }
    EXPECT_EQ(root->GridMoves(), 3);
}

TEST_F(LevelGridTest, MovingTheGridKeepsEveryObjectAndItsCounts) {
    LevelObject* behind = Add("tokens", 1, {50, 0, 30});
    LevelObject* ahead = Add("tokens", 1, {50, 0, 130});
    LevelObject* outside = Add("props", 4, {50, 0, 400});  // beyond the grid at first: the root holds it
    root->Initialize();
    EXPECT_EQ(outside->Cell(), root->RootCell());
    root->Follow({80, 0, 20});
    root->Follow({80, 0, 340});  // the grid now covers about z 320 to 480
    EXPECT_EQ(root->GridMoves(), 1);
    EXPECT_EQ(behind->Cell(), root->RootCell()) << "left behind: outside, at the root";
    EXPECT_EQ(Depth(ahead->Cell()), 0) << "z 130 is behind too";
    EXPECT_EQ(Depth(outside->Cell()), 4) << "now inside, in a leaf";
    EXPECT_EQ(root->RootCell()->GetNumObjectsOfCategory("tokens"), 2);
    EXPECT_EQ(root->RootCell()->GetNumObjectsOfCategory("props"), 1);
    EXPECT_EQ(root->RootCell()->GetNumObjectsWithMask(4), 1);
    EXPECT_EQ(outside->Cell()->GetNumObjectsOfCategory("props"), 1);
    EXPECT_EQ(root->Query(BoundsG({0, -1, 390}, {160, 1, 410}), "props").size(), 1u);
    EXPECT_EQ(root->Query(BoundsG({0, -1, 0}, {160, 1, 200}), "tokens").size(), 2u)
        << "those left behind still answer, tested one by one";
}

}  // namespace
