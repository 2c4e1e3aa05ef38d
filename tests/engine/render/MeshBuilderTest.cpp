// Built meshes: sizes, bounds, and triangles that face outwards (back faces are culled on the GPU).
#include <gtest/gtest.h>

#include <functional>

#include "engine/render/Mesh.h"

namespace {

using engine::Mesh;
using engine::MeshBuilder;
using engine::Vec3;

// Every triangle must wind counter-clockwise on screen seen from its normal's side; in the engine's
// left-handed axes that is: the cross product of its edges points against the normal.
int WrongWayTriangles(const Mesh& m) {
    int bad = 0;
    const auto& v = m.Vertices();
    const auto& idx = m.Indices();
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        const auto &a = v[idx[i]], &b = v[idx[i + 1]], &c = v[idx[i + 2]];
        if (engine::Dot(engine::Cross(b.position - a.position, c.position - a.position), a.normal) > 0) ++bad;
    }
    return bad;
}

// Normals must point away from the shape's centre for convex shapes.
int InwardNormals(const Mesh& m, Vec3 centre) {
    int bad = 0;
    const auto& v = m.Vertices();
    const auto& idx = m.Indices();
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        Vec3 mid = (v[idx[i]].position + v[idx[i + 1]].position + v[idx[i + 2]].position) * (1.0f / 3.0f);
        if (engine::Dot(v[idx[i]].normal, mid - centre) < -1e-4f) ++bad;
    }
    return bad;
}

TEST(MeshBuilder, PrimitivesFaceOutwardsWithTheExpectedSize) {
    struct Case {
        const char* what;
        std::function<void(MeshBuilder&)> add;
        int triangles;
        Vec3 min, max;
        Vec3 centre;
    } cases[] = {
        {"box",
         [](MeshBuilder& b) {
             b.AddBox({1, 2, 3}, {2, 4, 6}, {});
         },
         12,
         {0, 0, 0},
         {2, 4, 6},
         {1, 2, 3}},
        {"tapered box",
         [](MeshBuilder& b) {
             b.AddTaperedBox({0, 1, 0}, {2, 2, 2}, {0.5f, 0.5f}, {});
         },
         12,
         {-1, 0, -1},
         {1, 2, 1},
         {0, 1, 0}},
        {"wedge",
         [](MeshBuilder& b) {
             b.AddWedge({0, 0.5f, 0}, {2, 1, 4}, {});
         },
         8,
         {-1, 0, -2},
         {1, 1, 2},
         {0, 0.3f, 0.6f}},
        {"cylinder",
         [](MeshBuilder& b) {
             b.AddCylinder({0, 0, 0}, 1, 3, 8, {});
         },
         32,
         {-1, 0, -1},
         {1, 3, 1},
         {0, 1.5f, 0}},
        {"cone",
         [](MeshBuilder& b) {
             b.AddCylinder({0, 0, 0}, 1, 3, 6, {}, 0);
         },
         12,
         {-1, 0, -0.866f},
         {1, 3, 0.866f},
         {0, 1, 0}},
        {"blob",
         [](MeshBuilder& b) {
             b.AddBlob({0, 5, 0}, {2, 2, 2}, {});
         },
         32,
         {-1, 4, -1},
         {1, 6, 1},
         {0, 5, 0}},
        {"floor quad",
         [](MeshBuilder& b) { b.AddQuadXZ(-1, 1, 0, 10, 0, {}); },
         2,
         {-1, 0, 0},
         {1, 0, 10},
         {0, -1, 5}},
    };
    for (const Case& c : cases) {
        MeshBuilder b;
        c.add(b);
        auto mesh = b.Build(c.what);
        EXPECT_EQ(mesh->TriangleCount(), c.triangles) << c.what;
        EXPECT_EQ(WrongWayTriangles(*mesh), 0) << c.what;
        EXPECT_EQ(InwardNormals(*mesh, c.centre), 0) << c.what;
        Vec3 mn = mesh->LocalBounds().Min(), mx = mesh->LocalBounds().Max();
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(mn[k], c.min[k], 1e-3) << c.what << " axis " << k;
            EXPECT_NEAR(mx[k], c.max[k], 1e-3) << c.what << " axis " << k;
        }
    }
}

TEST(MeshBuilder, TransformsAndMergedMeshesKeepFacesOutward) {
    MeshBuilder part;
    part.AddBox({0, 0.5f, 0}, {1, 1, 1}, engine::Color(1, 0, 0));
    auto box = part.Build("part");
    MeshBuilder b;
    // A mirrored transform flips winding; the builder must still face the triangles outwards.
    b.SetTransform(engine::Mat4::TRS({10, 0, 0}, engine::Quat::Euler(0, 45, 0), {-2, 1, 1}));
    b.AddMesh(*box);
    b.ResetTransform();
    b.AddMesh(*box, engine::Mat4::Translate({0, 0, 20}), engine::Color(0, 0, 1));
    auto merged = b.Build("merged");
    EXPECT_EQ(merged->TriangleCount(), 24);
    EXPECT_EQ(WrongWayTriangles(*merged), 0);
    EXPECT_NEAR(merged->LocalBounds().Max().z, 20.5f, 1e-3);
    EXPECT_NEAR(merged->LocalBounds().Max().x, 10 + 1.5f / std::sqrt(2.0f), 0.01f);
    // Source colours kept, or replaced when a tint is given.
    EXPECT_EQ(merged->Vertices().front().color, engine::Color(1, 0, 0));
    EXPECT_EQ(merged->Vertices().back().color, engine::Color(0, 0, 1));
    // Each mesh has its own id and bumps its version when changed.
    uint32_t v = merged->Version();
    merged->MarkChanged();
    EXPECT_GT(merged->Version(), v);
    EXPECT_NE(merged->Id(), box->Id());
}

TEST(MeshBuilder, FreedMeshesAreReportedForTheGpu) {
    engine::ReleasedMeshIds().clear();
    uint64_t id;
    {
        MeshBuilder b;
        b.AddBox({}, {1, 1, 1}, {});
        auto m = b.Build("temp");
        id = m->Id();
    }
    ASSERT_EQ(engine::ReleasedMeshIds().size(), 1u);
    EXPECT_EQ(engine::ReleasedMeshIds()[0], id);
    engine::ReleasedMeshIds().clear();
}

}  // namespace
