#pragma once
// Triangle meshes built by code, and the builder that makes them (boxes, cylinders, quads, wedges,
// merged meshes, vertex colours). A mesh shared by many renderers is drawn in one instanced call.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;  // metres along the face for procedural textures
    Color color;
};

class Mesh {
public:
    explicit Mesh(std::string name = "Mesh");
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    const std::string& Name() const { return name_; }
    std::vector<MeshVertex>& Vertices() { return vertices_; }
    const std::vector<MeshVertex>& Vertices() const { return vertices_; }
    std::vector<uint32_t>& Indices() { return indices_; }
    const std::vector<uint32_t>& Indices() const { return indices_; }
    int TriangleCount() const { return static_cast<int>(indices_.size() / 3); }
    // Local bounds, kept by RecalculateBounds (called by the builder).
    const Bounds& LocalBounds() const { return bounds_; }
    void RecalculateBounds();
    // Call after changing vertices or indices so that the GPU copy is refreshed.
    void MarkChanged();
    uint64_t Id() const { return id_; }
    uint32_t Version() const { return version_; }

private:
    std::string name_;
    std::vector<MeshVertex> vertices_;
    std::vector<uint32_t> indices_;
    Bounds bounds_;
    uint64_t id_;
    uint32_t version_ = 1;
};

using MeshPtr = std::shared_ptr<Mesh>;

// Ids of meshes that were freed since the last call (the GPU backend releases their buffers).
std::vector<uint64_t>& ReleasedMeshIds();

// Builds a mesh from primitives. Every primitive goes through the current transform and gets the
// given colour as vertex colour; triangles face outwards (front faces are counter-clockwise on screen).
class MeshBuilder {
public:
    MeshBuilder() = default;

    void SetTransform(const Mat4& m) { transform_ = m; }
    void ResetTransform() { transform_ = Mat4::Identity(); }
    const Mat4& CurrentTransform() const { return transform_; }

    // Axis-aligned box (before the transform) centred at `center`.
    void AddBox(Vec3 center, Vec3 size, Color color);
    // Box whose top face is inset by `topInset` on x and z (a roof, a rock, a car cabin).
    void AddTaperedBox(Vec3 center, Vec3 size, Vec2 topInset, Color color);
    // Wedge: bottom is the full box, the top edge runs at the back (z max); the slope faces -z.
    void AddWedge(Vec3 center, Vec3 size, Color color);
    // Upright cylinder (y axis) with its base centre at `base`. `topRadius` 0 makes a cone.
    void AddCylinder(Vec3 base, float radius, float height, int segments, Color color, float topRadius = -1);
    // Low-poly sphere (an octahedron subdivided once) scaled by `size`.
    void AddBlob(Vec3 center, Vec3 size, Color color);
    // Horizontal quad at height y, facing up, spanning [x0,x1] x [z0,z1].
    void AddQuadXZ(float x0, float x1, float z0, float z1, float y, Color color);
    // Any planar quad; `normal` says which side faces out.
    void AddQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal, Color color);
    void AddTriangle(Vec3 a, Vec3 b, Vec3 c, Vec3 normal, Color color, Vec2 ua = {}, Vec2 ub = {},
                     Vec2 uc = {});
    // Appends another mesh through the current transform (times `m`). A colour with alpha < 0 keeps
    // the source vertex colours.
    void AddMesh(const Mesh& mesh, const Mat4& m = Mat4::Identity(), Color tint = Color(1, 1, 1, -1));

    int VertexCount() const { return static_cast<int>(vertices_.size()); }
    bool Empty() const { return indices_.empty(); }
    void Clear();
    MeshPtr Build(std::string name) const;

private:
    uint32_t Push(Vec3 p, Vec3 n, Vec2 uv, Color c);
    void Face(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n, Color color);

    Mat4 transform_;
    std::vector<MeshVertex> vertices_;
    std::vector<uint32_t> indices_;
};

// Shared meshes that many objects use (unit box, unit quad, billboard).
namespace meshes {
MeshPtr UnitBox();     // 1 x 1 x 1 centred
MeshPtr UnitQuadXZ();  // 1 x 1 lying flat, facing up, centred
}  // namespace meshes

}  // namespace engine
