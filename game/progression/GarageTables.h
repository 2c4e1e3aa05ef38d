#pragma once
// The garage's per-car tables: the name shown for each garage position and the stat levels and price
// a car has before the player upgrades or buys it. Index = garage position = car id - 1. The profile
// reads them when it loads (before any page exists); the garage page shows them.
#include <array>
#include <string_view>

#include "game/track/RaceHub.h"

namespace game::garage {

inline constexpr int kCarCount = 9;

// Levels run from 0 to this.
inline constexpr int kMaxStatLevel = 10;

struct CarDefaults {
    std::string_view name;
    int acceleration;
    int maxSpeed;
    int resistance;
    int nitroSpeed;
    int cost;
};

// The two most expensive cars continue the price steps of the ones before them.
inline constexpr std::array<CarDefaults, kCarCount> kCars{{
    {"Taurion", 4, 7, 4, 5, 0},
    {"Scorpio", 5, 8, 5, 7, 45000},
    {"City Hiya", 8, 5, 5, 7, 75000},
    {"Boga Poga", 9, 6, 6, 8, 97000},
    {"Masa Tara", 6, 3, 3, 4, 150000},
    {"Shira poya", 8, 5, 5, 7, 210000},
    {"Lica Para", 5, 8, 5, 7, 250000},
    {"Famcy Shira", 6, 9, 6, 8, 300000},
    {"Pipo pikapo", 7, 10, 7, 10, 400000},
}};

// The table entry of a car id (Car_1 .. Car_9); null for None or an id out of range.
inline const CarDefaults* ForCar(CarId id) {
    int i = static_cast<int>(id) - 1;
    return i >= 0 && i < kCarCount ? &kCars[static_cast<size_t>(i)] : nullptr;
}

}  // namespace game::garage
