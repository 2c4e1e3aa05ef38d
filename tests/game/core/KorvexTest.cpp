/*
 * Pins down the numeric conventions of the Korvex math types: handedness, matrix product order,
 * inversion, easing and box tests. The tests build their values from literals and need no running
 * engine; where the two libraries must agree, the engine's own vectors, quaternions, matrices and
 * bounds serve as the reference. Results of rotation and inversion are compared within a
 * tolerance, while a value that must stay untouched is compared exactly.
 */
#include <gtest/gtest.h>

#include "engine/math/Math.h"
#include "game/core/BoundsG.h"
#include "game/core/EasingG.h"
#include "game/core/MathG.h"
#include "game/core/Matrix4x4G.h"
#include "game/core/QuaternionG.h"
#include "game/core/Vector3G.h"

namespace {

using namespace Korvex;

// Checks per component, so a failure shows which axis is off; the tolerance absorbs float
// rounding.
void ExpectNear(Vector3G a, Vector3G b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Korvex, AnglesAndRotationsFollowTheLeftHandedAxes) {
    EXPECT_NEAR(Vector3G::Angle({1, 0, 0}, {0, 0, 1}), 90.0f, 1e-4f);
    // The second vector has length 2, so this also requires that Angle does not depend on length.
    EXPECT_NEAR(Vector3G::Angle({1, 0, 0}, {-2, 0, 0}), 180.0f, 1e-3f);
    ExpectNear(QuaternionG::AngleAxis(90, Vector3G::up) * Vector3G::forward, Vector3G::right);
    // The same rotation as the engine's.
    engine::Vec3 e = engine::Quat::AngleAxis(90, engine::Vec3::Up()) * engine::Vec3::Forward();
    ExpectNear(Vector3G(e), Vector3G::right);
}

TEST(Korvex, TranslationInvertsAndASingularMatrixIsLeftAlone) {
    Matrix4x4G m = Matrix4x4G::TRS({1, 2, 3}, QuaternionG::identity, Vector3G::one);
    ExpectNear(m.MultiplyPoint3x4(Vector3G::zero), {1, 2, 3});
    ASSERT_TRUE(m.InvertFast());
    ExpectNear(m.MultiplyPoint3x4({1, 2, 3}), Vector3G::zero);

    // A y scale of 0 makes the determinant 0, so no inverse exists. The exact comparison below
    // would catch a matrix left half overwritten by the failed attempt.
    Matrix4x4G flat = Matrix4x4G::TRS({4, 5, 6}, QuaternionG::AngleAxis(30, Vector3G::up), {1, 0, 1});
    Matrix4x4G before = flat;
    EXPECT_FALSE(flat.InvertFast());
    EXPECT_EQ(flat, before);
}

TEST(Korvex, MatricesTransformAsTheEngineDoes) {
    engine::Quat q = engine::Quat::Euler(10, 35, -5);
    engine::Mat4 em = engine::Mat4::TRS({3, -1, 7}, q, {2, 1, 0.5f});
    Matrix4x4G m = Matrix4x4G::FromEngine(em);
    Matrix4x4G k = Matrix4x4G::TRS({3, -1, 7}, QuaternionG(q), {2, 1, 0.5f});
    for (Vector3G p : {Vector3G{0, 0, 0}, Vector3G{1, 2, 3}, Vector3G{-4, 0.5f, 9}}) {
        ExpectNear(m.MultiplyPoint3x4(p), Vector3G(em.MultiplyPoint(p)));
        ExpectNear(k.MultiplyPoint3x4(p), Vector3G(em.MultiplyPoint(p)));
    }
    // Element 12 is the x translation, the 3 given to TRS; this fixes the element layout that
    // ToEngine must deliver.
    EXPECT_EQ(m.ToEngine().m[12], 3.0f);
    // The inverse undoes it, rotation and scale included.
    Matrix4x4G inv = m;
    ASSERT_TRUE(inv.InvertFast());
    ExpectNear(inv.MultiplyPoint3x4(m.MultiplyPoint3x4({1, 2, 3})), {1, 2, 3});
}

TEST(Korvex, ProductsApplyInTheStatedOrder) {
    Matrix4x4G scale = Matrix4x4G::TRS(Vector3G::zero, QuaternionG::identity, {2, 2, 2});
    Matrix4x4G move = Matrix4x4G::TRS({1, 0, 0}, QuaternionG::identity, Vector3G::one);
    // move * scale: scale first, then move.
    ExpectNear((move * scale).MultiplyPoint3x4({1, 0, 0}), {3, 0, 0});
    // Prepend: this first, then the argument.
    Matrix4x4G p = move;
    p.Prepend(scale);
    // Here (1,0,0) moves to (2,0,0) and is then doubled to 4; the product above doubles it to 2
    // first and then moves it to 3.
    ExpectNear(p.MultiplyPoint3x4({1, 0, 0}), {4, 0, 0});
}

TEST(Korvex, EaseInOutQuad) {
    struct Case {
        float t, expected;
    } cases[] = {{0, 0}, {0.25f, 1.25f}, {0.5f, 5}, {0.75f, 8.75f}, {1, 10}};
    // From 0 to 10 over a duration of 1, the first half follows 10 * 2 * t * t, so 0.25 gives
    // 1.25. The second half mirrors it: 0.75 gives 10 - 1.25 = 8.75.
    for (const Case& c : cases) EXPECT_NEAR(EasingG::EaseInOutQuad(c.t, 0, 10, 1), c.expected, 1e-5f) << c.t;
}

TEST(Korvex, BoxTestsAreStrictBelowAndTouchingCounts) {
    BoundsG cell({0, 0, 0}, {10, 10, 10});
    EXPECT_FALSE(cell.Contains(BoundsG({0, 1, 1}, {2, 2, 2}))) << "equal lower x is not inside";
    EXPECT_TRUE(cell.Contains(BoundsG({1, 1, 1}, {10, 10, 10}))) << "equal upper corner is inside";
    EXPECT_TRUE(cell.Intersect(BoundsG({10, 0, 0}, {12, 1, 1}))) << "touching faces intersect";
    EXPECT_FALSE(cell.Intersect(BoundsG({10.01f, 0, 0}, {12, 1, 1})));
    EXPECT_EQ(MathG::GetClipStatus(cell, BoundsG({1, 1, 1}, {2, 2, 2})), MathG::ClipStatus::Inside);
    // This box runs from 9 to 12 and so crosses the cell's upper corner at 10; the next one starts
    // at x = 11, beyond it.
    EXPECT_EQ(MathG::GetClipStatus(cell, BoundsG({9, 9, 9}, {12, 12, 12})), MathG::ClipStatus::Overlapping);
    EXPECT_EQ(MathG::GetClipStatus(cell, BoundsG({11, 0, 0}, {12, 1, 1})), MathG::ClipStatus::Outside);
    engine::Bounds eb = BoundsG({1, 2, 3}, {3, 6, 9}).ToEngine();
    EXPECT_EQ(eb.center, engine::Vec3(2, 4, 6));
    EXPECT_EQ(BoundsG(eb), BoundsG({1, 2, 3}, {3, 6, 9}));
}

}  // namespace
