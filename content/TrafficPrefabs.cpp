#include "content/TrafficPrefabs.h"

#include <memory>

#include "engine/audio/AudioClipRegistry.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "game/core/GameTags.h"
#include "game/traffic/OpponentDynamics.h"
#include "game/traffic/RoadBlockActivity.h"
#include "game/traffic/police/EnemiesManager.h"
#include "game/traffic/police/PoliceActivity.h"
#include "game/traffic/police/SeekPlayerActivity.h"

namespace content {

namespace {

using engine::Vec3;
using game::OpponentDynamics;
using Id = OpponentDynamics::OpponentId;

// One traffic model: how big it is and how it drives. Heavier, slower vehicles are the lorry, the
// bus and the tanker; city cars are quick off the mark.
struct TrafficSpec {
    const char* name;
    Vec3 size;  // width, height, length
    float maxSpeed, maxSpeedBackwards, forwardAcc, mass;
    engine::Color paint;
};

const TrafficSpec kTraffic[11] = {
    {"Traffic_Saloon", {2.0f, 1.5f, 4.6f}, 150, 120, 5, 500, engine::Color(0.72f, 0.1f, 0.12f)},
    {"Traffic_Hatchback", {1.9f, 1.5f, 4.0f}, 145, 120, 6, 450, engine::Color(0.15f, 0.35f, 0.8f)},
    {"Traffic_Taxi", {2.0f, 1.55f, 4.6f}, 150, 125, 5, 500, engine::Color(0.95f, 0.78f, 0.1f)},
    {"Traffic_Estate", {2.0f, 1.6f, 4.8f}, 145, 120, 5, 520, engine::Color(0.25f, 0.5f, 0.3f)},
    {"Traffic_Van", {2.1f, 2.2f, 5.2f}, 130, 110, 4, 700, engine::Color(0.9f, 0.9f, 0.92f)},
    {"Traffic_Lorry", {2.4f, 3.2f, 8.0f}, 110, 100, 3, 1400, engine::Color(0.3f, 0.32f, 0.4f)},
    {"Traffic_Bus", {2.5f, 3.1f, 10.0f}, 105, 95, 3, 1600, engine::Color(0.95f, 0.5f, 0.1f)},
    {"Traffic_Pickup", {2.1f, 1.8f, 5.2f}, 140, 120, 5, 650, engine::Color(0.55f, 0.55f, 0.58f)},
    {"Traffic_CityCar", {1.7f, 1.5f, 3.4f}, 130, 110, 7, 380, engine::Color(0.4f, 0.8f, 0.85f)},
    {"Traffic_DesertPickup", {2.1f, 1.9f, 5.2f}, 140, 120, 5, 650, engine::Color(0.78f, 0.62f, 0.4f)},
    {"Traffic_DesertTruck", {2.5f, 3.2f, 9.0f}, 105, 95, 3, 1600, engine::Color(0.85f, 0.85f, 0.8f)},
};

engine::MaterialPtr PaintMaterial() {
    static engine::MaterialPtr mat = [] {
        auto m = std::make_shared<engine::Material>();
        m->name = "TrafficPaint";
        return m;
    }();
    return mat;
}

engine::GameObject* Child(engine::GameObject& parent, const char* name, Vec3 localPos) {
    auto* go = engine::GameObject::Create(name);
    go->transform()->SetParent(parent.transform(), false);
    go->transform()->SetLocalPosition(localPos);
    return go;
}

void Box(engine::GameObject& go, Vec3 size, engine::Color color) {
    go.transform()->SetLocalScale(size);
    go.AddComponent<engine::MeshRenderer>(engine::meshes::UnitBox(), PaintMaterial())->SetTint(color);
}

// The visible car: body, cabin, indicator lamps, headlights. A plain box kit, one function for every
// model, so that a richer look replaces it in one place.
void BuildVehicleLook(engine::GameObject& car, Vec3 size, engine::Color paint) {
    Box(*Child(car, "Body", {0, size.y * 0.3f, 0}), {size.x, size.y * 0.6f, size.z}, paint);
    Box(*Child(car, "Cabin", {0, size.y * 0.8f, -size.z * 0.05f}),
        {size.x * 0.85f, size.y * 0.4f, size.z * 0.5f}, engine::Color(0.15f, 0.18f, 0.22f));
    const engine::Color amber(1.0f, 0.85f, 0.1f);
    for (int side : {-1, 1}) {
        auto* arrow = Child(car, side < 0 ? "arrow_left" : "arrow_right",
                            {side * size.x * 0.5f, size.y * 0.45f, -size.z * 0.5f});
        Box(*arrow, {0.25f, 0.2f, 0.1f}, amber);
        arrow->SetActive(false);
    }
    auto* lights = Child(car, "Headlights", {0, size.y * 0.4f, size.z * 0.5f});
    lights->SetTag(game::tags::TunnelLights);
    Box(*lights, {size.x * 0.8f, 0.15f, 0.05f}, engine::Color(1, 1, 0.85f));
}

void CarBody(engine::GameObject& go, Vec3 size, float mass) {
    auto* rb = go.AddComponent<engine::Rigidbody>();
    rb->SetMass(mass);
    rb->SetUseGravity(false);
    rb->SetAngularDrag(0.5f);
    rb->SetConstraints(engine::RigidbodyConstraints::FreezePositionY |
                       engine::RigidbodyConstraints::FreezeRotation);
    auto* box = go.AddComponent<engine::BoxCollider>();
    box->SetCenter({0, size.y * 0.5f, 0});
    box->SetSize(size);
}

void Lights(OpponentDynamics& car) {
    if (engine::Transform* t = car.transform()->Find("Headlights"))
        car.tunnelLights.emplace_back(t->gameObject());
}

// The police car's flashing lights and siren, shared by both police templates.
void PoliceKit(engine::GameObject& go, game::PoliceActivity& pol, Vec3 size) {
    auto* bar = Child(go, "PoliceLights", {0, size.y + 0.1f, 0});
    Box(*Child(*bar, "LightBar_Red", {-0.35f, 0, 0}), {0.6f, 0.15f, 0.3f}, engine::Color(1, 0.1f, 0.1f));
    Box(*Child(*bar, "LightBar_Blue", {0.35f, 0, 0}), {0.6f, 0.15f, 0.3f}, engine::Color(0.1f, 0.3f, 1));
    auto* ps = bar->AddComponent<engine::ParticleSystem>();
    ps->Stop(true);
    pol.policeLights = bar;
    auto* shadow = Child(go, "Shadow", {0, 0.02f, 0});
    Box(*shadow, {size.x * 1.1f, 0.01f, size.z * 1.05f}, engine::Color(0, 0, 0, 0.5f));
    pol.shadow = shadow;
    auto* siren = go.AddComponent<engine::AudioSource>();
    siren->SetClip(engine::AudioClipRegistry::Get("siren"));
    siren->SetLoop(true);
    siren->SetPlayOnAwake(false);
    siren->SetSpatialBlend(1);
    siren->SetMaxDistance(120);
}

}  // namespace

const std::vector<std::string>& TrafficPrefabNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const TrafficSpec& s : kTraffic) n.emplace_back(s.name);
        return n;
    }();
    return names;
}

void RegisterTrafficPrefabs() {
    for (int i = 0; i < 11; ++i) {
        const TrafficSpec spec = kTraffic[i];
        engine::PrefabRegistry::Add(
            std::make_shared<engine::Prefab>(spec.name, [spec, i](engine::GameObject& go) {
                go.SetTag(game::tags::Traffic);
                go.SetLayer(game::layers::Traffic);
                CarBody(go, spec.size, spec.mass);
                BuildVehicleLook(go, spec.size, spec.paint);
                auto* car = go.AddComponent<OpponentDynamics>();
                car->vehicleId = static_cast<Id>(i);
                car->maxSpeed = spec.maxSpeed;
                car->maxSpeedBackwards = spec.maxSpeedBackwards;
                car->forwardAcc = spec.forwardAcc;
                car->coinsForCrashNormal = 1;
                Lights(*car);
            }));
    }

    const Vec3 policeSize{2.0f, 1.5f, 4.8f};
    engine::PrefabRegistry::Add(
        std::make_shared<engine::Prefab>(kPolicePrefabName, [policeSize](engine::GameObject& go) {
            go.SetTag(game::tags::Police);
            go.SetLayer(game::layers::Police);
            CarBody(go, policeSize, 600);
            BuildVehicleLook(go, policeSize, engine::Color(0.95f, 0.95f, 0.97f));
            auto* car = go.AddComponent<OpponentDynamics>();
            car->vehicleId = Id::TrafficPolice;
            car->maxSpeed = 140;
            car->forwardAcc = 5;
            car->coinsForCrashNormal = 1;
            Lights(*car);
            auto* pol = go.AddComponent<game::PoliceActivity>();
            pol->behaviour = game::PoolObjectType::Police;
            pol->clampSpeedAt = 280;
            pol->keepDistance = 40;
            pol->lifeTime = 10;
            PoliceKit(go, *pol, policeSize);
            auto* seek = go.AddComponent<game::SeekPlayerActivity>();
            seek->minChangeLaneTimer = 1.5f;
            seek->maxChangeLaneTimer = 3.0f;
        }));

    const Vec3 blockSize{2.2f, 1.9f, 5.0f};
    engine::PrefabRegistry::Add(
        std::make_shared<engine::Prefab>(kRoadBlockCarPrefabName, [blockSize](engine::GameObject& go) {
            go.SetTag(game::tags::Police);
            go.SetLayer(game::layers::Police);
            CarBody(go, blockSize, 2000);
            // It stands across the road until it is wrecked.
            go.GetComponent<engine::Rigidbody>()->SetConstraints(engine::RigidbodyConstraints::FreezeAll);
            BuildVehicleLook(go, blockSize, engine::Color(0.12f, 0.13f, 0.16f));
            auto* car = go.AddComponent<OpponentDynamics>();
            car->vehicleId = Id::TrafficPolice;
            car->coinsForCrashNormal = 1;
            Lights(*car);
            auto* pol = go.AddComponent<game::PoliceActivity>();
            pol->behaviour = game::PoolObjectType::PoliceInterceptor;
            PoliceKit(go, *pol, blockSize);
        }));
}

void AddPoliceComponents(engine::GameObject& raceObject) {
    auto* enemies = raceObject.AddComponent<game::EnemiesManager>();
    using Type = game::EnemiesManager::EnemyType;
    enemies->policeSpawnData = {{Type::PoliceSingle, 2200, 4500, 100}, {Type::PoliceTriple, 3000, 5000, 40}};
    enemies->minRoadBlockCarDistance = 30;
    enemies->maxRoadBlockCarDistance = 60;
}

void AddRoadBlockerBehaviour(engine::GameObject& obstacle, int damageLevel) {
    auto* block = obstacle.AddComponent<game::RoadBlockActivity>();
    block->damageLevel = static_cast<game::RoadBlockActivity::DamageLevel>(damageLevel);
    for (auto* box : obstacle.GetComponents<engine::BoxCollider>()) box->SetIsTrigger(true);
}

}  // namespace content
