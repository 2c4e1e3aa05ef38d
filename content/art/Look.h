#pragma once
// The rest of the worlds' look that is not scenery: the shared materials of a style, the sky
// material, the scene lighting of a world, a simple low-poly car body, and particle effect looks.
#include <cstdint>

#include "content/art/Art.h"
#include "engine/render/Material.h"

namespace engine {
class ParticleSystem;
class Transform;
}  // namespace engine

namespace content::art {

// Index of the "Coming Soon!" placeholder card's style (after the five playable worlds).
inline constexpr int kComingSoonStyle = 5;
inline constexpr int kStyleCount = 6;

// Materials shared by everything built for one style (so that equal meshes batch into one draw).
struct StyleMaterials {
    engine::MaterialPtr vertexLit;  // colours come from the mesh (road, barriers, trees, rocks, cars)
    engine::MaterialPtr glow;       // unlit: lane marks, lamp heads, lit signs
    engine::MaterialPtr ground;     // soft noise between two ground colours
    engine::MaterialPtr building;   // lit and dark windows
    engine::MaterialPtr water;
    engine::MaterialPtr lightPool;  // additive soft pool of lamp light on the road
    engine::MaterialPtr sky;
};
const StyleMaterials& MaterialsFor(const WorldStyle& style);
// The sky material of a world (what the world's settings install as the scene's sky).
engine::MaterialPtr SkyMaterialForWorld(int worldIndex);
// Installs a world's sky, sun, ambient light and fog (fog on only where the style has it) and
// refreshes the environment lighting.
void ApplyWorldLighting(int worldIndex);
void ApplyStyleLighting(const WorldStyle& style);

// A low-poly car body (about 2 x 1.5 x 4.4 m, nose along +z) with wheels, windows and lights,
// plus a blob shadow, under `parent`. Returns the body object.
engine::GameObject* BuildCarVisual(engine::GameObject& parent, engine::Color paint, uint32_t seed = 0);

// Particle looks of the game's effects.
enum class EffectLook {
    Explosion,
    Smoke,
    Sparks,
    NitroFlame,
    PickupFlash,
    PoliceLightRed,
    PoliceLightBlue,
    Trail,
    Debris,        // dark chunks thrown up and falling back (wrecks)
    RoadBlockHit,  // orange and white chips with dust (a road-works obstacle run over)
    TankCrack,     // a ring of dust and a flash on the road (a tank shell landing)
    MuzzleFlash,   // a short hot burst along +z
    NitroBurst,    // a blue ring blast when a nitro starts
    Collision,     // a spray of sparks and a puff of smoke (front and side hits of the player)
    CoinFlash,     // pickup flashes in the colour of what was taken
    MagnetFlash,
    ShieldFlash,
    NitroFlash,
    GallonFlash,
};
inline constexpr int kEffectLookCount = static_cast<int>(EffectLook::GallonFlash) + 1;
// The name of a look (also the name of the object BuildEffect makes).
const char* EffectLookName(EffectLook look);
void ConfigureEffect(engine::ParticleSystem& ps, EffectLook look);
// A child object named after the look carrying a configured particle system (police lights make a
// red and a blue system that flash in turn).
engine::ParticleSystem* BuildEffect(engine::GameObject& parent, EffectLook look,
                                    engine::Vec3 localPosition = {});

}  // namespace content::art
