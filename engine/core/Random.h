#pragma once
// The one global uniform random generator of the game. Integer ranges exclude the upper bound,
// float ranges include both bounds. Seedable, so that a headless run is repeatable.
#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    static void Seed(uint64_t seed);
    static uint64_t CurrentSeed();
    // [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // [minInclusive, maxInclusive]; the bounds may come in either order.
    static float Range(float minInclusive, float maxInclusive);
    // [0, 1]
    static float Value();
    static std::mt19937_64& Generator();
};

}  // namespace engine
