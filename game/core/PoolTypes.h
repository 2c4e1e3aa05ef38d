#pragma once
// The kinds of pooled objects and the authored description of one pool. The object pool exposes them as
// ObjectsPool::ObjectType and ObjectsPool::PoolData; the configuration needs them for each world's own
// traffic set and the sound manager its effect sounds, so they live here, below them all.
#include <vector>

#include "engine/scene/Prefab.h"

namespace game {

enum class PoolObjectType {
    BonusCoin = 0,
    BonusCoinSpecial = 1,
    BonusMagnet = 2,
    BonusShield = 3,
    BonusNitro = 4,
    PickupNitro = 5,
    PickupCoins = 6,
    PickupMagnet = 7,
    PickupShield = 8,
    CarExplosion = 9,
    Explosion = 10,
    Smoke = 11,
    Sparks = 12,
    FrontCollision = 13,
    SideCollision = 14,
    Police = 15,
    PoliceInterceptor = 16,
    Checkpoint = 17,
    RoadBlockHitFx = 18,
    RoadBlocker = 19,
    TrafficVehicle = 20,
    BonusGallon = 21,
    pickupGallon = 22,
    TankCrack = 23,
    Count = 24,
};

// The names above, indexed by value (for data files and logs).
const char* PoolObjectTypeName(PoolObjectType type);
// False when `name` is not one of the names above.
bool PoolObjectTypeFromName(const char* name, PoolObjectType& out);

// One authored pool: a kind, the templates of that kind (one or more models) and how many instances
// are made from each template.
struct PoolData {
    PoolObjectType objType = PoolObjectType::Count;
    std::vector<engine::PrefabPtr> templates;
    int quantity = 1;

    PoolData() = default;
    // A traffic description: kind TrafficVehicle, three of each template.
    explicit PoolData(bool isTraffic) {
        if (isTraffic) {
            objType = PoolObjectType::TrafficVehicle;
            quantity = 3;
        }
    }
};

// What a pickup hands over to the race when the car touches it ("OnBonusCollected"): its kind and the
// coins it is worth (BonusActivity::BonusData).
struct BonusData {
    PoolObjectType type = PoolObjectType::BonusCoin;
    int coinsToGain = 0;
};

}  // namespace game
