#include "engine/core/Random.h"

namespace engine {
namespace {
struct RandomState {
    uint64_t seed = 0x1a9e5417ull;
    std::mt19937_64 gen{0x1a9e5417ull};
};
RandomState& State() {
    static RandomState s;
    return s;
}
}  // namespace

void Random::Seed(uint64_t seed) {
    State().seed = seed;
    State().gen.seed(seed);
}
uint64_t Random::CurrentSeed() {
    return State().seed;
}
std::mt19937_64& Random::Generator() {
    return State().gen;
}

int Random::Range(int lo, int hi) {
    if (hi <= lo) return lo;
    // Uniform without modulo bias; independent of the standard library's distribution details so
    // that a seed gives the same run on every platform.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
    uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
    uint64_t v;
    do {
        v = State().gen();
    } while (v >= limit);
    return static_cast<int>(lo + static_cast<int64_t>(v % span));
}

float Random::Value() {
    // 24 random bits over [0, 2^24], inclusive of both ends.
    uint64_t v = State().gen() % ((1ull << 24) + 1);
    return static_cast<float>(v) / static_cast<float>(1u << 24);
}

float Random::Range(float lo, float hi) {
    return lo + (hi - lo) * Value();
}

}  // namespace engine
