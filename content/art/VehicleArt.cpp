/*
 * Turns vehicle kits into game objects under a root the caller supplies and hands back the pieces
 * that gameplay moves or switches. A build fetches its kit from a cache, assembles the common
 * parts (body, lamps, turret, wheels, headlights, shadow) and then adds what the role needs:
 * smoke, backwash and muzzle points for the player, turn arrows for traffic, arrows and a light
 * bar for police. Kits, materials and small meshes are made on first use and shared by later
 * vehicles, so two cars of one model differ only in tint and transforms. The size queries read the
 * same cached kits, so sizes and built models agree.
 */
#include "content/art/VehicleArt.h"

#include <algorithm>
#include <map>
#include <string>

#include "content/art/Look.h"
#include "content/art/PoliceLightBar.h"
#include "content/art/VehicleKit.h"
#include "engine/core/Log.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "game/core/GameTags.h"

namespace content::art {

using engine::Color;
using engine::GameObject;
using engine::MaterialPtr;
using engine::Vec3;

namespace {

// One row of the garage table; car n is row n - 1. The paint is what PlayerCarPaint reports, not a
// tint: the player's model is built with a white tint, so its colours come from the kit.
struct CarInfo {
    const char* name;
    CarClass cls;
    uint32_t paint;
};
// Garage order: the starter hatchback, then coupé, saloon, pickup, the tank, muscle, rally SUV,
// grand tourer and the supercar at the top of the range.
constexpr CarInfo kCars[kPlayerCarCount] = {
    {"Taurion", CarClass::Hatchback, 0xd8261c},    {"Scorpio", CarClass::Coupe, 0xf2c01e},
    {"City Hiya", CarClass::Saloon, 0x2b6fd8},     {"Boga Poga", CarClass::Pickup, 0xe8741c},
    {"Masa Tara", CarClass::Tank, 0x5f6b3a},       {"Shira poya", CarClass::Muscle, 0x6a2ca0},
    {"Lica Para", CarClass::RallySuv, 0x10a6a0},   {"Famcy Shira", CarClass::GrandTourer, 0xb8c2cc},
    {"Pipo pikapo", CarClass::Supercar, 0x8fe022},
};

// Indexed by the same id as TrafficPaints and kit::MakeTraffic, so all three must keep one order.
constexpr const char* kTrafficNames[kTrafficModelCount] = {
    "Saloon",   "Hatchback", "Taxi",     "Estate",        "Delivery Van",  "Box Lorry",
    "City Bus", "Pickup",    "City Car", "Desert Pickup", "Desert Tanker",
};

// Paints of each traffic model (the renderer's tint over the white paint of the mesh).
const std::vector<uint32_t>& TrafficPaints(int id) {
    // Every list needs at least one paint, because BuildTrafficModel takes a remainder by its
    // length.
    static const std::vector<uint32_t> paints[kTrafficModelCount] = {
        {0x2a5fb0, 0xb8bcc2, 0x7a1e1e, 0x2f3a44, 0xe8e8e4},  // saloon
        {0xe85a3a, 0x3aa0d8, 0xf0d040, 0xf4f4f0, 0x5aa050},  // hatchback
        {0xf5c518},                                          // taxi
        {0x4a6070, 0x8a2a2a, 0xd8d8d4, 0x355a3a},            // estate
        {0xf4f4f4, 0xf0e8c8, 0xd8402a, 0x3050a0},            // van
        {0x2a70c8, 0xd83a2a, 0x2a8a4a, 0xf0c020},            // box lorry
        {0xd83030, 0x2a70c8, 0x30a060},                      // bus
        {0x303a48, 0xa83228, 0xe8e8e0, 0x6a7a3a},            // pickup
        {0x70c8e8, 0xf0a0c0, 0xa0e070, 0xf4e070},            // city car
        {0xc8a878, 0xa0522d, 0x6a8aa8, 0xd8c8a8},            // desert pickup
        {0xf4f4f0, 0xe8e0c8, 0xd0d4d8},                      // desert tanker
    };
    return paints[std::clamp(id, 0, kTrafficModelCount - 1)];
}

// Anything outside the range becomes car 1, not the nearest car: 0 and 12 both give 1.
int ClampCar(int carIndex) {
    if (carIndex >= 1 && carIndex <= kPlayerCarCount) return carIndex;
    return 1;
}

struct Materials {
    MaterialPtr body, glow, headlight, beam;
};
// Vehicles share these materials, so changing one at run time shows on all that use it;
// differences between cars belong in the renderer's tint.
const Materials& Mats() {
    static Materials m = [] {
        Materials r;
        r.body = engine::MakeMaterial("Vehicle", Color::White());
        r.glow = engine::MakeMaterial("VehicleLamps", Color::White(), engine::Material::Shader::Unlit);
        r.headlight =
            engine::MakeMaterial("Headlight", Color(1.0f, 1.0f, 0.94f), engine::Material::Shader::Unlit);
        r.beam = engine::MakeMaterial("HeadlightBeam", Color(0.95f, 0.92f, 0.8f, 0.42f),
                                      engine::Material::Shader::Shadow);
        // Additive blending makes the beam brighten the road under it instead of covering it.
        r.beam->blend = engine::Material::BlendMode::Additive;
        return r;
    }();
    return m;
}

// Kits made once per model: 1..9 player cars, 100 + id traffic, 200 police, 201 road block.
const kit::ModelKit& KitFor(int key) {
    // Builders hold references to kits, and a map keeps those valid while other kits are added; a
    // container that moves its elements would break them.
    static std::map<int, kit::ModelKit> kits;
    auto it = kits.find(key);
    if (it != kits.end()) return it->second;
    kit::ModelKit k;
    // The hundreds choose the maker: key 107 is traffic model 7, and 201 asks for the road block
    // version of the police car. Traffic ids must therefore stay below 100.
    if (key < 100)
        k = kit::MakePlayerCar(key);
    else if (key < 200)
        k = kit::MakeTraffic(key - 100);
    else
        k = kit::MakePolice(key == 201);
    return kits.emplace(key, std::move(k)).first->second;
}

GameObject* Child(GameObject* parent, const std::string& name, Vec3 localPosition) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(parent->transform(), false);
    // Set after parenting, so the position is read in the parent's frame.
    go->transform()->SetLocalPosition(localPosition);
    return go;
}

engine::MeshRenderer* Draw(GameObject* go, const engine::MeshPtr& mesh, const MaterialPtr& mat) {
    return go->AddComponent<engine::MeshRenderer>(mesh, mat);
}

// An amber chevron pointing to one side, drawn at the object's origin.
engine::MeshPtr ArrowMesh(bool left) {
    static engine::MeshPtr meshes[2];
    // A reference to the cache slot, so the assignment after the build also stores the mesh for
    // next time.
    engine::MeshPtr& m = meshes[left ? 0 : 1];
    if (m) return m;
    engine::MeshBuilder b;
    float s = left ? -1.0f : 1.0f;
    Color amber(1.0f, 0.72f, 0.12f);
    // The outline runs from the tip at 0.32 round an inner notch at 0.16, which leaves a bent band
    // and not a solid triangle; s mirrors it for the left.
    AddExtrudedOutline(b, {{s * 0.32f, 0}, {0, 0.22f}, {0, 0.1f}, {s * 0.16f, 0}, {0, -0.1f}, {0, -0.22f}}, 0,
                       0.05f, amber, amber);
    m = b.Build(left ? "ArrowLeft" : "ArrowRight");
    return m;
}

engine::MeshPtr LensMesh() {
    static engine::MeshPtr m = [] {
        engine::MeshBuilder b;
        b.AddBox({0, 0, 0}, {0.5f, 0.14f, 0.28f}, Color::White());
        return b.Build("LightBarLens");
    }();
    return m;
}

// Builds what all vehicles share. Lamps, turret and police lenses hang under the body, so they
// follow when it tilts or bounces, while wheels, headlights and shadow hang under the root and
// stay put. The tint goes to the body and turret only.
VehicleParts Assemble(GameObject* root, const kit::ModelKit& k, const char* bodyName, Color tint) {
    VehicleParts p;
    p.size = k.size;
    const Materials& m = Mats();
    p.body = Child(root, bodyName, {});
    Draw(p.body, k.body, m.body)->SetTint(tint);
    if (k.lamps) Draw(Child(p.body, "Lamps", {}), k.lamps, m.glow);
    if (k.turret) {
        p.turret = Child(p.body, "Turret", k.turretPos);
        Draw(p.turret, k.turret, m.body)->SetTint(tint);
        // Parented to the turret, so the muzzle swings round with the gun.
        p.muzzle = Child(p.turret, "Muzzle", k.muzzleLocal);
    }
    for (size_t i = 0; i < k.wheels.size(); ++i) {
        const kit::WheelSpot& w = k.wheels[i];
        GameObject* wheel = Child(root, w.name, w.position);
        // One wheel mesh serves all sizes, with its axle along x: a lorry wheel gets the scale
        // 0.3, 0.52, 0.52.
        wheel->transform()->SetLocalScale({w.width, w.radius, w.radius});
        Draw(wheel, WheelMesh(), m.body);
        // Wheels beyond the slots in VehicleParts are still drawn but not handed back, so the
        // order in the kit decides which ones callers can turn.
        if (i < p.wheels.size()) p.wheels[i] = wheel;
    }
    // Taken from the first wheel; a kit without wheels leaves the default.
    if (!k.wheels.empty()) p.wheelRadius = k.wheels.front().radius;
    if (!k.headlightBoxes.empty()) {
        p.headlights = Child(root, "Headlights", {});
        // Lamps and beam share this one tagged parent, so switching it switches them all.
        p.headlights->SetTag(game::tags::TunnelLights);
        for (const auto& [centre, size] : k.headlightBoxes) {
            GameObject* lamp = Child(p.headlights, "Lamp", centre);
            lamp->transform()->SetLocalScale(size);
            Draw(lamp, engine::meshes::UnitBox(), m.headlight);
        }
        // A zero width means the kit has no beam. The quad lies flat, so beamSize.y is its length
        // along z.
        if (k.beamSize.x > 0) {
            GameObject* beam = Child(p.headlights, "Beam", k.beamCentre);
            beam->transform()->SetLocalScale({k.beamSize.x, 1, k.beamSize.y});
            Draw(beam, engine::meshes::UnitQuadXZ(), m.beam);
        }
    }
    p.shadow = engine::CreateBlobShadow(root->transform(), {k.shadowWidth, k.shadowLength}, 0.03f, "Shadow");
    // Moves the shadow under the middle of the model, which need not be at the root's origin. This
    // replaces the whole position, so the 3 cm lift has to be repeated.
    p.shadow->transform()->SetLocalPosition({0, 0.03f, k.centre.z});
    return p;
}

void AddIndicators(GameObject* root, const kit::ModelKit& k, VehicleParts& p) {
    p.arrowLeft = Child(root, "arrow_left", k.arrowLeft);
    p.arrowRight = Child(root, "arrow_right", k.arrowRight);
    Draw(p.arrowLeft, ArrowMesh(true), Mats().glow);
    Draw(p.arrowRight, ArrowMesh(false), Mats().glow);
    // The arrows start hidden; callers show them through the handles in VehicleParts.
    p.arrowLeft->SetActive(false);
    p.arrowRight->SetActive(false);
}

// Needs the body from Assemble, since the lenses hang under it.
void AddPoliceLights(GameObject* root, const kit::ModelKit& k, VehicleParts& p) {
    p.lightRed = Child(p.body, "LightBar_Red", k.lightRed);
    p.lightBlue = Child(p.body, "LightBar_Blue", k.lightBlue);
    // One white lens mesh; the colour is the material's, the brightness the tint the light bar sets.
    static MaterialPtr redMat =
        engine::MakeMaterial("LensRed", Color(1.0f, 0.12f, 0.1f), engine::Material::Shader::Unlit);
    static MaterialPtr blueMat =
        engine::MakeMaterial("LensBlue", Color(0.15f, 0.35f, 1.0f), engine::Material::Shader::Unlit);
    auto* red = Draw(p.lightRed, LensMesh(), redMat);
    auto* blue = Draw(p.lightBlue, LensMesh(), blueMat);
    engine::ParticleSystem* ps =
        BuildEffect(*root, EffectLook::PoliceLightRed, (k.lightRed + k.lightBlue) * 0.5f);
    p.policeLights = ps->gameObject();
    p.policeLights->SetName("PoliceLights");
    auto* bar = root->AddComponent<PoliceLightBar>();
    bar->redLens = red;
    bar->blueLens = blue;
    bar->lights = ps;
    // Comes last, once the bar has its lenses and particles, to give it a defined state from the
    // start.
    bar->Apply(0);
}

}  // namespace

const char* PlayerCarName(int carIndex) {
    return kCars[ClampCar(carIndex) - 1].name;
}
CarClass PlayerCarClass(int carIndex) {
    return kCars[ClampCar(carIndex) - 1].cls;
}
Color PlayerCarPaint(int carIndex) {
    return Color::Hex(kCars[ClampCar(carIndex) - 1].paint);
}
// Makes the kit if nobody has asked for it yet, so the first call costs a full mesh build but
// creates no game objects.
ModelSize PlayerCarSize(int carIndex) {
    return KitFor(ClampCar(carIndex)).size;
}

const MaterialPtr& PlayerBodyMaterial() {
    static const MaterialPtr m = engine::MakeMaterial("PlayerVehicle", Color::White());
    return m;
}

// A null root gives empty parts. A wrong index is logged and still yields car 1, so callers always
// get a car to drive.
VehicleParts BuildPlayerCarModel(GameObject* root, int carIndex) {
    if (!root) return {};
    if (ClampCar(carIndex) != carIndex)
        engine::Log::Warningf("There is no car ", carIndex, " (cars are 1 to ", kPlayerCarCount,
                              "): car 1 is built");
    const kit::ModelKit& k = KitFor(ClampCar(carIndex));
    VehicleParts p = Assemble(root, k, "PlayerCar", Color::White());
    // The player's bodywork has a material of its own, which the night look brightens.
    p.body->GetComponent<engine::MeshRenderer>()->SetMaterial(PlayerBodyMaterial());
    // The turret is a separate renderer and must change material too, or it would not brighten
    // with the hull.
    if (p.turret) p.turret->GetComponent<engine::MeshRenderer>()->SetMaterial(PlayerBodyMaterial());
    p.smokePos = Child(root, "Smoke_pos", k.smokePos);
    p.rearBackwashL = Child(root, "RearBackwashL", k.backwashL);
    p.rearBackwashR = Child(root, "RearBackwashR", k.backwashR);
    p.exhausts = k.exhausts;
    // Only kits with a turret have a muzzle; for the others the flash and blast handles keep their
    // defaults.
    if (p.muzzle) {
        p.muzzleFlash = Child(p.muzzle, "MuzzleFlash", {});
        static engine::MeshPtr flash = [] {
            engine::MeshBuilder b;
            Color hot(1.0f, 0.85f, 0.4f);
            b.AddBlob({0, 0, 0.25f}, {0.35f, 0.35f, 0.6f}, hot);
            b.AddBox({0, 0, 0.15f}, {0.7f, 0.08f, 0.08f}, hot);
            b.AddBox({0, 0, 0.15f}, {0.08f, 0.7f, 0.08f}, hot);
            return b.Build("MuzzleFlash");
        }();
        Draw(p.muzzleFlash, flash, Mats().glow);
        p.muzzleFlash->SetActive(false);
        p.muzzleBlast = BuildEffect(*p.muzzle, EffectLook::MuzzleFlash)->gameObject();
        p.muzzleBlast->SetName("MuzzleBlast");
    }
    return p;
}

const char* TrafficModelName(int opponentId) {
    // Id 11 lies just past the traffic tables and means police, so it must be tested before the
    // range check turns it into a saloon.
    if (opponentId == 11) return "Police";
    if (opponentId < 0 || opponentId >= kTrafficModelCount) return kTrafficNames[0];
    return kTrafficNames[opponentId];
}

ModelSize TrafficModelSize(int opponentId) {
    if (opponentId == 11) return PoliceModelSize();
    // Uses the same fallback to model 0 as BuildTrafficModel, so the size matches what gets built.
    return KitFor(100 + (opponentId >= 0 && opponentId < kTrafficModelCount ? opponentId : 0)).size;
}

VehicleParts BuildTrafficModel(GameObject* root, int opponentId, uint32_t paintSeed) {
    if (!root) return {};
    if (opponentId == 11) return BuildPoliceModel(root);
    // An id of -1 gives the saloon without a warning; lower ids and those past the table are
    // logged first.
    if (opponentId < -1 || opponentId >= kTrafficModelCount)
        engine::Log::Warningf("There is no traffic model ", opponentId, ": the saloon is built");
    int id = opponentId >= 0 && opponentId < kTrafficModelCount ? opponentId : 0;
    static uint32_t counter = 0;
    // A seed of 0 means no preference, so a running counter supplies 1, 2, 3 and so on. Any other
    // seed gives the same model the same paint each time.
    uint32_t seed = paintSeed ? paintSeed : ++counter;
    const std::vector<uint32_t>& paints = TrafficPaints(id);
    Color paint = Color::Hex(paints[HashMix(seed) % paints.size()]);
    const kit::ModelKit& k = KitFor(100 + id);
    VehicleParts p = Assemble(root, k, "Body", paint);
    AddIndicators(root, k, p);
    return p;
}

VehicleParts BuildPoliceModel(GameObject* root) {
    if (!root) return {};
    const kit::ModelKit& k = KitFor(200);
    VehicleParts p = Assemble(root, k, "Body", Color::White());
    AddIndicators(root, k, p);
    AddPoliceLights(root, k, p);
    return p;
}
ModelSize PoliceModelSize() {
    return KitFor(200).size;
}

// The same steps as the patrol car but with kit 201; a part added to one of the two builders is
// usually wanted in the other.
VehicleParts BuildRoadBlockCarModel(GameObject* root) {
    if (!root) return {};
    const kit::ModelKit& k = KitFor(201);
    VehicleParts p = Assemble(root, k, "Body", Color::White());
    AddIndicators(root, k, p);
    AddPoliceLights(root, k, p);
    return p;
}
ModelSize RoadBlockCarSize() {
    return KitFor(201).size;
}

// Counts per renderer, not per mesh: the wheel mesh that four wheels share is counted four times,
// as it is drawn. Renderers without a mesh add nothing.
int CountTriangles(GameObject* root) {
    if (!root) return 0;
    int n = 0;
    for (engine::MeshRenderer* r : root->GetComponentsInChildren<engine::MeshRenderer>(true))
        if (r->GetMesh()) n += r->GetMesh()->TriangleCount();
    return n;
}

}  // namespace content::art
