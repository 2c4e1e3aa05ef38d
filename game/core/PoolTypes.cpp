/*
 * Translates pool kinds to text and back through one table indexed by enum value, so its order has
 * to match the enum's.
 */
#include "game/core/PoolTypes.h"

#include <cstring>

namespace game {
namespace {
constexpr const char* kNames[] = {
    "BonusCoin",      "BonusCoinSpecial",  "BonusMagnet",
    "BonusShield",    "BonusNitro",        "PickupNitro",
    "PickupCoins",    "PickupMagnet",      "PickupShield",
    "CarExplosion",   "Explosion",         "Smoke",
    "Sparks",         "FrontCollision",    "SideCollision",
    "Police",         "PoliceInterceptor", "Checkpoint",
    "RoadBlockHitFx", "RoadBlocker",       "TrafficVehicle",
    "BonusGallon",    "pickupGallon",      "TankCrack",
    "Count",
};
// Catches a missing or extra name, but not two swapped ones. The + 1 covers "Count" itself: 24 + 1
// = 25 entries.
static_assert(sizeof(kNames) / sizeof(kNames[0]) == static_cast<size_t>(PoolObjectType::Count) + 1);
}  // namespace

const char* PoolObjectTypeName(PoolObjectType type) {
    int i = static_cast<int>(type);
    return i >= 0 && i <= static_cast<int>(PoolObjectType::Count) ? kNames[i] : "?";
}

bool PoolObjectTypeFromName(const char* name, PoolObjectType& out) {
    // Matching is case-sensitive: "pickupGallon" gives 22, "PickupGallon" fails and leaves `out`
    // untouched.
    for (int i = 0; i <= static_cast<int>(PoolObjectType::Count); ++i)
        if (std::strcmp(kNames[i], name) == 0) {
            out = static_cast<PoolObjectType>(i);
            return true;
        }
    return false;
}

}  // namespace game
