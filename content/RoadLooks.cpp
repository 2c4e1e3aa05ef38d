#include "content/RoadLooks.h"

#include "content/art/Look.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"

namespace content {
namespace {

using engine::Color;
using engine::Vec3;
using game::PoolObjectType;

engine::MaterialPtr Glow() {
    static engine::MaterialPtr m =
        engine::MakeMaterial("RoadGlow", Color::White(), engine::Material::Shader::Unlit);
    return m;
}
engine::MaterialPtr Lit() {
    static engine::MaterialPtr m = engine::MakeMaterial("RoadLit", Color::White());
    return m;
}

engine::GameObject* Box(engine::GameObject& parent, const char* name, Vec3 pos, Vec3 size, Color tint,
                        bool glow) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform()->SetParent(parent.transform(), false);
    go->transform()->SetLocalPosition(pos);
    go->transform()->SetLocalScale(size);
    auto* r = go->AddComponent<engine::MeshRenderer>(engine::meshes::UnitBox(), glow ? Glow() : Lit());
    r->SetTint(tint);
    return go;
}

Color PickupColour(PoolObjectType kind) {
    switch (kind) {
        case PoolObjectType::BonusCoin:
            return Color::Hex(0xffd23a);
        case PoolObjectType::BonusCoinSpecial:
            return Color::Hex(0xff5ad2);
        case PoolObjectType::BonusMagnet:
            return Color::Hex(0xe8383a);
        case PoolObjectType::BonusShield:
            return Color::Hex(0x3ab8ff);
        case PoolObjectType::BonusNitro:
            return Color::Hex(0x6a5cff);
        case PoolObjectType::BonusGallon:
            return Color::Hex(0x3ae06a);
        default:
            return Color::White();
    }
}

}  // namespace

void BuildPickupLook(engine::GameObject& root, PoolObjectType kind) {
    const Color c = PickupColour(kind);
    const bool coin = kind == PoolObjectType::BonusCoin || kind == PoolObjectType::BonusCoinSpecial;
    // Coins are thin upright discs; power-ups chunkier blocks with a bright core.
    engine::GameObject* shape =
        Box(root, "Pickup", {0, 1.2f, 0}, coin ? Vec3(1.0f, 1.0f, 0.2f) : Vec3(1.2f, 1.2f, 1.2f), c, true);
    if (!coin) Box(*shape, "Core", {0, 0, 0}, {0.55f, 1.15f, 0.55f}, Color::White(), true);
    // A soft glow on the road below.
    Box(root, "Glow", {0, 0.02f, 0}, {1.6f, 0.02f, 1.6f}, Color(c.r, c.g, c.b, 0.5f), true);
}

void BuildRoadWorksLook(engine::GameObject& root) {
    const Color orange = Color::Hex(0xff7a1a), white = Color::Hex(0xf2f2f2);
    Box(root, "Plank", {0, 0.8f, 0}, {3.2f, 0.45f, 0.25f}, orange, false);
    for (int i = 0; i < 3; ++i)
        Box(root, "Stripe", {-1.0f + static_cast<float>(i), 0.8f, -0.14f}, {0.35f, 0.46f, 0.02f}, white,
            false);
    Box(root, "LegL", {-1.3f, 0.4f, 0}, {0.2f, 0.8f, 0.6f}, white, false);
    Box(root, "LegR", {1.3f, 0.4f, 0}, {0.2f, 0.8f, 0.6f}, white, false);
    Box(root, "Lamp", {0, 1.15f, 0}, {0.25f, 0.25f, 0.25f}, Color::Hex(0xffc000), true);
}

void BuildGateLook(engine::GameObject& root, float roadWidth) {
    const float half = roadWidth * 0.5f + 0.8f;
    const Color post = Color::Hex(0x30343c), banner = Color::Hex(0x2ad0ff);
    Box(root, "PostL", {-half, 3.5f, 0}, {0.6f, 7.0f, 0.6f}, post, false);
    Box(root, "PostR", {half, 3.5f, 0}, {0.6f, 7.0f, 0.6f}, post, false);
    Box(root, "Banner", {0, 6.6f, 0}, {2 * half, 1.0f, 0.3f}, banner, true);
    Box(root, "Line", {0, 0.02f, 0}, {roadWidth, 0.02f, 0.8f}, Color::White(), true);
}

engine::ParticleSystem* BuildEffectLook(engine::GameObject& root, PoolObjectType kind) {
    using art::EffectLook;
    EffectLook look;
    switch (kind) {
        case PoolObjectType::CarExplosion:
        case PoolObjectType::Explosion:
        case PoolObjectType::TankCrack:
            look = EffectLook::Explosion;
            break;
        case PoolObjectType::Smoke:
            look = EffectLook::Smoke;
            break;
        case PoolObjectType::Sparks:
        case PoolObjectType::FrontCollision:
        case PoolObjectType::SideCollision:
        case PoolObjectType::RoadBlockHitFx:
            look = EffectLook::Sparks;
            break;
        case PoolObjectType::PickupNitro:
        case PoolObjectType::PickupCoins:
        case PoolObjectType::PickupMagnet:
        case PoolObjectType::PickupShield:
        case PoolObjectType::pickupGallon:
            look = EffectLook::PickupFlash;
            break;
        default:
            return nullptr;
    }
    engine::ParticleSystem* ps = art::BuildEffect(root, look);
    // Pooled effects play once when placed, never by themselves.
    ps->main().loop = false;
    ps->main().playOnAwake = false;
    return ps;
}

}  // namespace content
