#pragma once
// The pools of everything placed on the road, keyed by kind. The kinds are shared: the spawner, the
// pickups, the effects and the sound manager all select by them.
//
// Only the kinds live here so far; the pool component itself comes with the spawner.
namespace game {

class ObjectsPool {
public:
    enum class ObjectType {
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
};

}  // namespace game
