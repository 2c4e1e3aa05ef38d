#pragma once
// The procedural look of the worlds: palettes and skies, the road with its shoulders, lane markings and
// barriers, and the scenery kit. Block prefabs call these to dress themselves.
#include <cstdint>
#include <string_view>

#include "engine/math/Math.h"

namespace engine {
class GameObject;
}

namespace content::art {

struct WorldStyle {
    engine::Color skyTop, skyHorizon;
    engine::Color fogColor;
    bool fog = false;
    engine::Color ground, road, shoulder, laneMark, barrier;
    engine::Color sunColor{1, 1, 1};
    engine::Color ambient{0.4f, 0.4f, 0.45f};
    bool night = false;
};

// Deterministic variety for procedural content: a 32-bit integer hash and a tiny generator stepped by it.
inline uint32_t HashMix(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}
inline float Rand01(uint32_t& s) {
    s = HashMix(s + 0x9e3779b9u);
    return static_cast<float>(s >> 8) * (1.0f / 16777216.0f);
}
inline float RandRange(uint32_t& s, float a, float b) {
    return a + (b - a) * Rand01(s);
}

// Style of world `worldIndex` (the index in GameSetup's world list); unknown indices get world 0's.
const WorldStyle& StyleForWorld(int worldIndex);

// A straight piece of road starting at local z = 0 and running `length` along +z, `width` wide,
// centred on x = 0, with `lanes` lanes. Adds visual children to `block` (no colliders).
struct RoadPiece {
    float length = 50;
    float width = 17.5f;
    int lanes = 5;
    float startZ = 0;
};
void BuildRoadVisual(engine::GameObject& block, const RoadPiece& piece, const WorldStyle& style);

// One scenery item of `kind` (e.g. "building", "tree", "rock", "cactus", "palm", "lamp", "sign")
// whose footprint is centred at `position` (local to `parent`) with an approximate `size`.
// `seed` varies the details so that repeated items do not look identical.
engine::GameObject* BuildScenery(engine::GameObject& parent, std::string_view kind, engine::Vec3 position,
                                 engine::Vec3 size, uint32_t seed, const WorldStyle& style);

}  // namespace content::art
