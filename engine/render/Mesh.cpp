/*
 * Builds triangle meshes in memory and tracks their bounds, id and version. The shape methods of
 * the builder work out corners in their own space and hand them to Face or AddTriangle, which
 * apply the current transform, settle the winding from the normal and append vertices and indices.
 * AddMesh instead copies the finished triangles of another mesh. Build copies the collected arrays
 * into a new Mesh and computes its bounds. A destroyed mesh leaves its id in a shared list.
 */
#include "engine/render/Mesh.h"

#include <cmath>

namespace engine {

namespace {
// Starts at 1 and only goes up, so an id in the released list does not belong to a mesh made
// later.
uint64_t g_nextMeshId = 1;

// Normals go through the inverse transpose so that they stay perpendicular under uneven scale.
Vec3 TransformNormal(const Mat4& m, Vec3 n) {
    // inv is read with row and column exchanged, which is the transpose. Under a scale of (2, 1,
    // 1) the normal (1, 1, 0) becomes (0.5, 1, 0) before it is normalized.
    Mat4 inv = m.Inverse();
    Vec3 r{inv.At(0, 0) * n.x + inv.At(1, 0) * n.y + inv.At(2, 0) * n.z,
           inv.At(0, 1) * n.x + inv.At(1, 1) * n.y + inv.At(2, 1) * n.z,
           inv.At(0, 2) * n.x + inv.At(1, 2) * n.y + inv.At(2, 2) * n.z};
    return r.Normalized();
}

float Determinant3(const Mat4& m) {
    return m.At(0, 0) * (m.At(1, 1) * m.At(2, 2) - m.At(1, 2) * m.At(2, 1)) -
           m.At(0, 1) * (m.At(1, 0) * m.At(2, 2) - m.At(1, 2) * m.At(2, 0)) +
           m.At(0, 2) * (m.At(1, 0) * m.At(2, 1) - m.At(1, 1) * m.At(2, 0));
}

// Projects along the axis the normal leans to most: with normal (0, 1, 0) the point (3, 2, 5) gets
// (3, 5). On a tie y wins, then x. Callers pass transformed points, so scaling a shape does not
// stretch its texture.
Vec2 FaceUv(Vec3 p, Vec3 n) {
    float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    if (ay >= ax && ay >= az) return {p.x, p.z};
    if (ax >= az) return {p.z, p.y};
    return {p.x, p.y};
}
}  // namespace

std::vector<uint64_t>& ReleasedMeshIds() {
    // Never freed: meshes held by statics are destroyed after everything else at exit.
    static auto* ids = new std::vector<uint64_t>();
    return *ids;
}

Mesh::Mesh(std::string name) : name_(std::move(name)), id_(g_nextMeshId++) {}

Mesh::~Mesh() {
    ReleasedMeshIds().push_back(id_);
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = Bounds();
        return;
    }
    // Seeded from a real vertex, not from zero: a mesh between x = 5 and x = 7 must not get bounds
    // that reach back to the origin.
    Vec3 mn = vertices_[0].position, mx = mn;
    for (const auto& v : vertices_) {
        mn = Min(mn, v.position);
        mx = Max(mx, v.position);
    }
    bounds_ = Bounds::FromMinMax(mn, mx);
}

void Mesh::MarkChanged() {
    // MeshRenderer::WorldBounds compares this number with its cached one, so RecalculateBounds
    // alone would leave renderers with the old box.
    ++version_;
    RecalculateBounds();
}

uint32_t MeshBuilder::Push(Vec3 p, Vec3 n, Vec2 uv, Color c) {
    vertices_.push_back({p, n, uv, c});
    return static_cast<uint32_t>(vertices_.size() - 1);
}

void MeshBuilder::AddTriangle(Vec3 a, Vec3 b, Vec3 c, Vec3 normal, Color color, Vec2 ua, Vec2 ub, Vec2 uc) {
    // The winding test below needs transformed points, because a mirroring transform turns the
    // corners round.
    a = transform_.MultiplyPoint(a);
    b = transform_.MultiplyPoint(b);
    c = transform_.MultiplyPoint(c);
    Vec3 n = TransformNormal(transform_, normal);
    // In these left-handed axes a triangle is counter-clockwise on screen, seen from the side its
    // normal points to, when the cross product of its edges points away from that side.
    if (Dot(Cross(b - a, c - a), n) > 0) {
        // Corners (0,0,0), (1,0,0), (0,0,1) with an upward normal have the cross product (0,-1,0)
        // and stay as they are. The uvs must move with their corners.
        std::swap(b, c);
        std::swap(ub, uc);
    }
    // Three default uvs mean that none were given, and FaceUv supplies them. A single other value
    // keeps the caller's uvs for all three corners.
    bool autoUv = ua == Vec2{} && ub == Vec2{} && uc == Vec2{};
    uint32_t ia = Push(a, n, autoUv ? FaceUv(a, n) : ua, color);
    uint32_t ib = Push(b, n, autoUv ? FaceUv(b, n) : ub, color);
    uint32_t ic = Push(c, n, autoUv ? FaceUv(c, n) : uc, color);
    indices_.insert(indices_.end(), {ia, ib, ic});
}

// The corners must run round the edge of a flat quad, in either direction. Each call pushes four
// vertices of its own, so neighbouring faces keep separate normals.
void MeshBuilder::Face(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal, Color color) {
    a = transform_.MultiplyPoint(a);
    b = transform_.MultiplyPoint(b);
    c = transform_.MultiplyPoint(c);
    d = transform_.MultiplyPoint(d);
    Vec3 n = TransformNormal(transform_, normal);
    // Exchanging b and d walks the same loop backwards and keeps the a-c diagonal on which the
    // quad is cut.
    if (Dot(Cross(b - a, c - a), n) > 0) std::swap(b, d);
    uint32_t ia = Push(a, n, FaceUv(a, n), color);
    uint32_t ib = Push(b, n, FaceUv(b, n), color);
    uint32_t ic = Push(c, n, FaceUv(c, n), color);
    uint32_t id = Push(d, n, FaceUv(d, n), color);
    indices_.insert(indices_.end(), {ia, ib, ic, ia, ic, id});
}

void MeshBuilder::AddQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal, Color color) {
    Face(a, b, c, d, normal, color);
}

void MeshBuilder::AddQuadXZ(float x0, float x1, float z0, float z1, float y, Color color) {
    Face({x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}, Vec3::Up(), color);
}

void MeshBuilder::AddTaperedBox(Vec3 c, Vec3 s, Vec2 inset, Color color) {
    Vec3 h = s * 0.5f;
    // Half extents of the top; inset.y works along z. Size 4 with inset 1 leaves a top 2 wide, and
    // an inset of 2 or more closes it to a ridge or a point.
    float tx = std::max(0.0f, h.x - inset.x), tz = std::max(0.0f, h.z - inset.y);
    Vec3 b0{c.x - h.x, c.y - h.y, c.z - h.z}, b1{c.x + h.x, c.y - h.y, c.z - h.z};
    Vec3 b2{c.x + h.x, c.y - h.y, c.z + h.z}, b3{c.x - h.x, c.y - h.y, c.z + h.z};
    Vec3 t0{c.x - tx, c.y + h.y, c.z - tz}, t1{c.x + tx, c.y + h.y, c.z - tz};
    Vec3 t2{c.x + tx, c.y + h.y, c.z + tz}, t3{c.x - tx, c.y + h.y, c.z + tz};
    auto side = [&](Vec3 a, Vec3 b, Vec3 tb, Vec3 ta) {
        Vec3 n = Cross(b - a, ta - a).Normalized();
        // pick the outward direction
        Vec3 mid = (a + b + tb + ta) * 0.25f;
        if (Dot(n, mid - c) < 0) n = -n;
        Face(a, b, tb, ta, n, color);
    };
    side(b0, b1, t1, t0);
    side(b1, b2, t2, t1);
    side(b2, b3, t3, t2);
    side(b3, b0, t0, t3);
    if (tx > 0 && tz > 0) Face(t0, t1, t2, t3, Vec3::Up(), color);
    Face(b0, b1, b2, b3, -Vec3::Up(), color);
}

void MeshBuilder::AddBox(Vec3 center, Vec3 size, Color color) {
    Vec3 h = size * 0.5f;
    Vec3 c = center;
    Vec3 p[8] = {{c.x - h.x, c.y - h.y, c.z - h.z}, {c.x + h.x, c.y - h.y, c.z - h.z},
                 {c.x + h.x, c.y + h.y, c.z - h.z}, {c.x - h.x, c.y + h.y, c.z - h.z},
                 {c.x - h.x, c.y - h.y, c.z + h.z}, {c.x + h.x, c.y - h.y, c.z + h.z},
                 {c.x + h.x, c.y + h.y, c.z + h.z}, {c.x - h.x, c.y + h.y, c.z + h.z}};
    Face(p[0], p[1], p[2], p[3], {0, 0, -1}, color);
    Face(p[5], p[4], p[7], p[6], {0, 0, 1}, color);
    Face(p[4], p[0], p[3], p[7], {-1, 0, 0}, color);
    Face(p[1], p[5], p[6], p[2], {1, 0, 0}, color);
    Face(p[3], p[2], p[6], p[7], {0, 1, 0}, color);
    Face(p[4], p[5], p[1], p[0], {0, -1, 0}, color);
}

void MeshBuilder::AddWedge(Vec3 center, Vec3 size, Color color) {
    Vec3 h = size * 0.5f;
    Vec3 c = center;
    Vec3 b0{c.x - h.x, c.y - h.y, c.z - h.z}, b1{c.x + h.x, c.y - h.y, c.z - h.z};
    Vec3 b2{c.x + h.x, c.y - h.y, c.z + h.z}, b3{c.x - h.x, c.y - h.y, c.z + h.z};
    Vec3 t2{c.x + h.x, c.y + h.y, c.z + h.z}, t3{c.x - h.x, c.y + h.y, c.z + h.z};
    // At right angles to the slope, which climbs size.y over size.z: height 1 and depth 2 give (0,
    // 2, -1), whose dot product with (0, 1, 2) is 0.
    Vec3 slopeN = Vec3(0, size.z, -size.y).Normalized();
    Face(b0, b1, t2, t3, slopeN, color);
    Face(b2, b3, t3, t2, {0, 0, 1}, color);
    Face(b3, b0, b1, b2, {0, -1, 0}, color);
    AddTriangle(b0, b3, t3, {-1, 0, 0}, color);
    AddTriangle(b1, b2, t2, {1, 0, 0}, color);
}

void MeshBuilder::AddCylinder(Vec3 base, float radius, float height, int segments, Color color,
                              float topRadius) {
    if (segments < 3) segments = 3;
    if (topRadius < 0) topRadius = radius;
    // Tilts the side normals by the taper: radius 1, top 0 and height 2 give 0.5, so they lean
    // upwards. The floor avoids dividing by a zero height.
    float slope = (radius - topRadius) / std::max(1e-4f, height);
    for (int i = 0; i < segments; ++i) {
        float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
        float am = (a0 + a1) * 0.5f;
        Vec3 d0{std::cos(a0), 0, std::sin(a0)}, d1{std::cos(a1), 0, std::sin(a1)};
        Vec3 n = Vec3(std::cos(am), slope, std::sin(am)).Normalized();
        Vec3 up{0, height, 0};
        // With a top this small two corners of the side quad would coincide, so the sides become
        // triangles and the top cap is left out.
        if (topRadius > 1e-4f)
            Face(base + d0 * radius, base + d1 * radius, base + up + d1 * topRadius,
                 base + up + d0 * topRadius, n, color);
        else
            AddTriangle(base + d0 * radius, base + d1 * radius, base + up, n, color);
        if (topRadius > 1e-4f)
            AddTriangle(base + up, base + up + d0 * topRadius, base + up + d1 * topRadius, Vec3::Up(), color);
        AddTriangle(base, base + d1 * radius, base + d0 * radius, -Vec3::Up(), color);
    }
}

void MeshBuilder::AddBlob(Vec3 c, Vec3 s, Color color) {
    // Octahedron with each face split in four, pushed out to the ellipsoid: 32 flat faces.
    Vec3 v[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    // The corner order in this table is free: tri turns each normal away from the centre, and
    // AddTriangle winds to match.
    int f[8][3] = {{0, 2, 4}, {4, 2, 1}, {1, 2, 5}, {5, 2, 0}, {0, 4, 3}, {4, 1, 3}, {1, 5, 3}, {5, 0, 3}};
    Vec3 h = s * 0.5f;
    auto place = [&](Vec3 d) {
        d = d.Normalized();
        return Vec3{c.x + d.x * h.x, c.y + d.y * h.y, c.z + d.z * h.z};
    };
    auto tri = [&](Vec3 a, Vec3 b, Vec3 cc) {
        Vec3 pa = place(a), pb = place(b), pc = place(cc);
        Vec3 n = Cross(pb - pa, pc - pa).Normalized();
        if (Dot(n, (pa + pb + pc) * (1.0f / 3.0f) - c) < 0) n = -n;
        AddTriangle(pa, pb, pc, n, color);
    };
    for (auto& face : f) {
        Vec3 a = v[face[0]], b = v[face[1]], d = v[face[2]];
        Vec3 ab = (a + b) * 0.5f, bd = (b + d) * 0.5f, da = (d + a) * 0.5f;
        tri(a, ab, da);
        tri(ab, b, bd);
        tri(da, bd, d);
        tri(ab, bd, da);
    }
}

void MeshBuilder::AddMesh(const Mesh& mesh, const Mat4& m, Color tint) {
    Mat4 t = transform_ * m;
    // Taken before any vertex is added, since source indices count from 0: with 24 vertices
    // already here, source index 3 becomes 27.
    uint32_t base = static_cast<uint32_t>(vertices_.size());
    Mat4 inv = t.Inverse();
    for (const auto& v : mesh.Vertices()) {
        Vec3 n = v.normal;
        n = Vec3{inv.At(0, 0) * n.x + inv.At(1, 0) * n.y + inv.At(2, 0) * n.z,
                 inv.At(0, 1) * n.x + inv.At(1, 1) * n.y + inv.At(2, 1) * n.z,
                 inv.At(0, 2) * n.x + inv.At(1, 2) * n.y + inv.At(2, 2) * n.z}
                .Normalized();
        Color c = tint.a < 0 ? v.color : tint;
        vertices_.push_back({t.MultiplyPoint(v.position), n, v.uv, c});
    }
    // A mirroring transform turns the winding round; swap two corners to keep faces outward.
    bool mirrored = Determinant3(t) < 0;
    const auto& src = mesh.Indices();
    for (size_t i = 0; i + 2 < src.size(); i += 3) {
        indices_.push_back(base + src[i]);
        indices_.push_back(base + src[mirrored ? i + 2 : i + 1]);
        indices_.push_back(base + src[mirrored ? i + 1 : i + 2]);
    }
}

void MeshBuilder::Clear() {
    vertices_.clear();
    indices_.clear();
    transform_ = Mat4::Identity();
}

MeshPtr MeshBuilder::Build(std::string name) const {
    auto mesh = std::make_shared<Mesh>(std::move(name));
    // Copied, so the builder can go on adding and build again without changing this mesh. Filling
    // the arrays does not update the bounds, hence the call below.
    mesh->Vertices() = vertices_;
    mesh->Indices() = indices_;
    mesh->RecalculateBounds();
    return mesh;
}

namespace meshes {
MeshPtr UnitBox() {
    // Made on the first call and then shared, so renderers can batch on one mesh; an edit to it
    // shows for every user.
    static MeshPtr box = [] {
        MeshBuilder b;
        b.AddBox({0, 0, 0}, {1, 1, 1}, Color::White());
        return b.Build("UnitBox");
    }();
    return box;
}
MeshPtr UnitQuadXZ() {
    static MeshPtr quad = [] {
        MeshBuilder b;
        b.AddQuadXZ(-0.5f, 0.5f, -0.5f, 0.5f, 0, Color::White());
        return b.Build("UnitQuadXZ");
    }();
    return quad;
}
}  // namespace meshes

}  // namespace engine
