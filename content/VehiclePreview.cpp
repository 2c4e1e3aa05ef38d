/*
 * Builds a preview scene for vehicle art, either one car on a slowly turning table or a stretch of
 * road filled with traffic, police, road works and pickups. BuildVehiclePreview sets the world's
 * lighting and then picks one of the two builders; each creates its own main camera. The
 * registered scene takes its choices from the shared options in g_options, while a direct call
 * uses the options passed to it.
 */
#include "content/VehiclePreview.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/ArtPreview.h"
#include "content/art/Art.h"
#include "content/art/Look.h"
#include "content/art/PoliceLightBar.h"
#include "content/art/RoadArt.h"
#include "content/art/Shapes.h"
#include "content/art/SpinLook.h"
#include "content/art/VehicleArt.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Vec3;

namespace {

// Read each time the preview scene is built, so set it before loading the scene.
VehiclePreviewOptions g_options;

// The garage floor and the turntable the car stands on.
GameObject* BuildTurntable(bool night) {
    // The three meshes are static and shared by later builds; the materials and objects are made
    // anew on each call.
    static engine::MeshPtr floor = [] {
        engine::MeshBuilder b;
        b.AddQuadXZ(-300, 300, -300, 300, 0, Color(0.32f, 0.33f, 0.36f));
        return b.Build("GarageFloor");
    }();
    static engine::MeshPtr disc = [] {
        engine::MeshBuilder b;
        b.AddCylinder({0, 0, 0}, 4.2f, 0.12f, 32, Color(0.18f, 0.19f, 0.21f));
        for (int i = 0; i < 8; ++i) {
            // 0.785 is about an eighth of a turn in radians, so the eight marks go round the disc
            // at 45 degree steps: mark 2 is at 1.57, a quarter turn.
            float a = static_cast<float>(i) * 0.785f;
            // Turning by minus the angle points each mark's long side outwards along the radius.
            // The factor converts radians to the degrees that Euler takes. The transform applies
            // to the box added after it.
            b.SetTransform(engine::Mat4::Translate({3.7f * std::cos(a), 0.125f, 3.7f * std::sin(a)}) *
                           engine::Mat4::Rotate(engine::Quat::Euler(0, -a * 57.29578f, 0)));
            b.AddBox({0, 0, 0}, {0.6f, 0.01f, 0.12f}, Color(0.45f, 0.46f, 0.5f));
        }
        return b.Build("Turntable");
    }();
    static engine::MeshPtr rim = [] {
        engine::MeshBuilder b;
        // A radius 0.1 wider than the disc and half its height leaves a thin ring visible around
        // the table; its unlit material keeps it bright at night.
        b.AddCylinder({0, 0, 0}, 4.3f, 0.06f, 32, Color(0.35f, 0.75f, 1.0f));
        return b.Build("TurntableRim");
    }();
    auto lit = engine::MakeMaterial("Garage", Color::White());
    auto glow = engine::MakeMaterial("GarageGlow", Color::White(), engine::Material::Shader::Unlit);
    GameObject* ground = GameObject::Create("GarageFloor");
    ground->AddComponent<engine::MeshRenderer>(floor, lit)
        ->SetTint(night ? Color(0.5f, 0.5f, 0.6f) : Color::White());
    GameObject* rimGo = GameObject::Create("TurntableRim");
    rimGo->AddComponent<engine::MeshRenderer>(rim, glow);
    GameObject* table = GameObject::Create("Turntable");
    table->AddComponent<engine::MeshRenderer>(disc, lit);
    // The car is parented to the table, so this starting angle and the spin carry it along. The
    // floor and the rim are separate objects and stay still.
    table->transform()->SetLocalRotation(engine::Quat::Euler(0, -28, 0));
    // At 18 degrees a second a full turn takes 20 seconds.
    table->AddComponent<art::SpinLook>()->degreesPerSecond = 18;
    return table;
}

// Puts the camera on a line from the target, far enough away for a sphere of the given radius.
// Only the heading of `direction` counts, as it is normalised, so it must not be zero.
void PlaceCamera(Vec3 target, float radius, Vec3 direction, float fov) {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    auto* c = cam->AddComponent<engine::Camera>();
    c->SetFieldOfView(fov);
    c->SetNearClipPlane(0.3f);
    c->SetFarClipPlane(800);
    // The height is held to at least 1 so that an empty window cannot cause a division by zero.
    float aspect = static_cast<float>(engine::Screen::Width()) /
                   static_cast<float>(std::max(1, engine::Screen::Height()));
    float half = 0.5f * fov * 0.0174533f;
    // The field of view is vertical, so the horizontal half angle follows from the aspect. With a
    // field of view of 36 at 16:9, the smaller half angle is the vertical 18 degrees and the
    // distance is about 2.1 radii. At 9:16 it is the horizontal one, about 10.4 degrees, and the
    // distance grows to about 5.6 radii.
    float halfH = std::atan(std::tan(half) * aspect);
    // The car's bounding sphere fits the narrower side of the picture (landscape screens can crop the
    // sphere a little: the car itself is longer than it is tall).
    float d = radius * (aspect < 1 ? 1.0f : 0.66f) / std::sin(std::min(half, halfH));
    cam->transform()->SetPosition(target + direction.Normalized() * d);
    cam->transform()->LookAt(target);
}

void ShowLights(const art::VehicleParts& p, bool on) {
    if (p.headlights) p.headlights->SetActive(on);
    // The police lights are only ever started here; passing false leaves them as the model builder
    // made them.
    if (p.policeLights && on)
        if (auto* ps = p.policeLights->GetComponent<engine::ParticleSystem>()) ps->Play();
}

// Handles the single-car subjects only, as BuildVehiclePreview sends the road kit elsewhere.
// Traffic models get a fixed seed, so repeated previews of one model use the same one.
art::VehicleParts BuildSubject(GameObject* root, const VehiclePreviewOptions& o) {
    if (o.subject == VehiclePreviewOptions::Subject::PlayerCar)
        return art::BuildPlayerCarModel(root, o.index);
    if (o.index == kPreviewRoadBlockCar) return art::BuildRoadBlockCarModel(root);
    return art::BuildTrafficModel(root, o.index, 1);
}

GameObject* BuildSingle(const VehiclePreviewOptions& o) {
    const bool night = art::StyleForWorld(o.world).night;
    GameObject* table = BuildTurntable(night);
    GameObject* car = GameObject::Create("PreviewCar");
    car->transform()->SetParent(table->transform(), false);
    // Lifts the car by the height of the disc so that it stands on the table and not in it.
    car->transform()->SetLocalPosition({0, 0.12f, 0});
    art::VehicleParts p = BuildSubject(car, o);
    ShowLights(p, night || o.lightsOn);
    // The effects are built from the car's parts, so the model has to exist first, and other
    // subjects skip them.
    if (o.effects && o.subject == VehiclePreviewOptions::Subject::PlayerCar) {
        art::PlayerCarEffects fx = art::BuildPlayerCarEffects(car, p);
        fx.shield->SetActive(true);
        fx.magnetFx->SetActive(true);
        for (GameObject* flame : fx.rearNitro) flame->GetComponent<engine::ParticleSystem>()->Play();
        for (GameObject* trail : fx.draftEffect) trail->GetComponent<engine::ParticleSystem>()->Play();
    }
    // Half the diagonal of the car's box is the radius of the sphere around it. A car 4.4 long,
    // 1.8 wide and 1.4 high gives about 2.48.
    float radius = 0.5f * std::sqrt(p.size.length * p.size.length + p.size.width * p.size.width +
                                    p.size.height * p.size.height);
    PlaceCamera({0, p.size.height * 0.4f, 0}, radius, {-1.0f, 0.32f, 0.8f}, 36);
    return table;
}

// Everything the road holds, in one picture: a few blocks of road, traffic in every lane, the police,
// road works closing a lane, a row of coins and every power-up, and the checkpoint gate ahead.
GameObject* BuildKit(const VehiclePreviewOptions& o) {
    const int lanes = 5;
    const float laneW = 3.5f, roadW = laneW * lanes;
    GameObject* root = GameObject::Create("RoadKit");
    for (int i = 0; i < 4; ++i) {
        GameObject* block = GameObject::Create("Block" + std::to_string(i));
        block->transform()->SetParent(root->transform(), false);
        // The step of 50 equals the block length passed below, so the blocks join without gaps,
        // with origins at -20, 30, 80 and 130.
        block->transform()->SetLocalPosition({0, 0, static_cast<float>(i) * 50.0f - 20.0f});
        DressPreviewBlock(*block, o.world, lanes, 50, static_cast<uint32_t>(i + 3));
    }
    // Gives the x of a lane's centre, with lane 0 at the lowest x: with five lanes of 3.5 the
    // centres are -7, -3.5, 0, 3.5 and 7.
    auto lane = [&](int i) { return -roadW * 0.5f + laneW * (static_cast<float>(i) + 0.5f); };
    auto put = [&](const char* name, float x, float z) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetParent(root->transform(), false);
        go->transform()->SetLocalPosition({x, 0, z});
        return go;
    };
    const bool lights = art::StyleForWorld(o.world).night || o.lightsOn;
    // The index may have been chosen for another subject, so it is clamped to the player cars,
    // which count from 1.
    ShowLights(
        art::BuildPlayerCarModel(put("Player", lane(2), 0), std::clamp(o.index, 1, art::kPlayerCarCount)),
        lights);
    // Each row is a model index and a lane; row 0 puts model 0 in lane 3. Each of the models 0 to
    // 10 appears once. The loop below runs to kTrafficModelCount, so the table needs a row for
    // every model.
    const int traffic[][2] = {{0, 3}, {1, 1}, {4, 4}, {6, 0}, {9, 3}, {10, 1},
                              {2, 4}, {5, 2}, {7, 0}, {8, 3}, {3, 2}};
    for (int i = 0; i < art::kTrafficModelCount; ++i) {
        // The cars stand 13 apart, from z 16 to z 146, so no two are side by side.
        GameObject* car = put("Traffic", lane(traffic[i][1]), 16.0f + 13.0f * static_cast<float>(i));
        art::VehicleParts p = art::BuildTrafficModel(car, traffic[i][0], static_cast<uint32_t>(i + 1));
        ShowLights(p, lights);
        if (i == 2 && p.arrowLeft) p.arrowLeft->SetActive(true);
    }
    // Both police cars show their lights by day too, unlike the rest of the traffic.
    ShowLights(art::BuildPoliceModel(put("Police", lane(1), 8)), true);
    ShowLights(art::BuildRoadBlockCarModel(put("RoadBlock", lane(3), 34)), true);
    // The cones step sideways as they go forward, from x 5.8 at z 10 to x 8.3 at z 17.5, forming a
    // slanted line across lane 4 ahead of the barriers.
    for (int i = 0; i < 6; ++i)
        art::BuildRoadWorksModel(
            put("Cone", lane(4) - 1.2f + 0.5f * static_cast<float>(i), 10.0f + 1.5f * static_cast<float>(i)),
            art::RoadWorksKind::Cone);
    art::BuildRoadWorksModel(put("Barrier", lane(4), 20), art::RoadWorksKind::Barrier);
    art::BuildRoadWorksModel(put("Heavy", lane(4), 26), art::RoadWorksKind::HeavyBarrier);
    for (int i = 0; i < 5; ++i)
        art::BuildPickupModel(put("Coin", lane(2), 10.0f + 5.0f * static_cast<float>(i)),
                              game::PoolObjectType::BonusCoin);
    const game::PoolObjectType ups[] = {game::PoolObjectType::BonusCoinSpecial,
                                        game::PoolObjectType::BonusMagnet, game::PoolObjectType::BonusShield,
                                        game::PoolObjectType::BonusNitro, game::PoolObjectType::BonusGallon};
    // One power-up per lane, so the list above must keep as many entries as this loop and the road
    // have lanes.
    for (int i = 0; i < 5; ++i) art::BuildPickupModel(put("PowerUp", lane(i), 40), ups[i]);
    art::BuildCheckpointGate(put("Checkpoint", 0, 56), roadW);
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    auto* c = cam->AddComponent<engine::Camera>();
    c->SetFieldOfView(58);
    c->SetNearClipPlane(0.5f);
    c->SetFarClipPlane(600);
    float aspect = static_cast<float>(engine::Screen::Width()) /
                   static_cast<float>(std::max(1, engine::Screen::Height()));
    // Portrait screens need the camera further back and higher to show the road's width.
    float back = aspect < 1 ? 22.0f : 13.0f, up = aspect < 1 ? 11.0f : 7.5f;
    cam->transform()->SetPosition({lane(2), up, -back});
    // The aim point is fixed while the camera moves with the aspect, so the view tilts down about
    // 10 degrees in landscape and about 13 in portrait.
    cam->transform()->LookAt(Vec3(lane(2), 1, 22));
    return root;
}

}  // namespace

void SetVehiclePreviewOptions(const VehiclePreviewOptions& o) {
    g_options = o;
}
// Returns the live options, not a copy, so a reference that is held shows later changes.
const VehiclePreviewOptions& GetVehiclePreviewOptions() {
    return g_options;
}

void RegisterVehiclePreviewScene() {
    // Makes repeated calls harmless: a scene name that already has a build index is not registered
    // again.
    if (engine::SceneManager::BuildIndexOf(kVehiclePreviewSceneName) >= 0) return;
    engine::SceneManager::Register(kVehiclePreviewSceneName,
                                   [](engine::Scene&) { BuildVehiclePreview(g_options); });
}

// Returns the turntable or the road kit's root. The camera is not a child of either, and neither
// are the garage floor and rim, so removing the returned object leaves them in the scene.
GameObject* BuildVehiclePreview(const VehiclePreviewOptions& o) {
    art::ApplyWorldLighting(o.world);
    if (o.subject == VehiclePreviewOptions::Subject::RoadKit) return BuildKit(o);
    return BuildSingle(o);
}

}  // namespace content
