#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "game/track/LevelObject.h"
#include "game/track/LevelRoot.h"
#include "game/track/Mark.h"
#include "game/track/MarkManager.h"
#include "game/track/TrackBranch.h"
#include "support/EngineFixture.h"

namespace {

using game::Mark;
using Korvex::Vector3G;

void ExpectNear(Vector3G a, Vector3G b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class MarkTest : public testsupport::EngineTest {
protected:
    Mark* MakeRect(float length, engine::Vec3 pos = {}, engine::GameObject* parent = nullptr) {
        auto* go = engine::GameObject::Create("Rect");
        if (parent) go->transform()->SetParent(parent->transform(), false);
        go->transform()->SetPosition(pos);
        auto* m = go->AddComponent<Mark>();
        m->type = Mark::MarkType::Rect;
        m->lengthOrRadius = length;
        m->width = 17.5f;
        m->UpdateMatrices();
        return m;
    }
    Mark* MakeCurve(float radius, float angle, float dir) {
        auto* m = engine::GameObject::Create("Curve")->AddComponent<Mark>();
        m->type = Mark::MarkType::Curve;
        m->lengthOrRadius = radius;
        m->arcAngle = angle;
        m->curveDir = dir;
        m->width = 17.5f;
        m->UpdateMatrices();
        return m;
    }
};

TEST_F(MarkTest, StraightMarkCoordinates) {
    Mark* m = MakeRect(20);
    Vector3G pos, tang;
    m->TokenToWorld(0.5f, -1, pos, tang);
    ExpectNear(pos, {-8.75f, 0, 10});
    ExpectNear(tang, {0, 0, 1});
    float l = 0, t = 0;
    m->WorldToToken({8.75f, 0, 30}, l, t);
    EXPECT_NEAR(l, 1.5f, 1e-5f);
    EXPECT_NEAR(t, 1.0f, 1e-5f);
    // Moved by its transform, the coordinates follow ("OnMove").
    m->transform()->SetPosition({0, 0, 100});
    m->gameObject()->SendMessage("OnMove");
    m->WorldToToken({0, 0, 110}, l, t);
    EXPECT_NEAR(l, 0.5f, 1e-5f);
}

TEST_F(MarkTest, CurvedMarkCoordinatesAndLength) {
    Mark* right = MakeCurve(50, 90, -1);
    Vector3G pos, tang;
    right->TokenToWorld(1, 0, pos, tang);
    ExpectNear(pos, {50, 0, 50});
    ExpectNear(tang, {1, 0, 0});
    float l = 0, t = 0;
    right->WorldToToken({50, 0, 50}, l, t);
    EXPECT_NEAR(l, 1, 1e-4f);
    EXPECT_NEAR(t, 0, 1e-4f);
    right->TokenToWorld(0, 0, pos, tang);
    ExpectNear(pos, {0, 0, 0});
    // Halfway, on the right edge (nearer the centre of a right-hand bend).
    right->TokenToWorld(0.5f, 1, pos, tang);
    right->WorldToToken(pos, l, t);
    EXPECT_NEAR(l, 0.5f, 1e-4f);
    EXPECT_NEAR(t, 1, 1e-4f);
    // Before the start the longitudinal coordinate is negative.
    right->WorldToToken({0, 0, -5}, l, t);
    EXPECT_LT(l, 0);

    Mark* left = MakeCurve(50, 90, 1);
    left->TokenToWorld(1, 0, pos, tang);
    ExpectNear(pos, {-50, 0, 50});
    ExpectNear(tang, {-1, 0, 0});

    EXPECT_NEAR(right->Length(), 78.54f, 0.01f);
    right->SetLength(157.08f);
    EXPECT_NEAR(right->arcAngle, 180, 0.01f);
}

TEST_F(MarkTest, CurvedCoordinatesRoundTripOnBothSides) {
    struct Case {
        float l, t;
    } cases[] = {{0.25f, -0.5f}, {0.5f, 1}, {1, 0}, {0.9f, -1}, {-0.1f, 0.3f}, {1.2f, 0}};
    for (float dir : {1.0f, -1.0f}) {
        Mark* m = MakeCurve(40, 60, dir);
        for (const Case& cs : cases) {
            SCOPED_TRACE(testing::Message() << "d " << dir << " l " << cs.l << " t " << cs.t);
            Vector3G pos, tang;
            m->TokenToWorld(cs.l, cs.t, pos, tang);
            // The bend goes towards the side of the centre: left for d = +1, right for d = -1.
            if (cs.l > 0) {
                EXPECT_EQ(tang.x<0, dir> 0);
            }
            float l = 0, t = 0;
            m->WorldToToken(pos, l, t);
            EXPECT_NEAR(l, cs.l, 1e-4f);
            EXPECT_NEAR(t, cs.t, 1e-4f);
        }
    }
}

TEST_F(MarkTest, FlatBoundsCoverTheRoadSurface) {
    Mark* rect = MakeRect(20, {5, 3, 10});
    Korvex::BoundsG b = rect->ComputeBounds();
    ExpectNear(b.min, {5 - 8.75f, 0, 10});
    ExpectNear(b.max, {5 + 8.75f, 0, 30});
    // A right-hand quarter: from the start line to the far edge of its end.
    Korvex::BoundsG c = MakeCurve(50, 90, -1)->ComputeBounds();
    ExpectNear(c.min, {-8.75f, 0, 0});
    ExpectNear(c.max, {50, 0, 58.75f});
    // A half circle to the left passes the -x axis direction halfway.
    Korvex::BoundsG h = MakeCurve(50, 180, 1)->ComputeBounds();
    EXPECT_NEAR(h.max.z, 58.75f, 1e-3f);
    EXPECT_NEAR(h.min.x, -108.75f, 1e-3f);
}

TEST_F(MarkTest, BranchPositionsAndEvaluation) {
    Korvex::TrackBranch branch;
    branch.startLength = 100;
    Mark* a = MakeRect(10, {0, 0, 0});
    Mark* b = MakeRect(20, {0, 0, 10});
    Mark* c = MakeRect(30, {0, 0, 30});
    for (Mark* m : {a, b, c}) branch.AddToken(m);
    EXPECT_EQ(branch.Count(), 3);
    EXPECT_EQ(branch.Length(), 60);
    EXPECT_EQ(b->TrackBranchIndex(), 1);
    EXPECT_TRUE(b->IsTrackToken());
    EXPECT_EQ(branch.GetTrackPosition(b, 0.5f), 120);
    struct Case {
        float offset;
        Mark* mark;
        float z;
    } cases[] = {{110, a, 10}, {95, a, 0}, {170, c, 60}, {115, b, 15}, {130, b, 30}, {250, c, 60}};
    for (const Case& cs : cases) {
        Vector3G pos, tang;
        EXPECT_EQ(branch.EvaluateAt(cs.offset, 0, pos, tang), cs.mark) << cs.offset;
        EXPECT_NEAR(pos.z, cs.z, 1e-4f) << cs.offset;
    }
    branch.SetLengthScale(2);
    EXPECT_EQ(branch.invLenScale, 0.5f);
    EXPECT_EQ(branch.GetTrackPosition(b, 0.5f), 140);
    // Scaled, track distance runs twice as fast as distance along the marks.
    Case scaled[] = {{120, a, 10}, {130, b, 15}, {300, c, 60}};
    for (const Case& cs : scaled) {
        Vector3G pos, tang;
        EXPECT_EQ(branch.EvaluateAt(cs.offset, 0, pos, tang), cs.mark) << cs.offset;
        EXPECT_NEAR(pos.z, cs.z, 1e-4f) << cs.offset;
    }
    branch.Clear();
    EXPECT_EQ(branch.Count(), 0);
    EXPECT_EQ(branch.Length(), 0);
    EXPECT_FALSE(b->IsTrackToken()) << "a cleared branch no longer holds its marks";
    EXPECT_EQ(b->TrackBranch(), nullptr);
    // A mark strung on since then keeps its new branch when the old one is cleared.
    Korvex::TrackBranch later;
    branch.AddToken(a);
    branch.AddToken(c);
    later.AddToken(a);
    branch.Clear();
    EXPECT_EQ(a->TrackBranch(), &later);
    EXPECT_EQ(a->TrackBranchIndex(), 0);
    EXPECT_EQ(c->TrackBranch(), nullptr);
}

// The road behind the car leaves its branch: the marks ahead keep their numbers and positions.
TEST_F(MarkTest, DroppingTheMarksBehindKeepsTheNumbersAndPositionsAhead) {
    Korvex::TrackBranch branch;
    branch.startLength = 100;
    Mark* a = MakeRect(10, {0, 0, 0});
    Mark* b = MakeRect(20, {0, 0, 10});
    Mark* c = MakeRect(30, {0, 0, 30});
    for (Mark* m : {a, b, c}) branch.AddToken(m);
    branch.DropTokensBefore(2);
    EXPECT_EQ(branch.FirstIndex(), 2);
    EXPECT_EQ(branch.Count(), 3) << "one past the last number, as before";
    EXPECT_EQ(branch.branchTokens.size(), 1u);
    EXPECT_EQ(branch[0], nullptr);
    EXPECT_EQ(branch[1], nullptr);
    EXPECT_EQ(branch[2], c);
    EXPECT_EQ(branch[3], nullptr);
    EXPECT_EQ(branch.First(), c);
    EXPECT_EQ(c->TrackBranchIndex(), 2);
    EXPECT_FALSE(a->IsTrackToken()) << "a dropped mark no longer names the branch";
    EXPECT_EQ(branch.GetTrackPosition(c, 0.5f), 145);
    EXPECT_EQ(branch.GetTrackPosition(b, 0.5f), 100) << "a dropped mark has no position here";
    Vector3G pos, tang;
    EXPECT_EQ(branch.EvaluateAt(140, 0, pos, tang), c);
    EXPECT_NEAR(pos.z, 40, 1e-4f);
    EXPECT_EQ(branch.EvaluateAt(105, 0, pos, tang), c) << "behind the first mark left: clamped to it";
    // New marks go on numbering from the end; dropping nothing or past the end is harmless.
    Mark* d = MakeRect(5, {0, 0, 60});
    branch.AddToken(d);
    EXPECT_EQ(d->TrackBranchIndex(), 3);
    EXPECT_EQ(branch.GetTrackPosition(d, 0), 160);
    branch.DropTokensBefore(1);
    EXPECT_EQ(branch.FirstIndex(), 2);
    branch.DropTokensBefore(99);
    EXPECT_EQ(branch.FirstIndex(), 4);
    EXPECT_EQ(branch.Count(), 4);
    EXPECT_EQ(branch.First(), nullptr);
    branch.Clear();
    EXPECT_EQ(branch.FirstIndex(), 0);
}

TEST_F(MarkTest, ManagerWalksTheLinksOnceAndFindsTheMarkUnderAPoint) {
    auto* level = engine::GameObject::Create("LevelRoot");
    auto* root = level->AddComponent<game::LevelRoot>();
    root->worldBoundsMin = {-100, -10, -100};
    root->worldBoundsMax = {100, 10, 100};
    Mark* a = MakeRect(20, {0, 0, 0}, level);
    Mark* b = MakeRect(20, {0, 0, 20}, level);
    Mark* c = MakeRect(20, {0, 0, 40}, level);
    a->nextLinks.emplace_back(b);
    b->prevLinks.emplace_back(a);
    b->nextLinks.emplace_back(c);
    c->prevLinks.emplace_back(b);
    c->nextLinks.emplace_back(a);  // a loop back: a is reached by next and prev links
    a->prevLinks.emplace_back(c);
    for (Mark* m : {a, b, c}) {
        auto* lo = m->gameObject()->AddComponent<game::LevelObject>();
        lo->category = "tokens";
        lo->layersMask = 1;
    }
    root->Initialize();
    auto* mm = game::MarkManager::Instance();
    EXPECT_EQ(mm->Tokens().size(), 3u);
    // A point on the boundary of a and b: both hit, each once.
    auto hits = mm->GetTokens({0, 0, 20}, a);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].token, a);
    EXPECT_EQ(hits[1].token, b);
    // No start mark: the grid gives the mark under the point, at the car's height too.
    game::MarkManager::TokenHit hit;
    ASSERT_TRUE(mm->GetToken({3, 0.6f, 50}, hit));
    EXPECT_EQ(hit.token, c);
    EXPECT_NEAR(hit.longitudinal, 0.5f, 1e-5f);
    EXPECT_NEAR(hit.trasversal, 6 / 17.5f * 2 / 2, 1e-5f);
    EXPECT_FALSE(mm->GetToken({0, 0, 95}, hit));
    // A branch restricts the hits to its marks; its mask must share a bit.
    Korvex::TrackBranch br;
    br.AddToken(b);
    EXPECT_EQ(mm->GetTokens({0, 0, 30}, nullptr, &br, false, -1).size(), 1u);
    br.mask = 2;
    EXPECT_TRUE(mm->GetTokens({0, 0, 30}, nullptr, &br, false, 1).empty());
}

TEST_F(MarkTest, AQueryWithNothingToStartFromFindsNothing) {
    MakeRect(20);  // a mark that no grid knows of
    auto* mm = game::MarkManager::Instance();
    game::MarkManager::TokenHit hit;
    // No level grid at all, then a grid without any "tokens".
    EXPECT_TRUE(mm->GetTokens({0, 0, 10}).empty());
    EXPECT_FALSE(mm->GetToken({0, 0, 10}, hit));
    EXPECT_EQ(hit.token, nullptr);
    auto* level = engine::GameObject::Create("LevelRoot");
    auto* root = level->AddComponent<game::LevelRoot>();
    root->worldBoundsMin = {-100, -10, -100};
    root->worldBoundsMax = {100, 10, 100};
    auto* other = engine::GameObject::Create("Tree");
    other->transform()->SetParent(level->transform(), false);
    other->AddComponent<game::LevelObject>()->category = "props";
    root->Initialize();
    EXPECT_TRUE(mm->GetTokens({0, 0, 10}).empty());
    EXPECT_FALSE(mm->GetToken({0, 0, 10}, hit));
    // An empty branch gives no start mark either.
    Korvex::TrackBranch empty;
    EXPECT_TRUE(mm->GetTokens({0, 0, 10}, nullptr, &empty, false, -1).empty());
}

}  // namespace
