/*
 * Builds the models met on the road, namely road-works obstacles, pickups and the checkpoint gate,
 * and links pool object kinds to particle effects. Meshes and materials are made at first use and
 * kept in function statics, so every copy of a model shares them. The Build functions hang child
 * objects under the caller's root and return the model's size, or an empty size for a null root.
 * LookFor is the centre of the pickup part: building, measuring and repainting all go through its
 * cache, and RepaintPickups recognises a pickup by the very mesh and tint stored there.
 */
#include "content/art/RoadArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>

#include "content/ScreenPalette.h"
#include "content/art/Shapes.h"
#include "content/art/SpinLook.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"

namespace content::art {

using engine::Color;
using engine::GameObject;
using engine::MaterialPtr;
using engine::MeshBuilder;
using engine::MeshPtr;
using engine::Vec2;
using engine::Vec3;
using game::PoolObjectType;

namespace {

const Color kOrange(1.0f, 0.42f, 0.06f);
const Color kWhite(0.95f, 0.95f, 0.93f);
const Color kRed(0.85f, 0.12f, 0.1f);
const Color kDark(0.14f, 0.14f, 0.15f);
const Color kConcrete(0.72f, 0.71f, 0.68f);

struct Mats {
    MaterialPtr lit, glow, halo;
};
// Made at the first call rather than at program start, and then shared, so changing one of these
// materials affects every object that uses it.
const Mats& M() {
    static Mats m = [] {
        Mats r;
        r.lit = engine::MakeMaterial("RoadObject", Color::White());
        r.glow = engine::MakeMaterial("RoadObjectGlow", Color::White(), engine::Material::Shader::Unlit);
        r.halo = engine::MakeMaterial("PickupHalo", Color(1, 1, 1, 0.55f), engine::Material::Shader::Shadow);
        // Additive blending makes the soft quad brighten the road instead of darkening it. The
        // material is white; each renderer's tint gives the colour.
        r.halo->blend = engine::Material::BlendMode::Additive;
        return r;
    }();
    return m;
}

GameObject* Child(GameObject* parent, const char* name, Vec3 pos = {}) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(parent->transform(), false);
    go->transform()->SetLocalPosition(pos);
    return go;
}

// The height is the top of the bounds, not their extent, because the models stand on y = 0.
ModelSize SizeOf(const MeshPtr& m) {
    engine::Bounds b = m->LocalBounds();
    return {b.Size().x, b.Max().y, b.Size().z, b.center.z};
}

// ---- Road works ------------------------------------------------------------------------------

struct WorksMeshes {
    // `lamps` stays null for a kind without lights, so test it before use.
    MeshPtr body, lamps;
};

// Collects two meshes side by side: `b` for the lit body and `l` for the lamps, which are drawn
// unlit so they seem to shine.
WorksMeshes MakeWorks(RoadWorksKind kind) {
    MeshBuilder b, l;
    switch (kind) {
        case RoadWorksKind::Cone:
            b.AddBox({0, 0.03f, 0}, {0.55f, 0.06f, 0.55f}, kDark);
            // Each ring starts at the height and radius where the one below ends: 0.06 + 0.22 =
            // 0.28, then 0.44, 0.62 and 0.72, up to the tip at 0.76. Changing one height or top
            // radius means moving the rings above it.
            b.AddCylinder({0, 0.06f, 0}, 0.24f, 0.22f, 8, kOrange, 0.18f);
            b.AddCylinder({0, 0.28f, 0}, 0.18f, 0.16f, 8, kWhite, 0.135f);
            b.AddCylinder({0, 0.44f, 0}, 0.135f, 0.18f, 8, kOrange, 0.085f);
            b.AddCylinder({0, 0.62f, 0}, 0.085f, 0.1f, 8, kWhite, 0.05f);
            b.AddCylinder({0, 0.72f, 0}, 0.05f, 0.04f, 8, kOrange, 0.0f);
            break;
        case RoadWorksKind::Barrier:
            // A striped plank on two A-frame legs with a flashing lamp on top.
            for (int i = 0; i < 6; ++i)
                b.AddBox({-1.2f + 0.4f * static_cast<float>(i) + 0.2f, 0.85f, 0}, {0.4f, 0.32f, 0.08f},
                         i % 2 ? kWhite : kRed);
            for (float x : {-1.0f, 1.0f}) {
                b.AddBox({x, 0.45f, 0.2f}, {0.08f, 0.9f, 0.08f}, kDark);
                b.AddBox({x, 0.45f, -0.2f}, {0.08f, 0.9f, 0.08f}, kDark);
                b.AddBox({x, 0.05f, 0}, {0.14f, 0.1f, 0.8f}, kDark);
            }
            // The lamp's holder stands exactly on the plank's top edge, 0.85 + 0.16 = 1.01, and
            // the lamp sinks slightly into the holder.
            b.AddBox({1.0f, 1.07f, 0}, {0.12f, 0.12f, 0.12f}, kDark);
            l.AddBlob({1.0f, 1.22f, 0}, {0.2f, 0.2f, 0.2f}, Color(1.0f, 0.7f, 0.1f));
            break;
        case RoadWorksKind::HeavyBarrier:
            // A concrete wall section with red and white chevrons and two amber lamps.
            AddProfileLoft(b,
                           {{0.38f, 0, 1.5f, kConcrete},
                            {0.38f, 0.12f, 1.5f, kConcrete},
                            {0.16f, 0.35f, 1.5f, kConcrete},
                            {0.1f, 0.95f, 1.5f, kConcrete},
                            {-0.1f, 0.95f, 1.5f, kConcrete},
                            {-0.16f, 0.35f, 1.5f, kConcrete},
                            {-0.38f, 0.12f, 1.5f, kConcrete},
                            {-0.38f, 0, 1.5f, kConcrete}},
                           kConcrete);
            // Six plates of 0.5 run from -1.5 to 1.5 and cover the wall's whole length, on its -z
            // side only.
            for (int i = 0; i < 6; ++i)
                b.AddBox({-1.25f + 0.5f * static_cast<float>(i), 0.62f, -0.2f}, {0.5f, 0.5f, 0.04f},
                         i % 2 ? kWhite : kRed);
            for (float x : {-1.2f, 1.2f})
                l.AddBlob({x, 1.08f, 0}, {0.22f, 0.22f, 0.22f}, Color(1.0f, 0.7f, 0.1f));
            break;
    }
    WorksMeshes w;
    // Indexed by the enum's value, so the names must stay in the order of RoadWorksKind.
    static const char* names[kRoadWorksKindCount] = {"Cone", "Barrier", "HeavyBarrier"};
    w.body = b.Build(names[static_cast<int>(kind)]);
    // The cone adds nothing to `l`, which leaves its lamps null.
    if (!l.Empty()) w.lamps = l.Build("BarrierLamp");
    return w;
}

const WorksMeshes& Works(RoadWorksKind kind) {
    static WorksMeshes all[kRoadWorksKindCount];
    WorksMeshes& w = all[static_cast<int>(kind)];
    // A null body marks a kind that has not been built yet. The array is filled without a lock, so
    // this is meant for one thread.
    if (!w.body) w = MakeWorks(kind);
    return w;
}

// ---- Pickups ---------------------------------------------------------------------------------

struct PickupLook {
    // Null until LookFor first fills the entry.
    MeshPtr mesh;
    MaterialPtr material;
    // Also the mark by which RepaintPickups finds the glow quad, so it must differ between the
    // kinds of one palette.
    Color halo;
    float spin;
};

// The pickups' paint in each palette (index: game::Palette): in the colour-blind safe one the magnet
// and the fuel can are no longer red against green, and the nitro bottle and the shield no longer the
// same blue.
struct PickupPaint {
    Color gem, gemTop, magnet, shield, nitro, valve, can, canDark;
    Color halo[6];  // coin, gem, magnet, shield, nitro, can
    Color glow[6];  // the shape's own faint light, same order
};
// Row 0 is the normal palette and row 1 the colour-blind one, matching the index `p` in LookFor.
const PickupPaint kPaints[2] = {
    {{0.55f, 0.3f, 1.0f},
     {0.8f, 0.65f, 1.0f},
     {0.95f, 0.12f, 0.15f},
     {0.2f, 0.55f, 1.0f},
     {0.15f, 0.4f, 1.0f},
     {0.95f, 0.15f, 0.1f},
     {0.2f, 0.7f, 0.25f},
     {0.12f, 0.35f, 0.14f},
     {{1, 0.8f, 0.2f},
      {0.7f, 0.4f, 1},
      {1, 0.25f, 0.3f},
      {0.3f, 0.7f, 1},
      {0.35f, 0.55f, 1},
      {0.35f, 1, 0.4f}},
     {{0.45f, 0.3f, 0.0f},
      {0.3f, 0.12f, 0.5f},
      {0.4f, 0.05f, 0.05f},
      {0.05f, 0.2f, 0.45f},
      {0.05f, 0.15f, 0.5f},
      {0.05f, 0.3f, 0.08f}}},
    {{0.8f, 0.47f, 0.65f},
     {0.92f, 0.72f, 0.84f},
     {0.84f, 0.37f, 0.0f},
     {0.0f, 0.45f, 0.7f},
     {0.34f, 0.71f, 0.91f},
     {0.84f, 0.37f, 0.0f},
     {0.0f, 0.62f, 0.45f},
     {0.0f, 0.33f, 0.24f},
     {{1, 0.8f, 0.2f},
      {0.9f, 0.6f, 0.8f},
      {0.95f, 0.5f, 0.1f},
      {0.2f, 0.55f, 0.9f},
      {0.55f, 0.85f, 1},
      {0.2f, 0.85f, 0.6f}},
     {{0.45f, 0.3f, 0.0f},
      {0.36f, 0.2f, 0.3f},
      {0.38f, 0.16f, 0.0f},
      {0.0f, 0.18f, 0.32f},
      {0.12f, 0.3f, 0.4f},
      {0.0f, 0.28f, 0.2f}}},
};

// Shapes are modelled around the origin, about which they spin; BuildPickupModel lifts them to
// their height. A kind that is not a pickup adds no geometry and gives null.
MeshPtr MakePickupMesh(PoolObjectType kind, const PickupPaint& paint) {
    MeshBuilder b;
    switch (kind) {
        case PoolObjectType::BonusCoin:
            AddCylinderZ(b, {0, 0, 0}, 0.55f, 0.12f, 12, Color(1.0f, 0.78f, 0.15f));
            // The inner disc is narrower but thicker, 0.18 against 0.12, so it stands out by 0.03
            // on both faces of the coin.
            AddCylinderZ(b, {0, 0, 0}, 0.36f, 0.18f, 12, Color(1.0f, 0.9f, 0.45f));
            break;
        case PoolObjectType::BonusCoinSpecial: {
            // A cut gem: two pyramids on a band of eight facets.
            Color c = paint.gem, top = paint.gemTop;
            for (int i = 0; i < 8; ++i) {
                // 0.7854 radians is 45 degrees, so eight facets close the circle.
                float a0 = static_cast<float>(i) * 0.7854f, a1 = a0 + 0.7854f;
                Vec3 p0{0.6f * std::cos(a0), 0.15f, 0.6f * std::sin(a0)},
                    p1{0.6f * std::cos(a1), 0.15f, 0.6f * std::sin(a1)};
                // p0 and p1 are the upper corners of a facet, q0 and q1 the lower ones 0.3
                // beneath.
                Vec3 q0 = p0 + Vec3(0, -0.3f, 0), q1 = p1 + Vec3(0, -0.3f, 0);
                Vec3 mid = (p0 + p1) * 0.5f;
                // Points straight out from the facet's middle: for i = 0 that is at 22.5 degrees,
                // about (0.92, 0, 0.38). The two pyramids reuse it tilted up or down, which gives
                // every facet flat shading of its own.
                Vec3 out = Vec3(mid.x, 0, mid.z).Normalized();
                b.AddQuad(q0, q1, p1, p0, out, c);
                b.AddTriangle(p0, p1, {0, 0.45f, 0}, (out + Vec3(0, 1.2f, 0)).Normalized(), top);
                b.AddTriangle(q0, q1, {0, -0.75f, 0}, (out + Vec3(0, -0.7f, 0)).Normalized(), c);
            }
            break;
        }
        case PoolObjectType::BonusMagnet: {
            // A horseshoe magnet, poles down: red arms and bow, silver tips.
            Color red = paint.magnet, tip(0.85f, 0.87f, 0.9f);
            b.AddBox({0, 0.42f, 0}, {1.0f, 0.26f, 0.3f}, red);
            for (float s : {-1.0f, 1.0f}) {
                // The arms' outer sides lie at 0.37 + 0.13 = 0.5, flush with the ends of the bow,
                // and their tops reach 0.01 into it so no seam shows.
                b.AddBox({s * 0.37f, 0.02f, 0}, {0.26f, 0.56f, 0.3f}, red);
                b.AddBox({s * 0.37f, -0.38f, 0}, {0.26f, 0.24f, 0.3f}, tip);
            }
            break;
        }
        case PoolObjectType::BonusShield:
            AddExtrudedOutline(
                b, {{-0.55f, 0.55f}, {0.55f, 0.55f}, {0.55f, 0.0f}, {0.0f, -0.7f}, {-0.55f, 0.0f}}, 0, 0.16f,
                paint.shield, Color(0.85f, 0.9f, 1.0f));
            // The cross is put on both faces, since the shield spins and is seen from either side.
            b.AddBox({0, 0.05f, -0.1f}, {0.16f, 0.8f, 0.04f}, Color(0.95f, 0.95f, 1.0f));
            b.AddBox({0, 0.2f, -0.1f}, {0.7f, 0.16f, 0.04f}, Color(0.95f, 0.95f, 1.0f));
            b.AddBox({0, 0.05f, 0.1f}, {0.16f, 0.8f, 0.04f}, Color(0.95f, 0.95f, 1.0f));
            b.AddBox({0, 0.2f, 0.1f}, {0.7f, 0.16f, 0.04f}, Color(0.95f, 0.95f, 1.0f));
            break;
        case PoolObjectType::BonusNitro:
            // A blue bottle with a white band, a neck and a red valve.
            b.AddCylinder({0, -0.6f, 0}, 0.28f, 0.95f, 10, paint.nitro);
            // A radius slightly larger than the bottle's keeps the band outside the blue surface;
            // at equal radii the two would flicker through each other.
            b.AddCylinder({0, -0.2f, 0}, 0.29f, 0.22f, 10, Color(0.95f, 0.95f, 0.95f));
            b.AddCylinder({0, 0.35f, 0}, 0.28f, 0.18f, 10, paint.nitro, 0.1f);
            b.AddCylinder({0, 0.53f, 0}, 0.08f, 0.12f, 6, Color(0.8f, 0.8f, 0.85f));
            b.AddBox({0, 0.7f, 0}, {0.3f, 0.08f, 0.08f}, paint.valve);
            break;
        case PoolObjectType::BonusGallon: {
            // A jerry can: a flat green can with its three-bar handle and a spout.
            Color g = paint.can, dark = paint.canDark;
            b.AddBox({0, -0.05f, 0}, {0.75f, 0.9f, 0.32f}, g);
            // Slightly deeper than the can, 0.34 against 0.32, so the stripe shows on the front
            // and the back.
            b.AddBox({0, -0.05f, 0}, {0.6f, 0.05f, 0.34f}, dark);
            b.AddBox({-0.12f, 0.48f, 0}, {0.42f, 0.07f, 0.1f}, dark);
            for (float x : {-0.3f, -0.12f, 0.06f}) b.AddBox({x, 0.44f, 0}, {0.06f, 0.1f, 0.1f}, dark);
            b.AddCylinder({0.25f, 0.4f, 0}, 0.07f, 0.18f, 6, Color(0.9f, 0.8f, 0.2f));
            break;
        }
        default:
            break;
    }
    return b.Empty() ? nullptr : b.Build(game::PoolObjectTypeName(kind));
}

// Gives the look of a pickup kind in a palette, building it at the first request, or null for a
// kind that is not a pickup. The default palette is read anew at each call, so it follows the
// player's setting. The pointer stays valid because the cache is static and its entries are never
// replaced.
const PickupLook* LookFor(PoolObjectType kind, game::Palette palette = palette::Active()) {
    static PickupLook looks[2][6];
    int i;
    float spin = 90;
    switch (kind) {
        case PoolObjectType::BonusCoin:
            // The number picks the entry in the cache and in the halo and glow arrays of
            // PickupPaint, so it must follow their order: coin, gem, magnet, shield, nitro, can.
            i = 0, spin = 180;
            break;
        case PoolObjectType::BonusCoinSpecial:
            i = 1, spin = 120;
            break;
        case PoolObjectType::BonusMagnet:
            i = 2;
            break;
        case PoolObjectType::BonusShield:
            i = 3;
            break;
        case PoolObjectType::BonusNitro:
            i = 4;
            break;
        case PoolObjectType::BonusGallon:
            i = 5;
            break;
        default:
            return nullptr;
    }
    const int p = palette == game::Palette::ColourBlind ? 1 : 0;
    PickupLook& l = looks[p][i];
    if (!l.mesh) {
        const PickupPaint& paint = kPaints[p];
        l.mesh = MakePickupMesh(kind, paint);
        l.material = engine::MakeMaterial(
            std::string("Pickup_") + game::PoolObjectTypeName(kind) + (p ? "_cb" : ""), Color::White());
        // A faint light of its own, so the shape stays visible in dark worlds.
        l.material->emission = paint.glow[i];
        l.halo = paint.halo[i];
        l.spin = spin;
    }
    return &l;
}

// Height of the shape's origin above the road. The gem reaches lowest, 0.75 below its origin, and
// so still floats 0.45 above the ground.
constexpr float kPickupHeight = 1.2f;

// Returns the frame and hands the lamps and the banner back through the two references, because
// each of the three gets a different material.
MeshPtr GateMesh(float roadWidth, MeshPtr& lamps, MeshPtr& banner) {
    MeshBuilder b, l, ban;
    // Post centres stand 0.9 outside the road. For a road 10 wide x is 5.9, and the wider foot
    // blocks still end 0.35 short of the road's edge.
    float x = roadWidth * 0.5f + 0.9f, h = 6.2f;
    Color post(0.2f, 0.22f, 0.26f), band(0.1f, 0.1f, 0.12f);
    for (float s : {-1.0f, 1.0f}) {
        b.AddBox({s * x, h * 0.5f, 0}, {0.7f, h, 0.7f}, post);
        b.AddBox({s * x, 0.2f, 0}, {1.1f, 0.4f, 1.1f}, Color(0.55f, 0.56f, 0.58f));
        for (float y : {1.5f, 3.0f, 4.5f})
            l.AddBox({s * (x - 0.36f), y, 0}, {0.04f, 0.5f, 0.5f}, Color(0.25f, 1.0f, 0.45f));
    }
    // The beam spans y = 4.8 to 6.2, which leaves 4.8 of clear height for traffic.
    b.AddBox({0, h - 0.7f, 0}, {2 * x + 0.7f, 1.4f, 0.5f}, band);
    // The banner's chequer is its material's texture; its rim a lit green strip on both faces.
    ban.AddBox({0, h - 0.7f, 0}, {2 * x - 0.8f, 1.0f, 0.56f}, Color::White());
    for (float z : {-0.3f, 0.3f}) {
        l.AddBox({0, h - 0.08f, z}, {2 * x + 0.7f, 0.12f, 0.02f}, Color(0.25f, 1.0f, 0.45f));
        l.AddBox({0, h - 1.32f, z}, {2 * x + 0.7f, 0.12f, 0.02f}, Color(0.25f, 1.0f, 0.45f));
    }
    // The chequered line on the road: two rows of squares.
    float sq = 0.7f;
    // Only whole squares are laid, and the row is centred: a road 10 wide takes 14 squares, 9.8 in
    // all, starting at -4.9.
    int n = static_cast<int>(std::floor(roadWidth / sq));
    float x0 = -sq * static_cast<float>(n) * 0.5f;
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < n; ++i)
            if ((i + row) % 2 == 0)
                b.AddQuadXZ(x0 + sq * static_cast<float>(i), x0 + sq * static_cast<float>(i + 1),
                            sq * (static_cast<float>(row) - 1), sq * static_cast<float>(row), 0.04f, kWhite);
    lamps = l.Build("GateLamps");
    banner = ban.Build("GateBanner");
    return b.Build("Gate");
}

}  // namespace

ModelSize RoadWorksSize(RoadWorksKind kind) {
    const WorksMeshes& w = Works(kind);
    ModelSize s = SizeOf(w.body);
    // The lamps rise above the body: on the barrier the body ends at 1.13 and the lamp at 1.32.
    if (w.lamps) s.height = std::max(s.height, w.lamps->LocalBounds().Max().y);
    return s;
}

ModelSize BuildRoadWorksModel(GameObject* root, RoadWorksKind kind) {
    if (!root) return {};
    const WorksMeshes& w = Works(kind);
    GameObject* body = Child(root, "Body");
    body->AddComponent<engine::MeshRenderer>(w.body, M().lit);
    // Hung under the body, so the lamp follows when an obstacle is knocked about.
    if (w.lamps) Child(body, "Lamp")->AddComponent<engine::MeshRenderer>(w.lamps, M().glow);
    return RoadWorksSize(kind);
}

ModelSize PickupSize(PoolObjectType kind) {
    const PickupLook* l = LookFor(kind);
    if (!l) return {};
    engine::Bounds b = l->mesh->LocalBounds();
    // Turning about y, the shape sweeps a square of its widest side.
    float w = std::max(b.Size().x, b.Size().z);
    // The height counts from the road, not from the shape's origin: the gem gives a width of 1.2
    // and a height of 1.2 + 0.45 = 1.65.
    return {w, kPickupHeight + b.Max().y, w, 0};
}

// Makes two children: the spinning shape and a still patch of light on the road. A kind without a
// look logs a warning and leaves the root as it was.
ModelSize BuildPickupModel(GameObject* root, PoolObjectType kind) {
    if (!root) return {};
    const PickupLook* l = LookFor(kind);
    if (!l) {
        engine::Log::Warningf("No pickup look for the kind ", game::PoolObjectTypeName(kind),
                              ": nothing built");
        return {};
    }
    GameObject* shape = Child(root, "Pickup", {0, kPickupHeight, 0});
    shape->AddComponent<engine::MeshRenderer>(l->mesh, l->material);
    shape->AddComponent<SpinLook>()->degreesPerSecond = l->spin;
    // A child of the root and not of the shape, so it neither spins nor floats; 0.05 keeps it just
    // above the road surface.
    GameObject* halo = Child(root, "Glow", {0, 0.05f, 0});
    halo->transform()->SetLocalScale({2.6f, 1, 2.6f});
    // The tint belongs to this renderer, which lets all pickups share one halo material.
    halo->AddComponent<engine::MeshRenderer>(engine::meshes::UnitQuadXZ(), M().halo)->SetTint(l->halo);
    return PickupSize(kind);
}

ModelSize BuildCheckpointGate(GameObject* root, float roadWidth) {
    if (!root) return {};
    // Keeps the mesh sensible for odd input: 0 is built as 3 and 100 as 60.
    roadWidth = std::clamp(roadWidth, 3.0f, 60.0f);
    static std::map<int, std::array<MeshPtr, 3>> cache;
    // Widths are cached in steps of a tenth: 12.0 and 12.04 both give key 120 and share the mesh
    // built first.
    auto& m = cache[static_cast<int>(std::lround(roadWidth * 10))];
    // An empty first entry means a new width; the call fills the other two through its references.
    if (!m[0]) m[0] = GateMesh(roadWidth, m[1], m[2]);
    static MaterialPtr chequer = [] {
        auto mat =
            engine::MakeMaterial("GateBanner", Color(0.08f, 0.08f, 0.08f), engine::Material::Shader::Unlit);
        mat->texture = engine::Material::ProceduralTexture::Checker;
        mat->textureColor = Color(1, 1, 1);
        mat->textureScale = {0.5f, 0.5f};
        return mat;
    }();
    GameObject* gate = Child(root, "Gate");
    gate->AddComponent<engine::MeshRenderer>(m[0], M().lit);
    Child(gate, "Lamps")->AddComponent<engine::MeshRenderer>(m[1], M().glow);
    Child(gate, "Banner")->AddComponent<engine::MeshRenderer>(m[2], chequer);
    // Measures the frame alone, foot blocks and painted line included: a road 10 wide gives a
    // width of 12.9 and a length of 1.4.
    return SizeOf(m[0]);
}

// Returns false for a kind without a particle look and then leaves `out` untouched, so read it
// only after a true result.
bool EffectLookForPoolType(PoolObjectType kind, EffectLook& out) {
    switch (kind) {
        case PoolObjectType::PickupNitro:
            out = EffectLook::NitroFlash;
            return true;
        case PoolObjectType::PickupCoins:
            out = EffectLook::CoinFlash;
            return true;
        case PoolObjectType::PickupMagnet:
            out = EffectLook::MagnetFlash;
            return true;
        case PoolObjectType::PickupShield:
            out = EffectLook::ShieldFlash;
            return true;
        case PoolObjectType::pickupGallon:
            out = EffectLook::GallonFlash;
            return true;
        // The same look as a plain explosion; BuildPoolEffect adds what sets a wreck apart.
        case PoolObjectType::CarExplosion:
            out = EffectLook::Explosion;
            return true;
        case PoolObjectType::Explosion:
            out = EffectLook::Explosion;
            return true;
        case PoolObjectType::Smoke:
            out = EffectLook::Smoke;
            return true;
        case PoolObjectType::Sparks:
            out = EffectLook::Sparks;
            return true;
        case PoolObjectType::FrontCollision:
        case PoolObjectType::SideCollision:
            out = EffectLook::Collision;
            return true;
        case PoolObjectType::RoadBlockHitFx:
            out = EffectLook::RoadBlockHit;
            return true;
        case PoolObjectType::TankCrack:
            out = EffectLook::TankCrack;
            return true;
        default:
            return false;
    }
}

// Puts the main particle system on `root` itself and any extra ones on children. A null root or a
// kind without a look gives null and adds nothing.
engine::ParticleSystem* BuildPoolEffect(GameObject* root, PoolObjectType kind) {
    EffectLook look;
    // `look` has no value until the lookup succeeds, so the test has to come before its first use.
    if (!root || !EffectLookForPoolType(kind, look)) return nullptr;
    auto* ps = root->AddComponent<engine::ParticleSystem>();
    ConfigureEffect(*ps, look);
    if (kind == PoolObjectType::CarExplosion) {
        // A wreck: the fireball with debris thrown out and smoke rising after it (played together).
        BuildEffect(*root, EffectLook::Debris);
        BuildEffect(*root, EffectLook::Smoke, {0, 0.8f, 0});
    } else if (kind == PoolObjectType::TankCrack) {
        BuildEffect(*root, EffectLook::Debris);
    }
    return ps;
}

// Switches pickups already standing in the scene to another palette. `from` must be the palette
// they wear now, because they are recognised by its cached meshes and tints; with a wrong one
// nothing matches.
void RepaintPickups(game::Palette from, game::Palette to) {
    if (from == to) return;
    for (engine::MeshRenderer* r : engine::FindObjectsOfType<engine::MeshRenderer>(true)) {
        for (PoolObjectType kind :
             {PoolObjectType::BonusCoin, PoolObjectType::BonusCoinSpecial, PoolObjectType::BonusMagnet,
              PoolObjectType::BonusShield, PoolObjectType::BonusNitro, PoolObjectType::BonusGallon}) {
            // Never null for the six kinds listed above; a look not used so far is built here.
            const PickupLook* old = LookFor(kind, from);
            const PickupLook* now = LookFor(kind, to);
            // Compares pointers, which works because every pickup of one kind and palette shares
            // the cached mesh.
            if (r->GetMesh() == old->mesh) {
                r->SetMesh(now->mesh);
                r->SetMaterial(now->material);
                // One match is enough. Going on would test the renderer, now in its new look,
                // against the old looks of the remaining kinds.
                break;
            }
            // The glow under the pickup: a shared quad told apart by its tint.
            if (r->GetMaterial() == M().halo && r->Tint().r == old->halo.r && r->Tint().g == old->halo.g &&
                r->Tint().b == old->halo.b) {
                r->SetTint(now->halo);
                break;
            }
        }
    }
}

}  // namespace content::art
