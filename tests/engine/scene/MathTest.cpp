/*
 * Checks the rotation, matrix and bounds maths through their effect on known vectors and points,
 * with expected values worked out by hand. The cases fix the conventions: forward is +z, a
 * positive yaw turns it to +x, and a transform scales first, then rotates, then translates. Vector
 * results are compared through one tolerance helper, since the trigonometry rounds.
 */
#include <gtest/gtest.h>

#include "engine/math/Math.h"

namespace {

using engine::Bounds;
using engine::Mat4;
using engine::Quat;
using engine::Vec3;

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(MathQuat, LookRotationPointsForwardAndKeepsUp) {
    struct Case {
        Vec3 forward, up, expectRight;
    } cases[] = {
        {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}},
        {{1, 0, 0}, {0, 1, 0}, {0, 0, -1}},   // facing right: right is backwards
        {{0, 0, -1}, {0, 1, 0}, {-1, 0, 0}},  // facing back
        {{0, 0, 5}, {1, 0, 0}, {0, -1, 0}},   // rolled: up along +x
        {{0, 1, 0}, {0, 1, 0}, {-1, 0, 0}},   // forward along up: some right, still orthonormal
    };
    // Away from the degenerate case, right is up cross forward: (0,1,0) x (1,0,0) gives (0,0,-1).
    // With forward along up that product is zero, so the last case pins the fallback axis.
    for (const Case& c : cases) {
        Quat q = Quat::LookRotation(c.forward, c.up);
        ExpectNear(q * Vec3::Forward(), c.forward.Normalized());
        ExpectNear(q * Vec3::Right(), c.expectRight);
        EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-5f);
    }
}

TEST(MathQuat, EulerRoundTripsAndTurnsTheDocumentedWay) {
    ExpectNear(Quat::Euler(0, 90, 0) * Vec3::Forward(), {1, 0, 0});   // yaw right
    ExpectNear(Quat::Euler(90, 0, 0) * Vec3::Forward(), {0, -1, 0});  // pitch down
    ExpectNear(Quat::Euler(0, 0, 90) * Vec3::Up(), {-1, 0, 0});       // roll left
    const Vec3 angles[] = {{10, 20, 30}, {350, 45, 5},    {80, 190, 270},
                           {0, 359, 0},  {89.5f, 30, 60}, {-30, -60, -10}};
    for (Vec3 e : angles) {
        Quat q = Quat::Euler(e.x, e.y, e.z);
        Vec3 back = q.EulerAngles();
        Quat r = Quat::Euler(back.x, back.y, back.z);
        SCOPED_TRACE(::testing::Message() << e.x << " " << e.y << " " << e.z);
        // Compares rotations, not angles, because different triples can describe one rotation: -30
        // has to come back as 330 to pass the range check below. Matching forward and up fixes the
        // third axis too.
        ExpectNear(r * Vec3::Forward(), q * Vec3::Forward(), 1e-3f);
        ExpectNear(r * Vec3::Up(), q * Vec3::Up(), 1e-3f);
        for (float v : {back.x, back.y, back.z}) {
            EXPECT_GE(v, 0.0f);
            EXPECT_LT(v, 360.0f);
        }
    }
}

TEST(MathMat4, InverseUndoesTrsAndLookAtIsTheCameraInverse) {
    Mat4 m = Mat4::TRS({3, -2, 7}, Quat::Euler(20, 130, -15), {2, 0.5f, 3});
    Mat4 id = m * m.Inverse();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(id.At(r, c), r == c ? 1.0f : 0.0f, 1e-4f);
    ExpectNear(m.Inverse().MultiplyPoint(m.MultiplyPoint({1, 2, 3})), {1, 2, 3});
    ExpectNear(m.MultiplyPoint({1, 0, 0}), Vec3{3, -2, 7} + Quat::Euler(20, 130, -15) * Vec3{2, 0, 0});
    Vec3 eye{1, 5, -10}, target{4, 1, 2};
    Mat4 view = Mat4::LookAt(eye, target, Vec3::Up());
    ExpectNear(view.MultiplyPoint(eye), {0, 0, 0});
    Vec3 t = view.MultiplyPoint(target);
    // The offset (3,-4,12) has length 13, so the target lands at (0,0,13): the view looks down +z.
    ExpectNear(t, {0, 0, Distance(eye, target)});
    EXPECT_EQ(Mat4::Scale({0, 1, 1}).Inverse().m[0], 1.0f) << "a singular matrix inverts to the identity";
}

TEST(MathBounds, TransformedEnclosesTheTurnedBox) {
    Bounds b({1, 0, 0}, {2, 2, 4});  // extents 1, 1, 2
    Bounds t = b.Transformed(Mat4::TRS({0, 10, 0}, Quat::AngleAxis(90, Vec3::Up()), {1, 1, 1}));
    // The quarter turn takes +x to -z, so the centre (1,0,0) becomes (0,0,-1) before the move up
    // by 10, and the x and z extents swap.
    ExpectNear(t.center, {0, 10, -1});
    ExpectNear(t.extents, {2, 1, 1});
    // Scaling comes before the turn, so the extents are 2, 1, 2 when rotated, and x and z both
    // grow to about 2.83.
    Bounds s = b.Transformed(Mat4::TRS({}, Quat::AngleAxis(45, Vec3::Up()), {2, 1, 1}));
    float e = 0.70710678f * (2 * 1 + 2);  // |cos 45| * (scaled x extent) + |sin 45| * (z extent)
    EXPECT_NEAR(s.extents.x, e, 1e-4f);
    EXPECT_NEAR(s.extents.y, 1.0f, 1e-5f);
    EXPECT_NEAR(s.extents.z, e, 1e-4f);
}

}  // namespace
