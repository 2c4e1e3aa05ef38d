/*
 * Turns a style palette and a few sizes into road pieces and scenery objects, with all shapes made
 * in code. A request picks its shape variant, looks the mesh up in a shared cache, builds it on a
 * miss, and hangs it on a new game object under the caller's parent. Cache keys contain the
 * address of the style, so styles have to be the long-lived ones handed out by StyleForWorld.
 * Meshes are modelled at a fixed size in metres and scenery is scaled afterwards, which ties the
 * heights used in BuildScenery to the numbers in the mesh builders. The caches take no lock, so
 * builds have to run one at a time.
 */
#include "content/art/Art.h"

#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include "content/art/Look.h"
#include "content/art/Surfaces.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"

namespace content::art {

using engine::Color;
using engine::GameObject;
using engine::MeshBuilder;
using engine::MeshPtr;
using engine::Vec3;

namespace {

// Fields a case leaves out keep the defaults from WorldStyle: only case 3 turns fog on, only case
// 4 sets night, and the kComingSoonStyle case keeps the white default sun. An index without a case
// gets the city palette through the shared default label.
WorldStyle MakeStyle(int i) {
    WorldStyle s;
    switch (i) {
        default:
        case 0:  // city: clear day, grey concrete and glass
            s.skyTop = Color::Hex(0x3f7fd0);
            s.skyHorizon = Color::Hex(0xcfe2f0);
            s.fogColor = Color::Hex(0xc8d6e0);
            s.ground = Color::Hex(0x8d918c);
            s.road = Color::Hex(0x45484d);
            s.shoulder = Color::Hex(0x6d7076);
            s.laneMark = Color::Hex(0xf2f2ea);
            s.barrier = Color::Hex(0xc9c6bd);
            s.sunColor = Color(1.0f, 0.96f, 0.88f);
            s.ambient = Color(0.42f, 0.45f, 0.5f);
            break;
        case 1:  // desert: hot haze, sand and red rock
            s.skyTop = Color::Hex(0x4a8ad6);
            s.skyHorizon = Color::Hex(0xf2d6a8);
            s.fogColor = Color::Hex(0xe8cfa2);
            s.ground = Color::Hex(0xd9b477);
            s.road = Color::Hex(0x55504a);
            s.shoulder = Color::Hex(0xb89564);
            s.laneMark = Color::Hex(0xf5d44a);
            s.barrier = Color::Hex(0xd8d2c4);
            s.sunColor = Color(1.0f, 0.92f, 0.78f);
            s.ambient = Color(0.5f, 0.45f, 0.4f);
            break;
        case 3:  // mountains: pine forest in the mist (the fogged world)
            s.skyTop = Color::Hex(0x5a96d0);
            s.skyHorizon = Color::Hex(0xd8ead8);
            s.fogColor = Color::Hex(0xbcd2c0);
            s.fog = true;
            s.ground = Color::Hex(0x5c8a3c);
            s.road = Color::Hex(0x404345);
            s.shoulder = Color::Hex(0x7a6f5a);
            s.laneMark = Color::Hex(0xf0f0e8);
            s.barrier = Color::Hex(0xa8aaa6);
            s.sunColor = Color(1.0f, 0.97f, 0.86f);
            s.ambient = Color(0.38f, 0.44f, 0.4f);
            break;
        case 2:  // coast: palms, sand and the sea
            s.skyTop = Color::Hex(0x7aa6c8);
            s.skyHorizon = Color::Hex(0xd6e4ea);
            s.fogColor = Color::Hex(0xc4d4dc);
            s.ground = Color::Hex(0xe0cf9e);
            s.road = Color::Hex(0x4a4e54);
            s.shoulder = Color::Hex(0xc2b48a);
            s.laneMark = Color::Hex(0xf4f4f0);
            s.barrier = Color::Hex(0xe4e4de);
            s.sunColor = Color(0.95f, 0.95f, 0.92f);
            s.ambient = Color(0.5f, 0.53f, 0.56f);
            break;
        case 4:  // night: dark blue sky, lamps and lit windows
            s.skyTop = Color::Hex(0x050a1c);
            s.skyHorizon = Color::Hex(0x27305a);
            s.fogColor = Color::Hex(0x1a2040);
            s.ground = Color::Hex(0x1f2628);
            s.road = Color::Hex(0x24262c);
            s.shoulder = Color::Hex(0x34363c);
            s.laneMark = Color::Hex(0xd8d8c8);
            s.barrier = Color::Hex(0x6a6c72);
            s.sunColor = Color(0.55f, 0.62f, 0.85f);
            s.ambient = Color(0.2f, 0.22f, 0.32f);
            s.night = true;
            break;
        case kComingSoonStyle:  // the "Coming Soon!" card: a quiet grey-violet dusk
            s.skyTop = Color::Hex(0x4a4a6a);
            s.skyHorizon = Color::Hex(0xa8a0b8);
            s.fogColor = Color::Hex(0x9890a8);
            s.ground = Color::Hex(0x6a6872);
            s.road = Color::Hex(0x3e3e44);
            s.shoulder = Color::Hex(0x5a5a62);
            s.laneMark = Color::Hex(0xe0e0e0);
            s.barrier = Color::Hex(0x9a9aa2);
            s.ambient = Color(0.42f, 0.42f, 0.48f);
            break;
    }
    return s;
}

// Scales the colour channels and keeps alpha. The result is not clamped, so a factor above 1 can
// push a bright channel past 1: 0.9 at 1.2 gives 1.08.
Color Shade(Color c, float f) {
    return {c.r * f, c.g * f, c.b * f, c.a};
}

// Each call makes a new object, but the mesh and material are shared with other pieces. Altering
// either one through the returned renderer would show on every piece that uses it.
engine::MeshRenderer* AddVisual(GameObject& parent, const char* name, const MeshPtr& mesh,
                                const engine::MaterialPtr& mat, Vec3 pos = {}) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(parent.transform(), false);
    go->transform()->SetLocalPosition(pos);
    return go->AddComponent<engine::MeshRenderer>(mesh, mat);
}

// Meshes are shared between every piece and item with the same shape and style.
std::map<std::string, MeshPtr>& MeshCache() {
    // A std::map never moves its entries when others are added, so the references handed out by
    // Cached stay valid while more meshes are built. Replacing it with a container that relocates
    // its elements would break BuildRoadVisual, which holds three such references at once.
    static std::map<std::string, MeshPtr> cache;
    return cache;
}
// The builder runs only on a miss. Whatever it depends on must therefore be part of the key,
// otherwise a later caller with different inputs silently receives the first caller's mesh.
template <typename Build>
const MeshPtr& Cached(const std::string& key, Build build) {
    auto& c = MeshCache();
    auto it = c.find(key);
    if (it != c.end()) return it->second;
    return c.emplace(key, build()).first->second;
}
// The style is identified by its address, not its colours. A temporary copy would miss the cache,
// and its address could later be reused by a different style. A 50 m piece, 17.5 m wide with 5
// lanes, gives the address followed by ":road:5000:1750:5:0".
std::string Key(const WorldStyle& s, const char* what, int a = 0, int b = 0, int c = 0, int d = 0) {
    return std::to_string(reinterpret_cast<uintptr_t>(&s)) + ":" + what + ":" + std::to_string(a) + ":" +
           std::to_string(b) + ":" + std::to_string(c) + ":" + std::to_string(d);
}

// ---- road ----

constexpr float kShoulder = 1.6f;

// Length is left out of the key because neither the image nor the texture scale uses it: a 50 m
// and a 100 m piece of equal width and lane count share one material. The width is keyed in whole
// centimetres.
const engine::MaterialPtr& AsphaltMaterial(const WorldStyle& s, const RoadPiece& p) {
    static std::map<std::string, engine::MaterialPtr> cache;
    std::string key = Key(s, "asphalt", static_cast<int>(std::lround(p.width * 100)), p.lanes);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    auto m = engine::MakeMaterial("Asphalt", engine::Color::White());
    m->texture = engine::Material::ProceduralTexture::Image;
    m->image = AsphaltImage(StyleIndexOf(s), p.width, p.lanes, kShoulder);
    // The first number is the paved width from shoulder to shoulder, 17.5 + 2 * 1.6 = 20.7 for the
    // default piece. The image above is made from the same width and kShoulder, so these two lines
    // have to change together.
    m->textureScale = {p.width + 2 * kShoulder, kAsphaltPeriod};
    return cache.emplace(key, std::move(m)).first->second;
}

// The asphalt, its shoulders and the concrete barriers beyond them, in one mesh under the asphalt
// material (the barriers' faces pick up the pavement's grain and joints).
MeshPtr BuildRoadMesh(const RoadPiece& p, const WorldStyle& s) {
    // The mesh starts at z = 0 whatever the piece's startZ is; BuildRoadVisual moves the object
    // instead. That is what lets pieces at different places share it.
    MeshBuilder b;
    float hw = p.width * 0.5f, L = p.length, sh = kShoulder;
    b.AddQuadXZ(-hw, hw, 0, L, 0, s.road);
    b.AddQuadXZ(-hw - sh, -hw, 0, L, 0.005f, s.shoulder);
    b.AddQuadXZ(hw, hw + sh, 0, L, 0.005f, s.shoulder);
    for (float side : {-1.0f, 1.0f}) {
        // The barrier is 0.7 m wide at its foot and centred 0.3 m past the shoulder, so it covers
        // the last 5 cm of the shoulder and leaves no gap. For a 17.5 m road the centre is at
        // 10.65, the foot starts at 10.3 and the shoulder ends at 10.35.
        float x = side * (hw + sh + 0.3f);
        // The sloped body stops under the painted cap, and the cap is a little wider than the body's
        // top: no two faces share a plane (they fought along the top edge in a sawtooth).
        b.AddTaperedBox({x, 0.39f, L * 0.5f}, {0.7f, 0.78f, L}, {0.21f, 0}, s.barrier);
        // a painted band along the top keeps the barrier visible at speed
        b.AddBox({x, 0.835f, L * 0.5f}, {0.3f, 0.13f, L}, Shade(s.barrier, 0.65f));
        // kerb strip at the road edge
        b.AddBox({side * (hw + 0.08f), 0.04f, L * 0.5f}, {0.16f, 0.08f, L}, Shade(s.shoulder, 1.2f));
    }
    return b.Build("Road");
}

MeshPtr BuildMarksMesh(const RoadPiece& p, const WorldStyle& s) {
    MeshBuilder b;
    float hw = p.width * 0.5f, L = p.length;
    // Keeps the division below valid for a lane count of zero or less, even though BuildRoadVisual
    // already clamps it.
    int lanes = std::max(1, p.lanes);
    float lane = p.width / static_cast<float>(lanes);
    Color mark = s.night ? Shade(s.laneMark, 0.85f) : s.laneMark;
    // solid edge lines
    b.AddQuadXZ(-hw + 0.25f, -hw + 0.45f, 0, L, 0.02f, mark);
    b.AddQuadXZ(hw - 0.45f, hw - 0.25f, 0, L, 0.02f, mark);
    // dashed lines between lanes: 3 m of paint every 9 m, phase tied to the piece start
    const float period = 9.0f, dash = 3.0f;
    // Starts at 1 because the outer edges already have solid lines, so n lanes get n - 1 dashed
    // rows. Five lanes on 17.5 m are 3.5 m each, with rows at x = -5.25, -1.75, 1.75 and 5.25.
    for (int i = 1; i < lanes; ++i) {
        float x = -hw + lane * static_cast<float>(i);
        // The 1 cm margin stops a sliver of a dash at the very end: a 45 m piece ends with the
        // dash at 36, not one at 45. The std::min cuts a dash that would overrun, so at 47 m the
        // last one runs from 45 to 47.
        for (float z = 0; z < L - 0.01f; z += period)
            b.AddQuadXZ(x - 0.09f, x + 0.09f, z, std::min(L, z + dash), 0.02f, mark);
    }
    return b.Build("LaneMarks");
}

MeshPtr BuildGroundMesh(const RoadPiece& p) {
    MeshBuilder b;
    // The 1.6 equals kShoulder, so the ground begins exactly where the shoulder ends; change both
    // together. The strips run out to 160 m on each side and lie 2 cm below the asphalt.
    float hw = p.width * 0.5f + 1.6f, L = p.length;
    // White vertices leave the colour to the ground material.
    b.AddQuadXZ(-160, -hw, 0, L, -0.02f, Color::White());
    b.AddQuadXZ(hw, 160, 0, L, -0.02f, Color::White());
    return b.Build("Ground");
}

// ---- scenery ----

MeshPtr BuildingMesh(const WorldStyle& s, int variant, int w, int h, int d) {
    MeshBuilder b;
    float fw = static_cast<float>(w), fh = static_cast<float>(h), fd = static_cast<float>(d);
    static const uint32_t palette[] = {0xb8b2a6, 0x8f9aa6, 0xc9b89c, 0x7d8590, 0xa89890, 0x9aa8a0};
    // The variant must not be negative, since it indexes the palette after the remainder.
    Color wall = Color::Hex(palette[variant % 6]);
    if (s.night) wall = Shade(wall, 0.6f);
    b.AddBox({0, fh * 0.5f, 0}, {fw, fh, fd}, wall);
    // roof slab, a stair house and an antenna or water tank
    b.AddBox({0, fh + 0.25f, 0}, {fw + 0.4f, 0.5f, fd + 0.4f}, Shade(wall, 0.7f));
    // The parity of the variant decides what stands on the roof: even gets the stair house, odd
    // the water tank. The stair house starts 0.25 m above the wall top, inside the 0.5 m slab, so
    // no gap shows beneath it.
    if (variant % 2 == 0)
        b.AddBox({fw * 0.2f, fh + 1.5f, -fd * 0.15f}, {fw * 0.3f, 2.5f, fd * 0.3f}, Shade(wall, 0.8f));
    else
        b.AddCylinder({-fw * 0.2f, fh + 0.5f, fd * 0.2f}, 1.2f, 2.0f, 8, Color::Hex(0x6a5a4a));
    // BuildScenery passes heights in 6 m steps, so 24 m is the first to get a tower. There it runs
    // from the slab's top at 24.5 m to 31.7 m, which makes the finished building taller than the
    // height asked for.
    if (variant % 3 == 0 && fh > 20) {
        // a set-back upper tower
        b.AddBox({0, fh + 0.5f + fh * 0.15f, 0}, {fw * 0.6f, fh * 0.3f, fd * 0.6f}, wall);
    }
    // ground floor shop band
    b.AddBox({0, 1.6f, 0}, {fw + 0.2f, 3.2f, fd + 0.2f}, Shade(wall, 0.55f));
    return b.Build("Building");
}

MeshPtr TreeMesh(const WorldStyle& s, int variant) {
    MeshBuilder b;
    Color trunk = Color::Hex(0x6b4a2e);
    bool pine = variant % 2 == 0;
    Color leaf = Color::Hex(pine ? 0x2f6b3a : 0x4f8f3a);
    if (s.night) leaf = Shade(leaf, 0.6f);
    b.AddCylinder({0, 0, 0}, 0.28f, pine ? 2.0f : 3.0f, 6, trunk, 0.2f);
    // Three stacked cones, each starting below the tip of the one before so that the crown has no
    // gaps. The last argument, 0, is the top radius that closes the cylinder to a point.
    if (pine) {
        b.AddCylinder({0, 1.5f, 0}, 2.4f, 3.5f, 7, leaf, 0);
        b.AddCylinder({0, 3.4f, 0}, 1.9f, 3.2f, 7, Shade(leaf, 1.1f), 0);
        b.AddCylinder({0, 5.2f, 0}, 1.3f, 3.0f, 7, Shade(leaf, 1.2f), 0);
    } else {
        b.AddBlob({0, 4.3f, 0}, {4.2f, 3.6f, 4.2f}, leaf);
        b.AddBlob({0.9f, 5.4f, 0.4f}, {2.6f, 2.4f, 2.6f}, Shade(leaf, 1.15f));
    }
    return b.Build("Tree");
}

MeshPtr RockMesh(const WorldStyle& s, int variant) {
    MeshBuilder b;
    // The ground's red channel picks the stone: the sandy desert and coast palettes exceed 0.6 and
    // get red rock, the others grey. Changing a ground colour can therefore change the rocks too.
    Color rock = s.ground.r > 0.6f ? Color::Hex(0xb06a40) : Color::Hex(0x8a8580);
    // BuildScenery sends 0 for "mesa" and 1 or 2 for "rock", so only a mesa gets this shape. Its
    // top is at 3.8 m and the rounded rock's at 1.9 m, the heights BuildScenery scales by.
    if (variant % 3 == 0) {
        // a mesa-like flat topped rock
        b.AddTaperedBox({0, 1.5f, 0}, {4.0f, 3.0f, 3.4f}, {0.7f, 0.6f}, rock);
        b.AddTaperedBox({0.3f, 3.4f, 0.2f}, {2.6f, 0.8f, 2.2f}, {0.3f, 0.3f}, Shade(rock, 1.12f));
    } else {
        b.AddBlob({0, 0.9f, 0}, {3.2f, 2.0f, 2.6f}, rock);
        b.AddBlob({1.2f, 0.5f, 0.8f}, {1.6f, 1.1f, 1.4f}, Shade(rock, 0.88f));
    }
    return b.Build("Rock");
}

MeshPtr CactusMesh(int variant) {
    MeshBuilder b;
    Color c = Color::Hex(0x4c8a44);
    // The trunk is the tallest part at 4 m, the height BuildScenery scales by. The arms end at 3.2
    // m and 3.5 m, and the small boxes join them to the trunk.
    b.AddCylinder({0, 0, 0}, 0.35f, 4.0f, 7, c, 0.3f);
    b.AddCylinder({0.75f, 1.6f, 0}, 0.22f, 1.6f, 6, Shade(c, 1.1f), 0.18f);
    b.AddBox({0.45f, 1.6f, 0}, {0.7f, 0.36f, 0.36f}, c);
    if (variant % 2 == 0) {
        b.AddCylinder({-0.7f, 2.2f, 0}, 0.2f, 1.3f, 6, Shade(c, 0.95f), 0.16f);
        b.AddBox({-0.42f, 2.2f, 0}, {0.6f, 0.32f, 0.32f}, c);
    }
    return b.Build("Cactus");
}

MeshPtr PalmMesh(int variant) {
    MeshBuilder b;
    Color trunk = Color::Hex(0x8a6a44);
    Color leaf = Color::Hex(0x3f8f3a);
    // a trunk of leaning segments
    Vec3 p{0, 0, 0};
    float lean = variant % 2 == 0 ? 0.22f : -0.18f;
    // Each segment is 1.5 m tall but the next starts 1.45 m higher, so the overlap hides the
    // joint, and its top radius equals the next one's bottom radius. The sideways step grows with
    // i, which bends the trunk: with a lean of 0.22 the crown ends up 0.77 m off centre and 7.25 m
    // high.
    for (int i = 0; i < 5; ++i) {
        b.AddCylinder(p, 0.32f - 0.03f * static_cast<float>(i), 1.5f, 6,
                      Shade(trunk, 1.0f + 0.05f * static_cast<float>(i % 2)),
                      0.29f - 0.03f * static_cast<float>(i));
        p = p + Vec3(lean * static_cast<float>(i) * 0.35f, 1.45f, 0);
    }
    // fronds: drooping flat wedges around the top
    for (int k = 0; k < 7; ++k) {
        // Seven fronds stand about 51 degrees apart. Each wedge is 3.2 m long and centred at z =
        // 1.6, so its inner end lies on the crown point p.
        float a = 2 * engine::kPi * static_cast<float>(k) / 7.0f;
        engine::Mat4 m = engine::Mat4::TRS(p, engine::Quat::Euler(25, a * engine::kRad2Deg, 0), Vec3::One());
        b.SetTransform(m);
        b.AddWedge({0, -0.2f, 1.6f}, {0.9f, 0.3f, 3.2f},
                   Shade(leaf, 0.9f + 0.05f * static_cast<float>(k % 3)));
    }
    // The builder keeps the last frond's transform until it is reset. Without this the crown blob,
    // given in mesh coordinates, would be moved by p a second time and rotated.
    b.ResetTransform();
    b.AddBlob(p, {0.8f, 0.6f, 0.8f}, Color::Hex(0x6a4a2a));
    return b.Build("Palm");
}

MeshPtr LampPoleMesh(const WorldStyle& s) {
    MeshBuilder b;
    Color pole = s.night ? Color::Hex(0x4a4e56) : Color::Hex(0x7a7e86);
    b.AddCylinder({0, 0, 0}, 0.14f, 8.0f, 6, pole, 0.1f);
    // The arm reaches from the pole to x = 1.85. LampHeadMesh places its box by these coordinates,
    // so moving the arm means moving the head as well.
    b.AddBox({0.9f, 7.95f, 0}, {1.9f, 0.14f, 0.18f}, pole);
    b.AddBox({0, 0.3f, 0}, {0.5f, 0.6f, 0.5f}, Shade(pole, 0.8f));
    return b.Build("LampPole");
}

// A mesh of its own because it is drawn with the glow material while the pole is vertex lit. It is
// modelled in the pole's coordinates, which lets its object sit at the pole's origin, and its top
// reaches 1 cm into the arm.
MeshPtr LampHeadMesh() {
    MeshBuilder b;
    b.AddBox({1.75f, 7.8f, 0}, {0.7f, 0.18f, 0.38f}, Color(1.0f, 0.92f, 0.7f));
    return b.Build("LampHead");
}

MeshPtr SignMesh(int variant) {
    MeshBuilder b;
    Color post = Color::Hex(0x8a8e94);
    Color board = variant % 2 == 0 ? Color::Hex(0x1f7a3e) : Color::Hex(0x2a5aa8);
    b.AddBox({-1.8f, 2.5f, 0}, {0.2f, 5.0f, 0.2f}, post);
    b.AddBox({1.8f, 2.5f, 0}, {0.2f, 5.0f, 0.2f}, post);
    // The board's upper edge, 5.0 + 1.1 = 6.1 m, is the height BuildScenery scales by.
    b.AddBox({0, 5.0f, 0}, {5.0f, 2.2f, 0.15f}, board);
    // a white arrow and a white frame so that the board reads from far away
    Color white(0.95f, 0.95f, 0.95f);
    // The board's front is at z = -0.075, and the white parts start 5 mm ahead of it so that they
    // do not share its plane. They are on the -z side only, the side seen by someone travelling
    // along +z.
    b.AddBox({0, 6.0f, -0.09f}, {4.7f, 0.1f, 0.02f}, white);
    b.AddBox({0, 4.0f, -0.09f}, {4.7f, 0.1f, 0.02f}, white);
    b.AddBox({-0.6f, 5.0f, -0.09f}, {2.0f, 0.3f, 0.02f}, white);
    b.AddTriangle({0.4f, 5.6f, -0.1f}, {0.4f, 4.4f, -0.1f}, {1.3f, 5.0f, -0.1f}, {0, 0, -1}, white);
    return b.Build("Sign");
}

MeshPtr BushMesh(const WorldStyle& s) {
    MeshBuilder b;
    Color c = Color::Hex(0x557a34);
    if (s.night) c = Shade(c, 0.6f);
    b.AddBlob({0, 0.5f, 0}, {1.8f, 1.1f, 1.6f}, c);
    b.AddBlob({0.7f, 0.4f, 0.3f}, {1.2f, 0.8f, 1.1f}, Shade(c, 1.1f));
    return b.Build("Bush");
}

}  // namespace

// The table is built on the first call and lives until the program ends, which gives every style
// the stable address that Key relies on. Callers should pass the returned reference on rather than
// a copy.
const WorldStyle& StyleForWorld(int worldIndex) {
    // Entries are looked up by position, so the last one answers to kComingSoonStyle only while
    // that constant is 5.
    static const WorldStyle styles[kStyleCount] = {MakeStyle(0), MakeStyle(1), MakeStyle(2),
                                                   MakeStyle(3), MakeStyle(4), MakeStyle(kComingSoonStyle)};
    if (worldIndex < 0 || worldIndex >= kStyleCount) return styles[0];
    return styles[worldIndex];
}

void BuildRoadVisual(GameObject& block, const RoadPiece& piece, const WorldStyle& style) {
    RoadPiece p = piece;
    // Sizes are limited in a copy, and the meshes, keys and material are all made from that copy
    // so that they agree. A piece with 0 lanes, for example, is built and keyed as one lane.
    p.lanes = std::clamp(p.lanes, 1, 8);
    p.length = std::max(1.0f, p.length);
    p.width = std::max(2.0f, p.width);
    // Shape in centimetres for the cache key.
    int L = static_cast<int>(std::lround(p.length * 100)), W = static_cast<int>(std::lround(p.width * 100));
    const StyleMaterials& m = MaterialsFor(style);
    // Lengths and widths that round to the same centimetre share the mesh of whichever piece was
    // built first.
    const MeshPtr& road = Cached(Key(style, "road", L, W, p.lanes), [&] { return BuildRoadMesh(p, style); });
    const MeshPtr& marks =
        Cached(Key(style, "marks", L, W, p.lanes), [&] { return BuildMarksMesh(p, style); });
    // The lane count is left out because the ground does not depend on it, so roads with different
    // lanes share this mesh.
    const MeshPtr& ground = Cached(Key(style, "ground", L, W), [&] { return BuildGroundMesh(p); });
    Vec3 at{0, 0, p.startZ};
    AddVisual(block, "RoadSurface", road, AsphaltMaterial(style, p), at);
    AddVisual(block, "LaneMarks", marks, m.glow, at);
    AddVisual(block, "Ground", ground, m.ground, at);
}

GameObject* BuildScenery(GameObject& parent, std::string_view kind, Vec3 position, Vec3 size, uint32_t seed,
                         const WorldStyle& style) {
    const StyleMaterials& m = MaterialsFor(style);
    // A second hash of the seed drives yaw and shade, separately from the variant, so that one
    // variant does not always come with the same angle. The same seed always gives the same item.
    uint32_t rs = HashMix(seed * 2654435761u + 17u);
    int variant = static_cast<int>(HashMix(seed) % 6);
    GameObject* go = GameObject::Create(std::string(kind));
    go->transform()->SetParent(parent.transform(), false);
    go->transform()->SetLocalPosition(position);
    // Both values are drawn here for every kind, in this order. Swapping the draws or adding one
    // before them would change the look of all existing seeds. The shade lies between 0.88 and
    // 1.12.
    float yaw = Rand01(rs) * 360.0f;
    float shade = 0.88f + 0.24f * Rand01(rs);
    // The variation in brightness goes into the renderer's tint, not the mesh, so differently
    // shaded items still share one cached mesh.
    auto renderer = [&](const MeshPtr& mesh, const engine::MaterialPtr& mat) {
        auto* r = go->AddComponent<engine::MeshRenderer>(mesh, mat);
        r->SetTint(Color(shade, shade, shade, 1));
        return r;
    };
    // Scales all three axes by height alone, so size.x and size.z have no effect on the kinds that
    // use it. A pine asked for at 4.1 m gets 4.1 / 8.2 = 0.5; a height of zero or less keeps the
    // modelled size.
    auto uniform = [&](float canonicalHeight) {
        float s = size.y > 0 ? size.y / canonicalHeight : 1.0f;
        go->transform()->SetLocalScale({s, s, s});
    };

    if (kind == "building" || kind == "house") {
        // Footprint in whole 4 m steps and height in 6 m steps keep the number of meshes small.
        int w = std::max(4, static_cast<int>(std::lround(std::max(size.x, 4.0f) / 4.0f)) * 4);
        // Halves round up: a depth of 10 gives 2.5 steps, then 3, so 12 m, while 9 m becomes 8 m.
        // Buildings are not scaled afterwards, so the result can differ from the requested size.
        int d = std::max(4, static_cast<int>(std::lround(std::max(size.z, 4.0f) / 4.0f)) * 4);
        int h = std::max(6, static_cast<int>(std::lround(std::max(size.y, 6.0f) / 6.0f)) * 6);
        int v = variant % 4;
        renderer(Cached(Key(style, "building", v, w, h, d), [&] { return BuildingMesh(style, v, w, h, d); }),
                 m.building);
    } else if (kind == "tree" || kind == "pine") {
        int v = kind == "pine" ? 0 : variant % 2;
        renderer(Cached(Key(style, "tree", v), [&] { return TreeMesh(style, v); }), m.vertexLit);
        go->transform()->SetLocalRotation(engine::Quat::Euler(0, yaw, 0));
        uniform(v == 0 ? 8.2f : 6.6f);
    } else if (kind == "rock" || kind == "mesa") {
        int v = kind == "mesa" ? 0 : 1 + variant % 2;
        renderer(Cached(Key(style, "rock", v), [&] { return RockMesh(style, v); }), m.vertexLit);
        go->transform()->SetLocalRotation(engine::Quat::Euler(0, yaw, 0));
        uniform(v == 0 ? 3.8f : 1.9f);
    } else if (kind == "cactus") {
        int v = variant % 2;
        renderer(Cached(Key(style, "cactus", v), [&] { return CactusMesh(v); }), m.vertexLit);
        go->transform()->SetLocalRotation(engine::Quat::Euler(0, yaw, 0));
        uniform(4.0f);
    } else if (kind == "palm") {
        int v = variant % 2;
        renderer(Cached(Key(style, "palm", v), [&] { return PalmMesh(v); }), m.vertexLit);
        go->transform()->SetLocalRotation(engine::Quat::Euler(0, yaw, 0));
        uniform(7.5f);
    } else if (kind == "bush") {
        renderer(Cached(Key(style, "bush"), [&] { return BushMesh(style); }), m.vertexLit);
        go->transform()->SetLocalRotation(engine::Quat::Euler(0, yaw, 0));
        uniform(1.1f);
    } else if (kind == "lamp") {
        // The arm reaches over the road: a lamp at x < 0 points to +x, one at x > 0 to -x.
        if (position.x > 0) go->transform()->SetLocalRotation(engine::Quat::Euler(0, 180, 0));
        go->AddComponent<engine::MeshRenderer>(
            Cached(Key(style, "lamppole"), [&] { return LampPoleMesh(style); }), m.vertexLit);
        // The head and the light pool are children of the lamp, so the half turn above and the
        // scaling below carry them along.
        GameObject* head = GameObject::Create("LampHead");
        head->transform()->SetParent(go->transform(), false);
        // The key has no style because the head looks the same in all of them.
        head->AddComponent<engine::MeshRenderer>(Cached("lamphead", [] { return LampHeadMesh(); }), m.glow);
        if (style.night) {
            GameObject* pool = GameObject::Create("LightPool");
            pool->transform()->SetParent(go->transform(), false);
            // The pool lies roughly under the head, and 6 cm up it clears the lane marks at 2 cm
            // when the lamp stands at road level at full size.
            pool->transform()->SetLocalPosition({2.0f, 0.06f, 0});
            pool->transform()->SetLocalScale({9, 1, 9});
            pool->AddComponent<engine::MeshRenderer>(engine::meshes::UnitQuadXZ(), m.lightPool);
        }
        uniform(8.0f);
    } else if (kind == "sign") {
        int v = variant % 2;
        go->AddComponent<engine::MeshRenderer>(Cached(Key(style, "sign", v), [&] { return SignMesh(v); }),
                                               m.vertexLit);
        uniform(6.1f);
    } else if (kind == "water") {
        // A flat stretch of sea: size x by size z.
        MeshPtr quad = engine::meshes::UnitQuadXZ();
        // The quad is stretched directly to the requested size, with at least 1 m on each side,
        // and size.y is ignored.
        go->transform()->SetLocalScale({std::max(1.0f, size.x), 1, std::max(1.0f, size.z)});
        // just above the ground plane, which it covers
        go->transform()->SetLocalPosition(position + Vec3(0, 0.02f, 0));
        go->AddComponent<engine::MeshRenderer>(quad, m.water);
    } else {
        // Unknown kinds still show something: a plain block of the requested size.
        engine::Log::Warningf("Scenery kind '", kind, "' is unknown: a plain block stands in for it");
        renderer(engine::meshes::UnitBox(), m.vertexLit);
        // The box is centred on its origin, so it is raised by half its height to stand on the
        // position. The 0.1 m minimum here has to match the one in the scale below.
        go->transform()->SetLocalPosition(position + Vec3(0, std::max(0.1f, size.y) * 0.5f, 0));
        go->transform()->SetLocalScale(
            {std::max(0.1f, size.x), std::max(0.1f, size.y), std::max(0.1f, size.z)});
        // Must come after the renderer call, which sets the random grey tint that this replaces.
        go->GetComponent<engine::MeshRenderer>()->SetTint(style.barrier);
    }
    return go;
}

}  // namespace content::art
