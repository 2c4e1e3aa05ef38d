/*
 * Builds the nine player cars on an empty root object and registers them as templates. A garage
 * position (0 to 8) picks the name, the handling row, the model and the stat levels, while the
 * models and car ids count from 1. The visible model is made first, because its measured size and
 * named parts then feed the collider, the effects, the gun and the wheels. The garage previews
 * take the same model without physics or driving components. The run report finds the car by its
 * Player tag, which the assembly sets last.
 */
#include "content/CarPrefabs.h"

#include <memory>

#include <nlohmann/json.hpp>
#include <string>

#include "content/TrafficPrefabs.h"
#include "content/art/VehicleArt.h"
#include "engine/core/RunReport.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Transform.h"
#include "game/car/CarAutopilot.h"
#include "game/car/PlayerBackwash.h"
#include "game/car/PlayerDynamics.h"
#include "game/car/PlayerEffects.h"
#include "game/car/PlayerInputs.h"
#include "game/car/PlayerSounds.h"
#include "game/car/PlayerWheelsRotation.h"
#include "game/car/SpeedLines.h"
#include "game/core/GameTags.h"
#include "game/progression/GarageTables.h"
#include "game/track/EndlessPlayer.h"
#include "game/traffic/TankOperation.h"

namespace content {

namespace {

using engine::GameObject;

// Indexed by garage position. These are also the registry keys, and the previews append "_Preview"
// to them.
const char* const kNames[kPlayerCarCount] = {"Car_1", "Car_2", "Car_3", "Car_4", "Car_5",
                                             "Car_6", "Car_7", "Car_8", "Car_9"};

// How hard each car pulls onto its lane's centre: lateral damping and the pull near the centre.
struct CarHandling {
    float grip;
    float sideAcc2;
};
// One row per garage position, in the same order as kNames, so a new car needs a row in both
// tables.
const CarHandling kHandling[kPlayerCarCount] = {
    {16, 40}, {16, 40}, {17, 42}, {15, 38}, {14, 36}, {17, 42}, {18, 44}, {18, 44}, {19, 46},
};

}  // namespace

// A position outside 0 to 8 gives "Car_1", the same fallback AssemblePlayerCar uses.
const char* PlayerCarPrefabName(int carIndex) {
    return carIndex >= 0 && carIndex < kPlayerCarCount ? kNames[carIndex] : kNames[0];
}

// The model builder counts cars from 1, so garage position 3 builds model 4.
art::VehicleParts BuildPlayerCarVisual(GameObject& root, int carIndex) {
    return art::BuildPlayerCarModel(&root, carIndex + 1);
}

// Looks the car up by its id, which is the position plus one, and takes the first car's figures
// when the table has no such id. The values are returned by position, so their order must match
// the fields of PlayerGameData.
game::PlayerGameData PlayerCarMaxLevels(int carIndex) {
    const game::garage::CarDefaults* stats = game::garage::ForCar(static_cast<game::CarId>(carIndex + 1));
    if (!stats) stats = &game::garage::kCars[0];
    return {stats->acceleration, stats->maxSpeed, stats->resistance, stats->nitroSpeed};
}

// Expects a fresh root, since components are added without checking for existing ones. The model
// has to be built before the rest, as `parts` supplies the sizes and nodes used further down.
void AssemblePlayerCar(GameObject& root, int carIndex) {
    if (carIndex < 0 || carIndex >= kPlayerCarCount) carIndex = 0;
    const CarHandling& handling = kHandling[carIndex];
    root.SetLayer(game::layers::Player);

    const art::VehicleParts parts = BuildPlayerCarVisual(root, carIndex);
    auto* body = root.AddComponent<engine::Rigidbody>();
    body->SetMass(100);
    body->SetDrag(0);
    body->SetUseGravity(false);
    // The body may slide along x and z only; its height and its rotation are locked, which
    // together with gravity being off keeps it level on the road.
    body->SetConstraints(engine::RigidbodyConstraints::FreezePositionY |
                         engine::RigidbodyConstraints::FreezeRotation);
    auto* box = root.AddComponent<engine::BoxCollider>();
    // The centre sits half the height up, so the box stands on the root's own level: a car 1.4
    // high gets a centre at 0.7 and reaches from 0 to 1.4.
    box->SetCenter({0, parts.size.height * 0.5f, parts.size.centerZ});
    box->SetSize(parts.size.AsVec3());

    root.AddComponent<game::EndlessPlayer>();
    auto* backwash = root.AddComponent<game::PlayerBackwash>();
    backwash->waitForDraftDuration = 0.06f;
    backwash->draftDuration = 2.0f;
    backwash->draftDeltaSpeed = 30.0f;
    backwash->draftAcceleration = 20.0f;

    auto* dyn = root.AddComponent<game::PlayerDynamics>();
    dyn->carId = static_cast<game::CarId>(carIndex + 1);
    // The driving model starts with the car's maximum levels, the same ones PlayerCarMaxLevels
    // reports for a purchase.
    dyn->playerGData = PlayerCarMaxLevels(carIndex);
    dyn->grip = handling.grip;
    dyn->sideAcc2 = handling.sideAcc2;

    root.AddComponent<game::PlayerInputs>();

    auto* effects = root.AddComponent<game::PlayerEffects>();
    const art::PlayerCarEffects fx = art::BuildPlayerCarEffects(&root, parts);
    // A model may lack some effect nodes, so null entries are left out and the lists hold only
    // real objects.
    for (GameObject* go : fx.rearNitro)
        if (go) effects->rearNitro.emplace_back(go);
    for (GameObject* go : fx.draftEffect)
        if (go) effects->draftEffect.emplace_back(go);
    if (fx.nitroExp) effects->nitroExp = fx.nitroExp->GetComponent<engine::ParticleSystem>();
    effects->shield = fx.shield;
    effects->brokenShield = fx.brokenShield;
    effects->MagnetFx = fx.magnetFx;
    effects->shadow = parts.shadow;
    if (parts.smokePos) effects->hornPos = parts.smokePos->transform();
    root.AddComponent<game::PlayerSounds>();

    // The tank (garage position 4) fires down the road from its barrel.
    if (parts.muzzle) {
        AddTankGun(root, parts.muzzleFlash);
        // The blast is optional, and the gun component is looked up on the root because AddTankGun
        // is called here without using a result.
        if (parts.muzzleBlast)
            if (auto* gun = root.GetComponent<game::TankOperation>())
                gun->tankSnoutParticles = parts.muzzleBlast->GetComponent<engine::ParticleSystem>();
    }

    // Each wheel turns by itself but shares the one radius of the model; missing wheels are passed
    // over.
    for (GameObject* wheel : parts.wheels)
        if (wheel) wheel->AddComponent<game::PlayerWheelsRotation>()->wheelRadius = parts.wheelRadius;
    root.SetTag(game::tags::Player);
}

void RegisterCarPrefabs() {
    // The player car in the run report: where it is, how fast it goes and how often it changed lanes.
    engine::RunReport::AddSection("car", [] {
        nlohmann::json j = nlohmann::json::object();
        GameObject* car = GameObject::FindWithTag(game::tags::Player);
        auto* dyn = car ? car->GetComponent<game::PlayerDynamics>() : nullptr;
        // With no tagged car, or one without the driving model, the section stays an empty object,
        // so readers must not count on its keys.
        if (!dyn) return j;
        j["speed"] = dyn->Speed();
        j["lane"] = dyn->CurrentLane();
        j["x"] = car->transform()->Position().x;
        j["z"] = car->transform()->Position().z;
        // The autopilot, camera and speed line entries appear only when those components exist.
        if (auto* pilot = car->GetComponent<game::CarAutopilot>())
            j["autopilot_lane_changes"] = pilot->laneChanges;
        if (engine::Camera* cam = engine::Camera::main()) {
            j["camera_fov"] = cam->FieldOfView();
            if (auto* lines = cam->gameObject()->GetComponent<game::SpeedLines>())
                j["nitro_speed_lines"] = lines->burns;
        }
        return j;
    });
    // The builders are stored in the templates and outlive this loop, so each captures its own
    // copy of `i`.
    for (int i = 0; i < kPlayerCarCount; ++i) {
        engine::PrefabRegistry::Add(std::make_shared<engine::Prefab>(
            kNames[i], [i](GameObject& root) { AssemblePlayerCar(root, i); }));
        engine::PrefabRegistry::Add(
            std::make_shared<engine::Prefab>(std::string(kNames[i]) + "_Preview", [i](GameObject& root) {
                const art::VehicleParts parts = BuildPlayerCarVisual(root, i);
                if (parts.headlights) parts.headlights->SetActive(false);
            }));
    }
}

}  // namespace content
