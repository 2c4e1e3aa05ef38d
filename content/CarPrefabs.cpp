#include "content/CarPrefabs.h"

#include <memory>

#include <nlohmann/json.hpp>
#include <string>

#include "content/art/Look.h"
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
#include "game/core/GameTags.h"
#include "game/progression/GarageTables.h"
#include "game/track/EndlessPlayer.h"

namespace content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec3;

const char* const kNames[kPlayerCarCount] = {"Car_1", "Car_2", "Car_3", "Car_4", "Car_5",
                                             "Car_6", "Car_7", "Car_8", "Car_9"};

// What differs from car to car besides the stat levels: paint, the collider's box, how hard the car
// grips the road when it changes lanes.
struct CarLook {
    uint32_t paint;
    Vec3 size;
    float grip;
    float sideAcc2;
};
const CarLook kLooks[kPlayerCarCount] = {
    {0xd23c2c, {2.0f, 1.5f, 4.4f}, 16, 40},  // hatchback
    {0x2f6fd6, {2.0f, 1.4f, 4.6f}, 16, 40},  // saloon
    {0xf2c230, {2.0f, 1.3f, 4.4f}, 17, 42},  // coupe
    {0x3aa655, {2.1f, 1.7f, 4.8f}, 15, 38},  // pickup
    {0x5b6b3a, {2.3f, 1.9f, 5.0f}, 14, 36},  // armoured tank
    {0xe0e0e8, {2.0f, 1.3f, 4.5f}, 17, 42},  // muscle
    {0x8a3fd1, {2.0f, 1.2f, 4.4f}, 18, 44},  // supercar
    {0xff7a1a, {2.0f, 1.2f, 4.5f}, 18, 44},  // supercar
    {0x161616, {2.0f, 1.1f, 4.6f}, 19, 46},  // hypercar
};

GameObject* Node(GameObject& parent, const char* name, Vec3 local) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(parent.transform(), false);
    go->transform()->SetLocalPosition(local);
    return go;
}

// Wheels that the model names "Wheel..." turn with the speed.
void AddWheelSpin(engine::Transform& t) {
    for (engine::Transform* c : t.Children()) {
        if (c->gameObject()->Name().rfind("Wheel", 0) == 0)
            c->gameObject()->AddComponent<game::PlayerWheelsRotation>()->wheelRadius = 0.36f;
        AddWheelSpin(*c);
    }
}

}  // namespace

const char* PlayerCarPrefabName(int carIndex) {
    return carIndex >= 0 && carIndex < kPlayerCarCount ? kNames[carIndex] : kNames[0];
}

void BuildPlayerCarVisual(GameObject& root, int carIndex) {
    const CarLook& look = kLooks[carIndex];
    GameObject* model = Node(root, "PlayerCar", {});
    art::BuildCarVisual(*model, Color::Hex(look.paint), static_cast<uint32_t>(carIndex));
    const float back = -look.size.z * 0.5f;
    Node(root, "RearBackwashL", {-0.6f, 0.5f, back});
    Node(root, "RearBackwashR", {0.6f, 0.5f, back});
    Node(root, "Smoke_pos", {0, 0.6f, look.size.z * 0.5f + 0.2f});
    for (float x : {-0.6f, 0.6f}) {
        GameObject* light = Node(root, x < 0 ? "HeadlightL" : "HeadlightR", {x, 0.55f, look.size.z * 0.5f});
        light->SetTag(game::tags::TunnelLights);
    }
}

void AssemblePlayerCar(GameObject& root, int carIndex) {
    if (carIndex < 0 || carIndex >= kPlayerCarCount) carIndex = 0;
    const CarLook& look = kLooks[carIndex];
    root.SetLayer(game::layers::Player);

    auto* body = root.AddComponent<engine::Rigidbody>();
    body->SetMass(100);
    body->SetDrag(0);
    body->SetUseGravity(false);
    body->SetConstraints(engine::RigidbodyConstraints::FreezePositionY |
                         engine::RigidbodyConstraints::FreezeRotation);
    auto* box = root.AddComponent<engine::BoxCollider>();
    box->SetCenter({0, look.size.y * 0.5f, 0});
    box->SetSize(look.size);

    BuildPlayerCarVisual(root, carIndex);

    root.AddComponent<game::EndlessPlayer>();
    auto* backwash = root.AddComponent<game::PlayerBackwash>();
    backwash->waitForDraftDuration = 0.06f;
    backwash->draftDuration = 2.0f;
    backwash->draftDeltaSpeed = 30.0f;
    backwash->draftAcceleration = 20.0f;

    auto* dyn = root.AddComponent<game::PlayerDynamics>();
    dyn->carId = static_cast<game::CarId>(carIndex + 1);
    const game::garage::CarDefaults* stats = game::garage::ForCar(dyn->carId);
    dyn->playerGData = {stats->acceleration, stats->maxSpeed, stats->resistance, stats->nitroSpeed};
    dyn->grip = look.grip;
    dyn->sideAcc2 = look.sideAcc2;

    root.AddComponent<game::PlayerInputs>();

    auto* effects = root.AddComponent<game::PlayerEffects>();
    const float back = -look.size.z * 0.5f;
    for (float x : {-0.45f, 0.45f}) {
        engine::ParticleSystem* flame = art::BuildEffect(root, art::EffectLook::NitroFlame, {x, 0.45f, back});
        effects->rearNitro.emplace_back(flame->gameObject());
        engine::ParticleSystem* trail = art::BuildEffect(root, art::EffectLook::Trail, {x * 2, 0.2f, back});
        effects->draftEffect.emplace_back(trail->gameObject());
    }
    root.AddComponent<game::PlayerSounds>();

    AddWheelSpin(*root.transform());
    root.SetTag(game::tags::Player);
}

void RegisterCarPrefabs() {
    // The player car in the run report: where it is, how fast it goes and how often it changed lanes.
    engine::RunReport::AddSection("car", [] {
        nlohmann::json j = nlohmann::json::object();
        GameObject* car = GameObject::FindWithTag(game::tags::Player);
        auto* dyn = car ? car->GetComponent<game::PlayerDynamics>() : nullptr;
        if (!dyn) return j;
        j["speed"] = dyn->Speed();
        j["lane"] = dyn->CurrentLane();
        j["x"] = car->transform()->Position().x;
        j["z"] = car->transform()->Position().z;
        if (auto* pilot = car->GetComponent<game::CarAutopilot>())
            j["autopilot_lane_changes"] = pilot->laneChanges;
        if (engine::Camera* cam = engine::Camera::main()) j["camera_fov"] = cam->FieldOfView();
        return j;
    });
    for (int i = 0; i < kPlayerCarCount; ++i)
        engine::PrefabRegistry::Add(std::make_shared<engine::Prefab>(
            kNames[i], [i](GameObject& root) { AssemblePlayerCar(root, i); }));
}

}  // namespace content
