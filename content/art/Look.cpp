/*
 * Turns a world style into what is seen on screen: shared materials, global lighting, simple car
 * bodies and particle effects. MaterialsFor builds the materials of a style once and hands out the
 * same set afterwards; the sky, the lighting and the car bodies all draw on it. ApplyStyleLighting
 * writes to global render settings and to the player's body material, so the last style applied
 * holds for the whole scene. Effects are made by BuildEffect, which creates the object and lets
 * ConfigureEffect fill in the look, and they stay silent until their owner plays them.
 */
#include "content/art/Look.h"

#include <map>

#include "content/art/EffectLooks.h"
#include "content/art/Surfaces.h"
#include "content/art/VehicleArt.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/GameObject.h"

namespace content::art {

using engine::Color;
using engine::Material;
using engine::MaterialPtr;
using engine::Vec3;

// The cache is keyed by the address of the style, not by its contents. A style must therefore stay
// at one address for as long as the program uses it, and changes made to it after the first call
// do not reach its materials. The returned reference stays valid because std::map does not move
// its entries when others are added.
const StyleMaterials& MaterialsFor(const WorldStyle& s) {
    static std::map<const WorldStyle*, StyleMaterials> cache;
    auto it = cache.find(&s);
    if (it != cache.end()) return it->second;
    StyleMaterials m;
    m.vertexLit = engine::MakeMaterial("VertexLit", Color::White());
    m.glow = engine::MakeMaterial("Glow", Color::White(), Material::Shader::Unlit);
    m.ground = engine::MakeMaterial("Ground", s.ground);
    const int styleIndex = StyleIndexOf(s);
    m.ground->texture = Material::ProceduralTexture::ImageXZ;
    m.ground->image = GroundImage(styleIndex);
    m.ground->textureScale = {GroundImagePeriod(styleIndex), GroundImagePeriod(styleIndex)};
    m.building = engine::MakeMaterial("Building", Color::White());
    m.building->texture = Material::ProceduralTexture::Windows;
    m.building->textureColor = s.night ? Color(1.0f, 0.82f, 0.48f) : Color(0.16f, 0.2f, 0.26f);
    m.building->textureScale = {3.0f, 3.4f};
    m.water = engine::MakeMaterial("Water", Color::Hex(0x2a7fb0));
    m.water->texture = Material::ProceduralTexture::ImageXZ;
    m.water->image = WaterImage();
    m.water->textureScale = {14, 14};
    m.water->imageScroll = {0.012f, 0.03f};  // the crests drift slowly towards the shore
    m.water->emission = Color(0.02f, 0.06f, 0.1f);
    m.lightPool =
        engine::MakeMaterial("LightPool", Color(1.0f, 0.8f, 0.45f, 0.35f), Material::Shader::Shadow);
    // Additive blending makes the pool brighten the road; the shadow shader is used here for light
    // instead of darkness.
    m.lightPool->blend = Material::BlendMode::Additive;
    m.sky = engine::MakeMaterial("Sky", Color::White(), Material::Shader::Sky);
    m.sky->skyTop = s.skyTop;
    m.sky->skyHorizon = s.skyHorizon;
    // With fog on, the lower part of the sky takes the fog colour, so distant ground fades into
    // the same tone instead of meeting a visible edge.
    m.sky->skyGround = s.fog ? s.fogColor : s.ground;
    m.sky->horizonSharpness = s.night ? 1.5f : 2.2f;
    // Concerns the sky material only. The direction that lights the scene is set separately in
    // ApplyStyleLighting, so changing one does not move the other.
    m.sky->sunDirectionHint = s.night ? Vec3(0.3f, -0.5f, -0.8f) : Vec3(0.35f, -0.45f, -0.8f);
    m.sky->image = SkyImage(styleIndex, s);
    return cache.emplace(&s, std::move(m)).first->second;
}

MaterialPtr SkyMaterialForWorld(int worldIndex) {
    return MaterialsFor(StyleForWorld(worldIndex)).sky;
}

void ApplyStyleLighting(const WorldStyle& s) {
    using engine::RenderSettings;
    RenderSettings::SetSkybox(MaterialsFor(s).sky);
    RenderSettings::SetAmbientMode(RenderSettings::AmbientMode::Flat);
    RenderSettings::SetAmbientLight(s.ambient);
    RenderSettings::SetSunColor(s.sunColor);
    RenderSettings::SetSunIntensity(s.night ? 0.35f : 1.0f);
    // The sun stands behind the player's right shoulder so that car backs and road read well.
    RenderSettings::SetSunDirection(s.night ? Vec3(-0.3f, -0.6f, 0.7f) : Vec3(-0.35f, -0.75f, 0.55f));
    RenderSettings::SetFogColor(s.fogColor);
    RenderSettings::SetFogMode(RenderSettings::FogMode::Linear);
    // Linear fog rises evenly between the two distances: nothing at 25, half at 122.5, full at
    // 220. The values are written even when the style has no fog, since SetFog below decides
    // whether they count.
    RenderSettings::SetFogStartDistance(25.0f);
    RenderSettings::SetFogEndDistance(220.0f);
    RenderSettings::SetFog(s.fog);
    // Comes after the setters so that the update works from the new sky and light values.
    RenderSettings::UpdateEnvironment();
    // At night the player's car would sink into the dark road: its paint is lifted and it glows faintly.
    Material& player = *PlayerBodyMaterial();
    player.color = s.night ? Color(2.1f, 2.1f, 2.1f) : Color::White();
    player.emission = s.night ? Color(0.05f, 0.05f, 0.07f) : Color::Black();
}

void ApplyWorldLighting(int worldIndex) {
    ApplyStyleLighting(StyleForWorld(worldIndex));
}

engine::GameObject* BuildCarVisual(engine::GameObject& parent, Color paint, uint32_t seed) {
    // Built on the first call and shared by all later cars, so the mesh must hold nothing that
    // belongs to one car. Paint and brightness go into the renderer's tint instead.
    static engine::MeshPtr body = [] {
        engine::MeshBuilder b;
        Color white = Color::White();
        // Lower body, cabin and glass; paint comes from the renderer's tint on the white parts.
        b.AddBox({0, 0.55f, 0}, {1.9f, 0.7f, 4.4f}, white);
        b.AddTaperedBox({0, 1.2f, -0.3f}, {1.7f, 0.6f, 2.3f}, {0.12f, 0.35f}, white);
        Color glass(0.12f, 0.16f, 0.22f);
        b.AddBox({0, 1.2f, 0.62f}, {1.5f, 0.42f, 0.5f}, glass);
        b.AddBox({0, 1.2f, -1.32f}, {1.5f, 0.4f, 0.3f}, glass);
        b.AddBox({0, 0.5f, -2.21f}, {1.7f, 0.25f, 0.04f}, Color(0.9f, 0.08f, 0.06f));  // tail lights
        b.AddBox({0, 0.55f, 2.21f}, {1.6f, 0.2f, 0.04f}, Color(1.0f, 0.95f, 0.8f));    // head lights
        Color tyre(0.08f, 0.08f, 0.09f);
        for (float x : {-0.85f, 0.85f})
            for (float z : {-1.4f, 1.4f}) b.AddBox({x, 0.36f, z}, {0.34f, 0.72f, 0.72f}, tyre);
        return b.Build("CarBody");
    }();
    engine::GameObject* go = engine::GameObject::Create("CarBody");
    go->transform()->SetParent(parent.transform(), false);
    // The vertex-lit material is made with the same values for each style, so taking it from world
    // 0 lets all these bodies share one material whatever world is shown.
    auto* r = go->AddComponent<engine::MeshRenderer>(body, MaterialsFor(StyleForWorld(0)).vertexLit);
    // Gives a brightness of 0.9, 1.0 or 1.1 depending on the seed, so cars of one paint do not
    // look identical. A channel of 0.8 becomes 0.72, 0.8 or 0.88.
    float v = 0.9f + 0.1f * static_cast<float>(seed % 3);
    r->SetTint(Color(paint.r * v, paint.g * v, paint.b * v, 1));
    // The shadow hangs from the parent, not from the returned body, so removing the body alone
    // leaves the shadow behind.
    engine::CreateBlobShadow(parent.transform(), {2.6f, 5.2f}, 0.03f, "veh_shadow");
    return go;
}

void ConfigureEffect(engine::ParticleSystem& ps, EffectLook look) {
    using PS = engine::ParticleSystem;
    auto& main = ps.main();
    auto& em = ps.emission();
    auto& shape = ps.shape();
    auto& size = ps.sizeOverLifetime();
    auto& col = ps.colorOverLifetime();
    auto& rend = ps.renderer();
    // Looks append their bursts, so leftovers from an earlier setup have to go first, or both
    // would fire.
    em.bursts.clear();
    switch (look) {
        case EffectLook::Explosion:
            main.duration = 1.0f;
            main.loop = false;
            main.startLifetime = {0.5f, 1.1f};
            main.startSpeed = {4, 11};
            main.startSize = {1.5f, 3.2f};
            main.startColor = Color(1.0f, 0.62f, 0.18f);
            main.startColorAlt = Color(1.0f, 0.85f, 0.35f);
            main.drag = 2.5f;
            main.simulationSpace = PS::ParticleSystemSimulationSpace::World;
            main.maxParticles = 120;
            em.rateOverTime = 0;
            em.bursts.push_back({0.0f, 60, 1, 0.1f});
            shape.shapeType = PS::ParticleSystemShapeType::Sphere;
            shape.radius = 0.8f;
            size.enabled = true;
            size.start = 0.6f;
            size.end = 1.6f;
            col.enabled = true;
            col.start = Color(1, 1, 1, 1);
            col.end = Color(0.4f, 0.15f, 0.1f, 0);
            rend.blend = engine::Material::BlendMode::Additive;
            break;
        case EffectLook::Smoke:
            main.duration = 2.0f;
            main.loop = false;
            main.startLifetime = {1.2f, 2.2f};
            main.startSpeed = {0.8f, 2.0f};
            main.startSize = {1.2f, 2.2f};
            main.startColor = Color(0.3f, 0.3f, 0.32f, 0.55f);
            main.gravityModifier = -0.08f;
            main.simulationSpace = PS::ParticleSystemSimulationSpace::World;
            main.maxParticles = 80;
            // Over the 2 seconds this adds 36 particles to the 10 of the burst, 46 in all, which
            // stays under the limit of 80.
            em.rateOverTime = 18;
            em.bursts.push_back({0.0f, 10, 1, 0.1f});
            shape.shapeType = PS::ParticleSystemShapeType::Sphere;
            shape.radius = 0.6f;
            size.enabled = true;
            size.start = 0.7f;
            size.end = 2.2f;
            col.enabled = true;
            col.end = Color(1, 1, 1, 0);
            rend.blend = engine::Material::BlendMode::Alpha;
            break;
        case EffectLook::Sparks:
            main.duration = 0.5f;
            main.loop = false;
            main.startLifetime = {0.25f, 0.6f};
            main.startSpeed = {6, 14};
            main.startSize = {0.12f, 0.25f};
            main.startColor = Color(1.0f, 0.85f, 0.4f);
            main.gravityModifier = 1.0f;
            main.simulationSpace = PS::ParticleSystemSimulationSpace::World;
            main.maxParticles = 60;
            em.rateOverTime = 0;
            em.bursts.push_back({0.0f, 40, 1, 0.1f});
            shape.shapeType = PS::ParticleSystemShapeType::Cone;
            shape.angle = 60;
            shape.radius = 0.2f;
            col.enabled = true;
            col.end = Color(1, 0.4f, 0.1f, 0);
            rend.blend = engine::Material::BlendMode::Additive;
            break;
        case EffectLook::NitroFlame:
            main.duration = 1.0f;
            main.loop = true;
            main.startLifetime = {0.12f, 0.22f};
            main.startSpeed = {6, 9};
            main.startSize = {0.35f, 0.55f};
            main.startColor = Color(0.35f, 0.6f, 1.0f);
            main.startColorAlt = Color(1.0f, 0.55f, 0.2f);
            // Local space keeps the flame attached to the moving car. At 160 a second and a life
            // of at most 0.22, about 35 particles are alive at once.
            main.simulationSpace = PS::ParticleSystemSimulationSpace::Local;
            main.maxParticles = 80;
            em.rateOverTime = 160;
            shape.shapeType = PS::ParticleSystemShapeType::Cone;
            shape.angle = 8;
            shape.radius = 0.08f;
            size.enabled = true;
            size.start = 1.0f;
            size.end = 0.2f;
            col.enabled = true;
            col.end = Color(1, 0.5f, 0.3f, 0);
            rend.blend = engine::Material::BlendMode::Additive;
            break;
        case EffectLook::PickupFlash:
            main.duration = 0.4f;
            main.loop = false;
            main.startLifetime = {0.3f, 0.45f};
            main.startSpeed = {2, 5};
            main.startSize = {0.5f, 1.0f};
            main.startColor = Color(1.0f, 0.95f, 0.5f);
            main.simulationSpace = PS::ParticleSystemSimulationSpace::World;
            main.maxParticles = 40;
            em.rateOverTime = 0;
            em.bursts.push_back({0.0f, 24, 1, 0.1f});
            shape.shapeType = PS::ParticleSystemShapeType::Sphere;
            shape.radius = 0.4f;
            size.enabled = true;
            size.start = 1.0f;
            size.end = 0.1f;
            col.enabled = true;
            col.end = Color(1, 1, 1, 0);
            rend.blend = engine::Material::BlendMode::Additive;
            break;
        case EffectLook::PoliceLightRed:
        case EffectLook::PoliceLightBlue: {
            bool red = look == EffectLook::PoliceLightRed;
            main.duration = 0.5f;
            main.loop = true;
            main.startLifetime = 0.14f;
            main.startSpeed = 0.0f;
            main.startSize = 1.4f;
            main.startColor = red ? Color(1.0f, 0.12f, 0.1f) : Color(0.15f, 0.35f, 1.0f);
            main.simulationSpace = PS::ParticleSystemSimulationSpace::Local;
            main.maxParticles = 8;
            em.rateOverTime = 0;
            // Two quick flashes per half second; red and blue take turns.
            em.bursts.push_back({red ? 0.0f : 0.25f, 1, 2, 0.08f});
            shape.shapeType = PS::ParticleSystemShapeType::Box;
            shape.boxSize = {0.05f, 0.05f, 0.05f};
            col.enabled = true;
            col.start = Color(1, 1, 1, 1);
            col.end = Color(1, 1, 1, 0.2f);
            rend.blend = engine::Material::BlendMode::Additive;
            rend.sortingOrder = 1;
            break;
        }
        case EffectLook::Trail:
            main.duration = 1.0f;
            main.loop = true;
            main.startLifetime = {0.25f, 0.4f};
            main.startSpeed = 0.0f;
            main.startSize = {0.18f, 0.26f};
            main.startColor = Color(0.9f, 0.95f, 1.0f, 0.5f);
            // Particles have no speed of their own and stay where they were dropped, so it is the
            // owner's movement that draws the trail.
            main.simulationSpace = PS::ParticleSystemSimulationSpace::World;
            main.maxParticles = 60;
            em.rateOverTime = 90;
            shape.shapeType = PS::ParticleSystemShapeType::Box;
            shape.boxSize = {0.1f, 0.1f, 0.1f};
            size.enabled = true;
            size.start = 1.0f;
            size.end = 0.3f;
            col.enabled = true;
            col.end = Color(1, 1, 1, 0);
            rend.blend = engine::Material::BlendMode::Additive;
            break;
        default:
            // Anything not handled above is passed on, so a new look needs a case in one of the
            // two switches.
            ConfigureRoadEffect(ps, look);
            break;
    }
    // Effects wait for their owner to play them.
    main.playOnAwake = false;
    // Runs after either switch, and also clears particles already emitted under the old settings.
    ps.Stop(false, PS::ParticleSystemStopBehavior::StopEmittingAndClear);
}

const char* EffectLookName(EffectLook look) {
    // The names are indexed by the enum's value, so their order must match the enum. If
    // kEffectLookCount grows without a new name here, the last entries are null pointers and would
    // be returned as such.
    static const char* names[kEffectLookCount] = {
        "Explosion",      "Smoke",           "Sparks",     "NitroFlame", "PickupFlash",
        "PoliceLightRed", "PoliceLightBlue", "Trail",      "Debris",     "RoadBlockHit",
        "TankCrack",      "MuzzleFlash",     "NitroBurst", "Collision",  "CoinFlash",
        "MagnetFlash",    "ShieldFlash",     "NitroFlash", "GallonFlash"};
    int i = static_cast<int>(look);
    // A value outside the table gets a general name instead of reading past the array.
    return i >= 0 && i < kEffectLookCount ? names[i] : "Effect";
}

// The returned system is configured but stopped, so the caller has to play it. Its position is
// relative to the parent.
engine::ParticleSystem* BuildEffect(engine::GameObject& parent, EffectLook look, Vec3 localPosition) {
    engine::GameObject* go = engine::GameObject::Create(EffectLookName(look));
    go->transform()->SetParent(parent.transform(), false);
    go->transform()->SetLocalPosition(localPosition);
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    ConfigureEffect(*ps, look);
    if (look == EffectLook::PoliceLightRed) {
        // The blue half rides along as a child, so one Play/Stop drives both.
        engine::GameObject* blue = engine::GameObject::Create("PoliceLightBlue");
        blue->transform()->SetParent(go->transform(), false);
        blue->transform()->SetLocalPosition({0.6f, 0, 0});
        // Moves the red half 0.3 to the left of the requested point. The blue child sits 0.6 to
        // the right of red, so it ends up 0.3 to the right of that point and the pair is centred
        // on it.
        go->transform()->SetLocalPosition(localPosition + Vec3(-0.3f, 0, 0));
        ConfigureEffect(*blue->AddComponent<engine::ParticleSystem>(), EffectLook::PoliceLightBlue);
    }
    return ps;
}

}  // namespace content::art
