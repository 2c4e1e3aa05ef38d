/*
 * Registers the prefabs for road traffic, the chasing police car and the road-block car, and
 * offers helpers that add police spawning, a tank gun or road-block behaviour to existing objects.
 * Each prefab lambda builds the model first, because the collider, the shadow follower and the
 * light lists all take their values from the parts the model builder returns. The driving
 * component follows, and the police cars then get their police activity and siren on top.
 */
#include "content/TrafficPrefabs.h"

#include "content/art/VehicleArt.h"

#include <memory>

#include "engine/audio/AudioClipRegistry.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "game/car/PlayerShadow.h"
#include "game/core/GameTags.h"
#include "game/traffic/OpponentDynamics.h"
#include "game/traffic/RoadBlockActivity.h"
#include "game/traffic/TankOperation.h"
#include "game/traffic/police/EnemiesManager.h"
#include "game/traffic/police/PoliceActivity.h"
#include "game/traffic/police/SeekPlayerActivity.h"

namespace content {

namespace {

using engine::Vec3;
using game::OpponentDynamics;
using Id = OpponentDynamics::OpponentId;
namespace art = content::art;

// One traffic model: how it drives. Every model keeps the road's traffic speed (cars have no
// following distance, so a slower model in a lane would be run into from behind); heavier vehicles
// (the lorry, the bus, the tanker) pick up speed slower and are harder to push aside. The index is
// the model id (Traffic1 .. Traffic11).
struct TrafficSpec {
    // Serves as the prefab's registry name and as the entry in TrafficPrefabNames, so both stay in
    // step.
    const char* name;
    float forwardAcc, mass;
};

// The row order matters: RegisterTrafficPrefabs passes the row index to the model builder and also
// casts it to the OpponentId. Moving a row would pair its name, acceleration and mass with another
// model. The registering loop has its own count of 11, which must change together with this table.
const TrafficSpec kTraffic[11] = {
    {"Traffic_Saloon", 5, 500},       {"Traffic_Hatchback", 6, 450},    {"Traffic_Taxi", 5, 500},
    {"Traffic_Estate", 5, 520},       {"Traffic_Van", 4, 700},          {"Traffic_Lorry", 3, 1400},
    {"Traffic_Bus", 3, 1600},         {"Traffic_Pickup", 5, 650},       {"Traffic_CityCar", 7, 380},
    {"Traffic_DesertPickup", 5, 650}, {"Traffic_DesertTruck", 3, 1600},
};

// The shadow under the car follows it on the road; the car switches it off when it is wrecked.
void FollowShadow(engine::GameObject& car, engine::GameObject* shadow) {
    // A model without a shadow is accepted and simply gets no follower.
    if (!shadow) return;
    auto* follow = shadow->AddComponent<game::PlayerShadow>();
    follow->playerRef = &car;
    // The height the model builder gave the shadow becomes its offset, so this has to run after
    // the model is built.
    follow->shadowVerticalOffset = shadow->transform()->LocalPosition().y;
}

// Gives the car a body and one box fitted to the model. The box is raised by half its height so
// that its bottom lies at the object's origin: a model 1.6 high gets its centre at 0.8 and spans 0
// to 1.6. centerZ shifts the box for models that are not centred on their origin.
void CarBody(engine::GameObject& go, const art::ModelSize& model, float mass) {
    const Vec3 size = model.AsVec3();
    auto* rb = go.AddComponent<engine::Rigidbody>();
    rb->SetMass(mass);
    // With gravity off and Y frozen the car keeps the height it was placed at, and the frozen
    // rotation stops collisions from tipping or spinning it.
    rb->SetUseGravity(false);
    rb->SetAngularDrag(0.5f);
    rb->SetConstraints(engine::RigidbodyConstraints::FreezePositionY |
                       engine::RigidbodyConstraints::FreezeRotation);
    auto* box = go.AddComponent<engine::BoxCollider>();
    box->SetCenter({0, size.y * 0.5f, model.centerZ});
    box->SetSize(size);
}

// The police car's flashing lights and siren, shared by both police templates.
void PoliceKit(engine::GameObject& go, game::PoliceActivity& pol, const content::art::VehicleParts& parts) {
    // The activity gets the same light and shadow objects that the model builder returned, so it
    // acts on this instance's own parts.
    pol.policeLights = parts.policeLights;
    pol.shadow = parts.shadow;
    auto* siren = go.AddComponent<engine::AudioSource>();
    siren->SetClip(engine::AudioClipRegistry::Get("siren"));
    siren->SetLoop(true);
    // The siren loops but does not start with the object; it stays silent until something plays
    // it.
    siren->SetPlayOnAwake(false);
    siren->SetSpatialBlend(1);
    siren->SetMaxDistance(120);
}

}  // namespace

const std::vector<std::string>& TrafficPrefabNames() {
    // Built once on the first call and kept for the rest of the run, so callers may hold on to the
    // returned reference.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const TrafficSpec& s : kTraffic) n.emplace_back(s.name);
        return n;
    }();
    return names;
}

void RegisterTrafficPrefabs() {
    for (int i = 0; i < 11; ++i) {
        // The row and the index are captured by value, since the lambda is stored in the prefab
        // and can run after this loop has ended.
        const TrafficSpec spec = kTraffic[i];
        engine::PrefabRegistry::Add(std::make_shared<engine::Prefab>(spec.name, [spec,
                                                                                 i](engine::GameObject& go) {
            go.SetTag(game::tags::Traffic);
            go.SetLayer(game::layers::Traffic);
            // The seed depends only on the model index (0 for the first, 7919 for the second,
            // 79190 for the last), so every build of one model gets the same seed.
            const art::VehicleParts parts = art::BuildTrafficModel(&go, i, static_cast<uint32_t>(i) * 7919u);
            CarBody(go, parts.size, spec.mass);
            FollowShadow(go, parts.shadow);
            auto* car = go.AddComponent<OpponentDynamics>();
            // This cast relies on the first eleven OpponentId values standing in the same order as
            // kTraffic.
            car->vehicleId = static_cast<Id>(i);
            car->maxSpeed = 150;
            car->maxSpeedBackwards = 120;
            car->forwardAcc = spec.forwardAcc;
            car->coinsForCrashNormal = 1;
            // Headlights are optional in the model parts; a null must not get into the tunnel
            // light list.
            if (parts.headlights) car->tunnelLights.emplace_back(parts.headlights);
        }));
    }

    engine::PrefabRegistry::Add(
        std::make_shared<engine::Prefab>(kPolicePrefabName, [](engine::GameObject& go) {
            go.SetTag(game::tags::Police);
            go.SetLayer(game::layers::Police);
            const art::VehicleParts parts = art::BuildPoliceModel(&go);
            CarBody(go, parts.size, 600);
            FollowShadow(go, parts.shadow);
            auto* car = go.AddComponent<OpponentDynamics>();
            car->vehicleId = Id::TrafficPolice;
            car->maxSpeed = 140;
            car->forwardAcc = 5;
            car->coinsForCrashNormal = 1;
            if (parts.headlights) car->tunnelLights.emplace_back(parts.headlights);
            auto* pol = go.AddComponent<game::PoliceActivity>();
            // The behaviour value is what separates this car from the road-block car, as both
            // carry the police tag, layer and vehicle id.
            pol->behaviour = game::PoolObjectType::Police;
            pol->clampSpeedAt = 280;
            pol->keepDistance = 40;
            pol->lifeTime = 10;
            PoliceKit(go, *pol, parts);
            // Only the chasing car gets this component; the road-block car has nothing that seeks
            // the player.
            auto* seek = go.AddComponent<game::SeekPlayerActivity>();
            seek->minChangeLaneTimer = 1.5f;
            seek->maxChangeLaneTimer = 3.0f;
        }));

    engine::PrefabRegistry::Add(
        std::make_shared<engine::Prefab>(kRoadBlockCarPrefabName, [](engine::GameObject& go) {
            go.SetTag(game::tags::Police);
            go.SetLayer(game::layers::Police);
            const art::VehicleParts parts = art::BuildRoadBlockCarModel(&go);
            // At 2000 this is the heaviest body set up here. CarBody also adds the Rigidbody that
            // is fetched just below, so it has to come first, and its looser constraints are then
            // replaced.
            CarBody(go, parts.size, 2000);
            // It stands across the road until it is wrecked.
            go.GetComponent<engine::Rigidbody>()->SetConstraints(engine::RigidbodyConstraints::FreezeAll);
            FollowShadow(go, parts.shadow);
            // No top speed or acceleration is set, so this car keeps the component's own defaults.
            auto* car = go.AddComponent<OpponentDynamics>();
            car->vehicleId = Id::TrafficPolice;
            car->coinsForCrashNormal = 1;
            if (parts.headlights) car->tunnelLights.emplace_back(parts.headlights);
            auto* pol = go.AddComponent<game::PoliceActivity>();
            pol->behaviour = game::PoolObjectType::PoliceInterceptor;
            PoliceKit(go, *pol, parts);
        }));
}

void AddPoliceComponents(engine::GameObject& raceObject) {
    auto* enemies = raceObject.AddComponent<game::EnemiesManager>();
    using Type = game::EnemiesManager::EnemyType;
    // Assigning the list replaces any waves the component started with.
    enemies->policeSpawnData = {{Type::PoliceSingle, 2200, 4500, 100}, {Type::PoliceTriple, 3000, 5000, 40}};
    enemies->minRoadBlockCarDistance = 30;
    enemies->maxRoadBlockCarDistance = 60;
}

// The gun is added even when muzzleFlash is null; it then has no snout object and its particle
// field is left untouched.
void AddTankGun(engine::GameObject& car, engine::GameObject* muzzleFlash) {
    auto* gun = car.AddComponent<game::TankOperation>();
    gun->tankSnout = muzzleFlash;
    if (muzzleFlash)
        gun->tankSnoutParticles = muzzleFlash->GetComponentInChildren<engine::ParticleSystem>(true);
    gun->FireShotDistance = 150;
}

void AddRoadBlockerBehaviour(engine::GameObject& obstacle, int damageLevel) {
    auto* block = obstacle.AddComponent<game::RoadBlockActivity>();
    block->damageLevel = static_cast<game::RoadBlockActivity::DamageLevel>(damageLevel);
    // Only boxes already on the obstacle are switched, so call this after its colliders have been
    // added. As triggers they report the overlap without physically stopping the car.
    for (auto* box : obstacle.GetComponents<engine::BoxCollider>()) box->SetIsTrigger(true);
}

}  // namespace content
