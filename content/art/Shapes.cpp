/*
 * Turns short outlines and cylinder sizes into triangles appended to a caller's MeshBuilder. The
 * loft and the extrusion copy their corners, average them into a centre and use it to point the
 * rim normals outward, which holds only for convex outlines. The two cylinder helpers borrow the
 * builder's transform and put it back, so they can be called under a transform already set. The
 * wheel is built from the x-axis cylinder plus flat faces and kept for reuse.
 */
#include "content/art/Shapes.h"

#include <cmath>
#include <vector>

namespace content::art {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

namespace {

// The outward normal of a face whose corners are `a`, `b`, `c`, seen from `inside`.
Vec3 Outward(Vec3 a, Vec3 b, Vec3 c, Vec3 inside) {
    Vec3 n = engine::Cross(b - a, c - a);
    // Corners in a line, or coinciding, give no usable cross product, so the direction from
    // `inside` to `a` stands in.
    if (n.Length() < 1e-8f) return (a - inside).Normalized();
    n = n.Normalized();
    // Corner order may run either way: a normal facing `inside` from the face's middle is flipped.
    if (engine::Dot(n, (a + b + c) * (1.0f / 3.0f) - inside) < 0) n = -n;
    return n;
}

}  // namespace

void AddProfileLoft(engine::MeshBuilder& b, std::initializer_list<ProfilePoint> profile, Color sideColor) {
    std::vector<ProfilePoint> p(profile);
    const size_t n = p.size();
    if (n < 3) return;
    Vec3 centre{0, 0, 0};
    for (const ProfilePoint& q : p) centre = centre + Vec3(0, q.y, q.z);
    centre = centre * (1.0f / static_cast<float>(n));
    auto left = [&](size_t i) { return Vec3(-p[i].halfWidth, p[i].y, p[i].z); };
    auto right = [&](size_t i) { return Vec3(p[i].halfWidth, p[i].y, p[i].z); };
    for (size_t i = 0; i < n; ++i) {
        // The last corner pairs with the first, closing the loop.
        size_t j = (i + 1) % n;
        Vec3 a = left(i), bb = right(i), c = right(j), d = left(j);
        // Two neighbouring corners at the same place and width span no face.
        if ((a - d).Length() < 1e-5f && (bb - c).Length() < 1e-5f) continue;
        Vec3 nrm = Outward(a, bb, c, centre);
        if ((bb - c).Length() < 1e-5f) nrm = Outward(a, bb, d, centre);
        b.AddQuad(a, bb, c, d, nrm, p[i].edge);
    }
    // The two sides: fans over the convex outline.
    for (int side = -1; side <= 1; side += 2) {
        auto at = [&](size_t i) { return side < 0 ? left(i) : right(i); };
        Vec3 inside = centre;
        // Corner 0 is shared by the whole fan, so n corners give n - 2 triangles a side: 6 give 4.
        for (size_t i = 1; i + 1 < n; ++i) {
            Vec3 a = at(0), bb = at(i), c = at(i + 1);
            Vec3 nrm = engine::Cross(bb - a, c - a);
            if (nrm.Length() < 1e-8f) continue;
            nrm = nrm.Normalized();
            // Half widths may differ between corners, so a side can slope; only the sign of x
            // decides which way is out.
            if (nrm.x * static_cast<float>(side) < 0) nrm = -nrm;
            (void)inside;
            b.AddTriangle(a, bb, c, nrm, sideColor);
        }
    }
}

void AddExtrudedOutline(engine::MeshBuilder& b, std::initializer_list<Vec2> outline, float z, float depth,
                        Color faceColor, Color rimColor) {
    std::vector<Vec2> p(outline);
    const size_t n = p.size();
    if (n < 3) return;
    // `z` is the middle of the thickness: z = 1 with depth 0.2 runs from 0.9 to 1.1.
    float z0 = z - depth * 0.5f, z1 = z + depth * 0.5f;
    Vec3 centre{0, 0, z};
    for (const Vec2& q : p) centre = centre + Vec3(q.x, q.y, 0) * (1.0f / static_cast<float>(n));
    for (size_t i = 0; i < n; ++i) {
        size_t j = (i + 1) % n;
        Vec3 a{p[i].x, p[i].y, z0}, bb{p[j].x, p[j].y, z0}, c{p[j].x, p[j].y, z1}, d{p[i].x, p[i].y, z1};
        b.AddQuad(a, bb, c, d, Outward(a, bb, c, centre), rimColor);
    }
    for (size_t i = 1; i + 1 < n; ++i) {
        b.AddTriangle({p[0].x, p[0].y, z0}, {p[i].x, p[i].y, z0}, {p[i + 1].x, p[i + 1].y, z0}, {0, 0, -1},
                      faceColor);
        b.AddTriangle({p[0].x, p[0].y, z1}, {p[i].x, p[i].y, z1}, {p[i + 1].x, p[i + 1].y, z1}, {0, 0, 1},
                      faceColor);
    }
}

void AddCylinderX(engine::MeshBuilder& b, Vec3 center, float radius, float length, int segments,
                  Color color) {
    engine::Mat4 saved = b.CurrentTransform();
    // Turn the builder's upright cylinder onto its side: local y becomes x.
    b.SetTransform(saved * engine::Mat4::Translate(center) *
                   engine::Mat4::Rotate(engine::Quat::Euler(0, 0, -90)));
    // Starting half a length below the origin centres the cylinder on `center`: length 1 spans
    // -0.5 to 0.5.
    b.AddCylinder({0, -length * 0.5f, 0}, radius, length, segments, color);
    // Without this the caller's next shapes would be turned and shifted too.
    b.SetTransform(saved);
}

void AddCylinderZ(engine::MeshBuilder& b, Vec3 center, float radius, float length, int segments, Color color,
                  float endRadius) {
    engine::Mat4 saved = b.CurrentTransform();
    b.SetTransform(saved * engine::Mat4::Translate(center) *
                   engine::Mat4::Rotate(engine::Quat::Euler(90, 0, 0)));
    b.AddCylinder({0, -length * 0.5f, 0}, radius, length, segments, color, endRadius);
    b.SetTransform(saved);
}

engine::MeshPtr WheelMesh() {
    // Built on the first call; later calls return the same mesh, so changing it changes every
    // user's wheel.
    static engine::MeshPtr mesh = [] {
        engine::MeshBuilder b;
        AddCylinderX(b, {0, 0, 0}, 1.0f, 1.0f, 8, Color(0.07f, 0.07f, 0.08f));
        // A light rim on each face, a little proud of the tyre, with a dark bar across it so that the
        // turn shows: one flat fan and one quad per face.
        Color rim(0.72f, 0.74f, 0.78f), bar(0.22f, 0.23f, 0.25f);
        for (float s : {-1.0f, 1.0f}) {
            // The tyre ends at 0.5, the rim sits at 0.51 and the bar at 0.52, so no two faces
            // share a plane and flicker.
            float x = s * 0.51f;
            Vec3 n{s, 0, 0};
            for (int i = 0; i < 8; ++i) {
                // Steps of 45 degrees offset by 22.5: i = 0 covers 22.5 to 67.5, and eight close
                // the circle.
                float a0 = 0.7854f * static_cast<float>(i) + 0.3927f, a1 = a0 + 0.7854f;
                b.AddTriangle({x, 0, 0}, {x, 0.62f * std::cos(a0), 0.62f * std::sin(a0)},
                              {x, 0.62f * std::cos(a1), 0.62f * std::sin(a1)}, n, rim);
            }
            float xb = s * 0.52f;
            b.AddQuad({xb, -0.6f, -0.1f}, {xb, 0.6f, -0.1f}, {xb, 0.6f, 0.1f}, {xb, -0.6f, 0.1f}, n, bar);
        }
        return b.Build("Wheel");
    }();
    return mesh;
}

}  // namespace content::art
