// The effects that ride on the player's car: nitro flames at the exhausts, trails behind the rear
// wheels, the nitro blast, the shield bubble (whole and broken) and the magnet ring.
#include <cmath>

#include "content/art/Look.h"
#include "content/art/SpinLook.h"
#include "content/art/VehicleArt.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"

namespace content::art {

using engine::Color;
using engine::GameObject;
using engine::Vec3;

namespace {

// Additive blending only adds light to what lies behind, which suits glowing, see-through shapes.
// Each call makes a new material, so the callers keep the result in a static.
engine::MaterialPtr GlowMaterial(const char* name, Color c) {
    auto m = engine::MakeMaterial(name, c, engine::Material::Shader::Unlit);
    m->blend = engine::Material::BlendMode::Additive;
    return m;
}

GameObject* MeshChild(GameObject* parent, const char* name, const engine::MeshPtr& mesh,
                      const engine::MaterialPtr& mat, Vec3 pos) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(parent->transform(), false);
    go->transform()->SetLocalPosition(pos);
    go->AddComponent<engine::MeshRenderer>(mesh, mat);
    return go;
}

// A unit bubble (radius 1): the shield, scaled to the car.
engine::MeshPtr BubbleMesh() {
    // Built at the first call and then shared by every car that asks for it.
    static engine::MeshPtr m = [] {
        engine::MeshBuilder b;
        // A size of 2 means a radius of 1, so the scale set on the object is directly the bubble's
        // radius along each axis.
        b.AddBlob({0, 0, 0}, {2, 2, 2}, Color::White());
        return b.Build("ShieldBubble");
    }();
    return m;
}

// The bubble in pieces: shards standing round the car at the bubble's radius.
engine::MeshPtr ShardsMesh() {
    static engine::MeshPtr m = [] {
        engine::MeshBuilder b;
        for (int i = 0; i < 10; ++i) {
            // 0.628 radians is about 36 degrees, so ten shards go once round.
            float a = static_cast<float>(i) * 0.628f + 0.2f;
            // The height cycles through -0.3, 0.05 and 0.4 to break up the row.
            float y = (i % 3) * 0.35f - 0.3f;
            // The remainders give each shard a tilt that looks random but is the same in every
            // run: shard 1 tilts 37 - 30 = 7 degrees, shard 2 tilts 14 - 30 = -16. The factor
            // 57.29578 turns radians into degrees.
            b.SetTransform(engine::Mat4::Translate({std::cos(a), y, std::sin(a)}) *
                           engine::Mat4::Rotate(engine::Quat::Euler(static_cast<float>(i * 37 % 60) - 30.0f,
                                                                    -a * 57.29578f + 90.0f,
                                                                    static_cast<float>(i * 23 % 40))));
            b.AddTriangle({-0.22f, -0.2f, 0}, {0.25f, -0.15f, 0}, {0.02f, 0.3f, 0}, {0, 0, 1},
                          Color::White());
            // The same triangle with the opposite normal, for the shard's other side.
            b.AddTriangle({-0.22f, -0.2f, 0}, {0.25f, -0.15f, 0}, {0.02f, 0.3f, 0}, {0, 0, -1},
                          Color::White());
        }
        return b.Build("ShieldShards");
    }();
    return m;
}

// A flat ring of 24 short bars round the origin (radius 1), four of them brighter so the turn shows.
engine::MeshPtr RingMesh() {
    static engine::MeshPtr m = [] {
        engine::MeshBuilder b;
        for (int i = 0; i < 24; ++i) {
            float a = static_cast<float>(i) * 0.2618f;
            // Steps of 15 degrees close the circle. The turn by -a keeps each bar's long side
            // along the ring; bars of 0.2 at a spacing of about 0.26 leave small gaps.
            b.SetTransform(engine::Mat4::Translate({std::cos(a), 0, std::sin(a)}) *
                           engine::Mat4::Rotate(engine::Quat::Euler(0, -a * 57.29578f, 0)));
            Color c = i % 6 == 0 ? Color::White() : Color(0.7f, 0.7f, 0.7f);
            b.AddBox({0, 0, 0}, {0.035f, 0.02f, 0.2f}, c);
        }
        return b.Build("MagnetRing");
    }();
    return m;
}

}  // namespace

// Makes all effects as children of `root`, so they move with the car. A null root gives back the
// untouched default struct.
PlayerCarEffects BuildPlayerCarEffects(GameObject* root, const VehicleParts& parts) {
    PlayerCarEffects fx;
    if (!root) return fx;
    for (size_t i = 0; i < 2; ++i) {
        engine::ParticleSystem* flame = BuildEffect(*root, EffectLook::NitroFlame, parts.exhausts[i]);
        // Half a turn about y points the flame's +z to the rear, the same side on which the nitro
        // blast sits at negative z.
        flame->transform()->SetLocalRotation(engine::Quat::Euler(0, 180, 0));
        fx.rearNitro[i] = flame->gameObject();
        GameObject* corner = i == 0 ? parts.rearBackwashL : parts.rearBackwashR;
        // Without a backwash object the trail starts at the exhaust. The local position is used as
        // if it were relative to `root`, so it fits only if that object hangs directly under the
        // root or under parents that do not shift it.
        Vec3 at = corner ? corner->transform()->LocalPosition() : parts.exhausts[i];
        engine::ParticleSystem* trail = BuildEffect(*root, EffectLook::Trail, at + Vec3(0, 0.2f, 0));
        fx.draftEffect[i] = trail->gameObject();
    }
    fx.nitroExp =
        BuildEffect(*root, EffectLook::NitroBurst, {0, 0.6f, -parts.size.length * 0.5f})->gameObject();

    const ModelSize& s = parts.size;
    // Statics, so all cars share these three materials; changing one at run time changes it on
    // every car.
    static engine::MaterialPtr shieldMat = GlowMaterial("Shield", Color(0.3f, 0.7f, 1.0f, 0.2f));
    static engine::MaterialPtr brokenMat = GlowMaterial("BrokenShield", Color(1.0f, 0.45f, 0.3f, 0.5f));
    static engine::MaterialPtr magnetMat = GlowMaterial("MagnetFx", Color(1.0f, 0.25f, 0.35f, 0.8f));
    Vec3 centre{0, s.height * 0.5f, s.centerZ};
    // Radii, not full sizes, and each more than half the car: a car 2 wide, 1.5 high and 4.4 long
    // gets 1.5, 1.2 and about 2.73, so the bubble clears it on all sides.
    Vec3 radii{s.width * 0.75f, s.height * 0.8f, s.length * 0.62f};
    fx.shield = MeshChild(root, "Shield", BubbleMesh(), shieldMat, centre);
    fx.shield->transform()->SetLocalScale(radii);
    fx.brokenShield = MeshChild(root, "BrokenShield", ShardsMesh(), brokenMat, centre);
    fx.brokenShield->transform()->SetLocalScale(radii);
    fx.magnetFx = MeshChild(root, "MagnetFx", RingMesh(), magnetMat, {0, 0.15f, s.centerZ});
    // The ring clears the car's longer side by 0.8: a length of 4.4 gives a radius of 3. Its y
    // scale stays 1 so the bars keep their thickness.
    float r = 0.5f * std::max(s.width, s.length) + 0.8f;
    fx.magnetFx->transform()->SetLocalScale({r, 1, r});
    fx.magnetFx->AddComponent<SpinLook>()->degreesPerSecond = 120;
    // These three start hidden, to be shown by activating the objects. They must already hang
    // under `root` when it is warmed up below.
    fx.shield->SetActive(false);
    fx.brokenShield->SetActive(false);
    fx.magnetFx->SetActive(false);
    // The shield and magnet looks first show in the middle of a race: ready them with the car.
    if (engine::RenderSystem* renderer = engine::RenderSystem::Current()) renderer->WarmUp(*root);
    return fx;
}

}  // namespace content::art
