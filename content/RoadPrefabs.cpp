#include "content/RoadPrefabs.h"

#include <algorithm>
#include <memory>

#include "content/RoadLooks.h"
#include "content/TrafficPrefabs.h"
#include "content/art/RoadArt.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Prefab.h"
#include "game/core/GameTags.h"
#include "game/traffic/BonusActivity.h"
#include "game/traffic/EffectActivity.h"
#include "game/traffic/MileStoneActuate.h"
#include "game/traffic/ObjectsPool.h"
#include "game/traffic/SpawnManager.h"
#include "game/traffic/SpawnableObjectType.h"
#include "game/traffic/TrackObstaclesManager.h"

namespace content {
namespace {

using game::PoolObjectType;
using Kind = PoolObjectType;

constexpr Kind kPickups[] = {Kind::BonusCoin,   Kind::BonusCoinSpecial, Kind::BonusMagnet,
                             Kind::BonusShield, Kind::BonusNitro,       Kind::BonusGallon};
constexpr Kind kEffects[] = {
    Kind::PickupNitro,    Kind::PickupCoins,  Kind::PickupMagnet, Kind::PickupShield,   Kind::CarExplosion,
    Kind::Explosion,      Kind::Smoke,        Kind::Sparks,       Kind::FrontCollision, Kind::SideCollision,
    Kind::RoadBlockHitFx, Kind::pickupGallon, Kind::TankCrack};

// The road's width across the lane centres of the widest world, plus a lane's half width each side.
constexpr float kRoadWidth = 2 * 0.75f * 8.75f + 4.0f;

// A kinematic body with no gravity: the object moves itself, its trigger still meets the player.
void KinematicBody(engine::GameObject& go) {
    auto* rb = go.AddComponent<engine::Rigidbody>();
    rb->SetIsKinematic(true);
    rb->SetUseGravity(false);
}

void Add(Kind kind, engine::Prefab::Builder build) {
    engine::PrefabRegistry::Add(std::make_shared<engine::Prefab>(RoadPrefabName(kind), std::move(build)));
}

int CoinsGiven(Kind kind) {
    if (kind == Kind::BonusCoin) return 5;
    if (kind == Kind::BonusCoinSpecial) return 15;
    return 0;
}

game::PoolData Pool(Kind kind, int quantity) {
    game::PoolData d;
    d.objType = kind;
    d.quantity = quantity;
    if (engine::PrefabPtr p = engine::PrefabRegistry::Get(RoadPrefabName(kind))) d.templates.push_back(p);
    return d;
}

}  // namespace

std::string RoadPrefabName(PoolObjectType kind) {
    return std::string("Road_") + game::PoolObjectTypeName(kind);
}

void RegisterRoadPrefabs() {
    for (Kind kind : kPickups)
        Add(kind, [kind](engine::GameObject& go) {
            go.SetTag(game::tags::Bonus);
            go.SetLayer(game::layers::Bonus);
            KinematicBody(go);
            auto* box = go.AddComponent<engine::BoxCollider>();
            box->SetIsTrigger(true);
            box->SetCenter({0, 1.2f, 0});
            box->SetSize({2.6f, 2.4f, 2.6f});
            go.AddComponent<game::SpawnableObjectType>()->type = kind;
            auto* bonus = go.AddComponent<game::BonusActivity>();
            bonus->coinsGiven = CoinsGiven(kind);
            bonus->verticalSpeed = 4;
            BuildPickupLook(go, kind);
        });

    Add(Kind::Checkpoint, [](engine::GameObject& go) {
        go.SetLayer(game::layers::Bonus);
        KinematicBody(go);
        // Deep along the road: a car at nitro top speed moves under 3 m per physics step.
        auto* box = go.AddComponent<engine::BoxCollider>();
        box->SetIsTrigger(true);
        box->SetCenter({0, 3, 0});
        box->SetSize({kRoadWidth + 2, 6, 8});
        go.AddComponent<game::SpawnableObjectType>()->type = Kind::Checkpoint;
        go.AddComponent<game::MileStoneActuate>();
        BuildGateLook(go, kRoadWidth);
    });

    // Road works: a cone (light), a barrier and a heavy barrier with lamps; the harder the obstacle,
    // the more it slows the car that runs through it.
    for (int variant = 0; variant < 3; ++variant)
        engine::PrefabRegistry::Add(std::make_shared<engine::Prefab>(
            RoadBlockerPrefabName(variant), [variant](engine::GameObject& go) {
                go.SetLayer(game::layers::Blocks);
                KinematicBody(go);
                const engine::Vec3 size =
                    art::RoadWorksSize(static_cast<art::RoadWorksKind>(variant)).AsVec3();
                auto* box = go.AddComponent<engine::BoxCollider>();
                box->SetCenter({0, size.y * 0.5f, 0});
                box->SetSize(size);
                go.AddComponent<game::SpawnableObjectType>()->type = Kind::RoadBlocker;
                BuildRoadWorksLook(go, variant);
                AddRoadBlockerBehaviour(go, variant);
            }));

    for (Kind kind : kEffects)
        Add(kind, [kind](engine::GameObject& go) {
            BuildEffectLook(go, kind);
            go.AddComponent<game::EffectActivity>()->effectType = kind;
        });
}

std::vector<game::PoolData> BasePoolList() {
    std::vector<game::PoolData> list;
    list.push_back(Pool(Kind::BonusCoin, 20));
    list.push_back(Pool(Kind::BonusCoinSpecial, 20));
    for (Kind k : {Kind::BonusMagnet, Kind::BonusShield, Kind::BonusNitro, Kind::BonusGallon})
        list.push_back(Pool(k, 4));
    list.push_back(Pool(Kind::Checkpoint, 2));
    // Hit effects and coin flashes come several at once on a crowded road (a dozen effects at a time).
    for (Kind k : kEffects) {
        const bool busy = k == Kind::PickupCoins || k == Kind::Explosion || k == Kind::CarExplosion ||
                          k == Kind::Smoke || k == Kind::Sparks;
        list.push_back(Pool(k, busy ? 8 : 4));
    }
    // Police cars, when the traffic content has registered them.
    for (Kind k : {Kind::Police, Kind::PoliceInterceptor}) {
        game::PoolData d;
        d.objType = k;
        d.quantity = 3;
        const char* name = k == Kind::Police ? kPolicePrefabName : kRoadBlockCarPrefabName;
        if (engine::PrefabPtr p = engine::PrefabRegistry::Get(name)) d.templates.push_back(p);
        if (!d.templates.empty()) list.push_back(d);
    }
    return list;
}

game::PoolData RoadBarrierPool() {
    game::PoolData d;
    d.objType = Kind::RoadBlocker;
    d.quantity = 7;  // of each of the three obstacles: 21, more than a stretch of road works shows
    for (int variant = 0; variant < 3; ++variant)
        if (engine::PrefabPtr p = engine::PrefabRegistry::Get(RoadBlockerPrefabName(variant)))
            d.templates.push_back(p);
    return d;
}

std::string RoadBlockerPrefabName(int variant) {
    static const char* names[] = {"Road_RoadBlocker_Cone", "Road_RoadBlocker", "Road_RoadBlocker_Heavy"};
    return names[std::clamp(variant, 0, 2)];
}

game::PoolData DefaultTrafficPool() {
    // Every traffic model but those a world brings as its own set (the desert's trucks).
    std::vector<std::string> own;
    if (game::GameSetup* setup = game::GameSetup::Instance())
        for (const auto& w : setup->worldInfo)
            for (const auto& t : w.trafficTemplates.templates)
                if (t) own.push_back(t->Name());
    game::PoolData d(true);
    d.quantity = 8;
    for (const std::string& name : TrafficPrefabNames())
        if (std::find(own.begin(), own.end(), name) == own.end())
            if (engine::PrefabPtr p = engine::PrefabRegistry::Get(name)) d.templates.push_back(p);
    return d;
}

std::vector<game::PoolData> WorldPoolList(const game::GameSetup::WorldInfo& world) {
    std::vector<game::PoolData> list;
    game::PoolData traffic = world.trafficTemplates;
    if (traffic.templates.empty()) traffic = DefaultTrafficPool();
    traffic.objType = Kind::TrafficVehicle;
    if (!traffic.templates.empty()) list.push_back(traffic);
    if (world.includeRoadBlock) list.push_back(RoadBarrierPool());
    return list;
}

void InstallObjectsPool() {
    game::ObjectsPool* pool = game::ObjectsPool::Instance();
    if (pool && pool->poolList.empty()) pool->poolList = BasePoolList();
}

void AddRoadComponents(engine::GameObject& raceObject) {
    auto* spawner = raceObject.AddComponent<game::SpawnManager>();
    using Entry = game::SpawnableObjectClass;
    // Traffic first and most often; coins rows next; power-ups rarer; the gate every 1500. Among the
    // power-ups, which share a priority, a tie goes to the one listed first: the rarer ones lead, so
    // that a shield or a magnet falling due in the step of a nitro is not lost to it. The fuel can's
    // spacing shares no small common multiple with the others' (a can in step with the shield never
    // came on the road at all).
    Entry traffic(Kind::TrafficVehicle, 0, 70, 90, 70, 90);
    Entry coins(Kind::BonusCoin, 1, 0, 0, 0, 0);
    Entry shield(Kind::BonusShield, 2, 0, 0, 0, 0);
    shield.avoidSpecialEvents = true;
    Entry magnet(Kind::BonusMagnet, 2, 0, 0, 0, 0);
    magnet.avoidSpecialEvents = true;
    Entry gallon(Kind::BonusGallon, 2, 3310, 3310, 3310, 3310);
    gallon.avoidSpecialEvents = true;
    // The can falls due every 3310 only; one that fell due while the spacing gate was shut (a car just
    // placed, the last one still far ahead) was lost for the whole gap. It waits for the gate instead.
    gallon.alwaysSpawn = true;
    Entry nitro(Kind::BonusNitro, 2, 0, 0, 0, 0);
    nitro.avoidSpecialEvents = true;
    Entry gate(Kind::Checkpoint, 0, 0, 0, 0, 0);
    spawner->objectsToSpawn = {traffic, coins, shield, magnet, gallon, nitro, gate};
    raceObject.AddComponent<game::TrackObstaclesManager>();
}

}  // namespace content
