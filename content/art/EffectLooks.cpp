/*
 * Fills in the settings of a particle system for the one-shot effects of the road.
 * ConfigureRoadEffect picks the look, and each look goes through Burst for its timing and Fade for
 * its change over life, while the four coloured pickup flashes share Flash and differ only in
 * their two colours. The system belongs to the caller and is only written to here. ConfigureEffect
 * has to be the way in, because it empties the burst list first and afterwards stops the system
 * and turns off playing on awake.
 */
#include "content/art/EffectLooks.h"

#include "engine/render/ParticleSystem.h"

namespace content::art {

using engine::Color;
using PS = engine::ParticleSystem;

namespace {

// A one-shot burst of `count` particles.
void Burst(PS& ps, float duration, int count) {
    // With the steady rate at 0, the burst is the only source of particles. It is appended, so the
    // list must be empty beforehand or an older burst would fire as well. World space leaves the
    // particles where they were thrown while their owner drives on.
    ps.main().duration = duration;
    ps.main().loop = false;
    ps.main().simulationSpace = PS::ParticleSystemSimulationSpace::World;
    ps.emission().rateOverTime = 0;
    ps.emission().bursts.push_back({0.0f, count, 1, 0.1f});
}

// Colour starts at opaque white, so a look chooses only where it ends. An end alpha of 0 lets
// particles fade out fully instead of vanishing at once.
void Fade(PS& ps, Color end, float sizeStart, float sizeEnd) {
    ps.colorOverLifetime().enabled = true;
    ps.colorOverLifetime().start = Color(1, 1, 1, 1);
    ps.colorOverLifetime().end = end;
    ps.sizeOverLifetime().enabled = true;
    ps.sizeOverLifetime().start = sizeStart;
    ps.sizeOverLifetime().end = sizeEnd;
}

void Flash(PS& ps, Color colour, Color alt) {
    Burst(ps, 0.45f, 28);
    auto& main = ps.main();
    main.startLifetime = {0.3f, 0.55f};
    main.startSpeed = {2.5f, 6};
    main.startSize = {0.45f, 0.9f};
    main.startColor = colour;
    main.startColorAlt = alt;
    main.drag = 2.0f;
    // The limit is kept above the burst count, here 40 against 28, so that the burst is not cut
    // short. The other looks keep the same margin.
    main.maxParticles = 40;
    ps.shape().shapeType = PS::ParticleSystemShapeType::Sphere;
    ps.shape().radius = 0.5f;
    Fade(ps, Color(1, 1, 1, 0), 1.0f, 0.15f);
    ps.renderer().blend = engine::Material::BlendMode::Additive;
}

}  // namespace

// A look writes only the fields it needs. Muzzle flash, for instance, sets no drag, so a system
// that held the tank crack before would keep its drag of 3. Use a fresh system for each look.
void ConfigureRoadEffect(PS& ps, EffectLook look) {
    auto& main = ps.main();
    auto& shape = ps.shape();
    auto& rend = ps.renderer();
    switch (look) {
        case EffectLook::Debris:
            Burst(ps, 1.5f, 26);
            main.startLifetime = {0.9f, 1.5f};
            main.startSpeed = {5, 11};
            main.startSize = {0.18f, 0.42f};
            main.startColor = Color(0.12f, 0.12f, 0.13f);
            main.startColorAlt = Color(0.45f, 0.3f, 0.2f);
            main.gravityModifier = 1.6f;
            main.maxParticles = 40;
            shape.shapeType = PS::ParticleSystemShapeType::Cone;
            shape.angle = 55;
            shape.radius = 0.7f;
            Fade(ps, Color(1, 1, 1, 0.6f), 1.0f, 0.8f);
            // Alpha blending is needed for the near-black pieces: additive blending only adds
            // light, so a colour of 0.12 would hardly show.
            rend.blend = engine::Material::BlendMode::Alpha;
            break;
        case EffectLook::RoadBlockHit:
            Burst(ps, 0.8f, 30);
            main.startLifetime = {0.4f, 0.9f};
            main.startSpeed = {4, 9};
            main.startSize = {0.15f, 0.35f};
            main.startColor = Color(1.0f, 0.45f, 0.08f);
            main.startColorAlt = Color(0.95f, 0.95f, 0.9f);
            main.gravityModifier = 1.2f;
            main.maxParticles = 40;
            shape.shapeType = PS::ParticleSystemShapeType::Cone;
            shape.angle = 45;
            shape.radius = 0.4f;
            Fade(ps, Color(1, 1, 1, 0), 1.0f, 0.6f);
            rend.blend = engine::Material::BlendMode::Alpha;
            break;
        case EffectLook::TankCrack:
            Burst(ps, 1.2f, 36);
            main.startLifetime = {0.6f, 1.2f};
            main.startSpeed = {5, 9};
            main.startSize = {1.0f, 1.8f};
            main.startColor = Color(0.62f, 0.55f, 0.45f, 0.7f);
            main.startColorAlt = Color(1.0f, 0.7f, 0.3f, 0.8f);
            main.drag = 3.0f;
            main.maxParticles = 48;
            shape.shapeType = PS::ParticleSystemShapeType::Box;
            shape.boxSize = {2.0f, 0.2f, 2.0f};
            // The cloud grows from 0.6 to 2.2 while the high drag brakes it, so it swells in place
            // more than it flies apart.
            Fade(ps, Color(1, 1, 1, 0), 0.6f, 2.2f);
            rend.blend = engine::Material::BlendMode::Alpha;
            break;
        case EffectLook::MuzzleFlash:
            Burst(ps, 0.2f, 18);
            // The short life keeps the flash close to the gun: even the fastest particle gets no
            // further than 16 * 0.16 = 2.56 units.
            main.startLifetime = {0.08f, 0.16f};
            main.startSpeed = {8, 16};
            main.startSize = {0.4f, 0.8f};
            main.startColor = Color(1.0f, 0.85f, 0.45f);
            main.startColorAlt = Color(1.0f, 0.55f, 0.2f);
            main.maxParticles = 24;
            shape.shapeType = PS::ParticleSystemShapeType::Cone;
            shape.angle = 12;
            shape.radius = 0.1f;
            Fade(ps, Color(1, 0.4f, 0.2f, 0), 1.0f, 0.3f);
            rend.blend = engine::Material::BlendMode::Additive;
            break;
        case EffectLook::NitroBurst:
            Burst(ps, 0.5f, 40);
            main.startLifetime = {0.25f, 0.45f};
            main.startSpeed = {6, 10};
            main.startSize = {0.5f, 0.9f};
            main.startColor = Color(0.4f, 0.7f, 1.0f);
            main.startColorAlt = Color(0.9f, 0.95f, 1.0f);
            main.drag = 3.0f;
            main.maxParticles = 48;
            shape.shapeType = PS::ParticleSystemShapeType::Box;
            shape.boxSize = {2.2f, 0.3f, 0.3f};
            Fade(ps, Color(0.5f, 0.6f, 1.0f, 0), 1.0f, 0.2f);
            rend.blend = engine::Material::BlendMode::Additive;
            break;
        case EffectLook::Collision:
            Burst(ps, 0.6f, 34);
            main.startLifetime = {0.25f, 0.7f};
            main.startSpeed = {5, 12};
            main.startSize = {0.12f, 0.5f};
            main.startColor = Color(1.0f, 0.8f, 0.35f);
            main.startColorAlt = Color(0.55f, 0.55f, 0.58f, 0.7f);
            main.gravityModifier = 0.8f;
            main.maxParticles = 48;
            shape.shapeType = PS::ParticleSystemShapeType::Sphere;
            shape.radius = 0.4f;
            Fade(ps, Color(1, 0.5f, 0.2f, 0), 1.0f, 1.6f);
            rend.blend = engine::Material::BlendMode::Additive;
            break;
        case EffectLook::CoinFlash:
            Flash(ps, Color(1.0f, 0.85f, 0.25f), Color(1.0f, 1.0f, 0.7f));
            break;
        case EffectLook::MagnetFlash:
            Flash(ps, Color(1.0f, 0.2f, 0.3f), Color(0.85f, 0.85f, 0.9f));
            break;
        case EffectLook::ShieldFlash:
            Flash(ps, Color(0.3f, 0.75f, 1.0f), Color(0.8f, 0.95f, 1.0f));
            break;
        case EffectLook::NitroFlash:
            Flash(ps, Color(0.35f, 0.5f, 1.0f), Color(1.0f, 0.6f, 0.25f));
            break;
        case EffectLook::GallonFlash:
            Flash(ps, Color(0.3f, 0.9f, 0.35f), Color(1.0f, 0.95f, 0.6f));
            break;
        // Leaves the system untouched for looks that have no case here.
        default:
            break;
    }
}

}  // namespace content::art
