#include "content/art/SpeedLinesArt.h"

#include <cmath>

#include "content/art/Art.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Transform.h"
#include "game/car/SpeedLines.h"

namespace content::art {

using engine::Color;
using engine::Vec3;

namespace {

constexpr float kPeriod = 40;
constexpr int kStreaks = 30;

engine::MeshPtr StreakMesh() {
    static engine::MeshPtr mesh = [] {
        engine::MeshBuilder b;
        // Two copies of the pattern one period apart: while the mesh slides back by up to one period
        // the stretch from the camera to a period ahead stays filled.
        for (int copy = 0; copy < 2; ++copy) {
            for (int i = 0; i < kStreaks; ++i) {
                uint32_t h = HashMix(static_cast<uint32_t>(i) * 2654435761u + 77u);
                float angle = (static_cast<float>(i) + static_cast<float>(h & 255u) / 256.0f) /
                              static_cast<float>(kStreaks) * 6.2831853f;
                // below the middle of the picture the car drives: leave that wedge clear
                float fromDown = std::fabs(std::remainder(angle - 4.712389f, 6.2831853f));
                if (fromDown < 0.9f) continue;
                float radius = 2.8f + static_cast<float>((h >> 8) & 255u) / 255.0f * 2.0f;
                float z = 4 + static_cast<float>((h >> 16) & 255u) / 255.0f * kPeriod +
                          static_cast<float>(copy) * kPeriod;
                float length = 1.5f + static_cast<float>((h >> 24) & 15u) * 0.12f;
                Vec3 at{std::cos(angle) * radius, std::sin(angle) * radius, z};
                // a bright head and a fainter, longer tail behind it
                b.AddBox(at, {0.035f, 0.035f, length}, Color(0.85f, 0.92f, 1.0f, 1.0f));
                b.AddBox(at - Vec3(0, 0, length), {0.025f, 0.025f, length}, Color(0.6f, 0.75f, 1.0f, 0.45f));
            }
        }
        return b.Build("SpeedLines");
    }();
    return mesh;
}

engine::MaterialPtr StreakMaterial() {
    static engine::MaterialPtr m = [] {
        auto mat = engine::MakeMaterial("SpeedLines", Color::White(), engine::Material::Shader::Unlit);
        mat->blend = engine::Material::BlendMode::Additive;
        mat->fogged = false;
        return mat;
    }();
    return m;
}

}  // namespace

void BuildSpeedLines(engine::GameObject& camera) {
    engine::GameObject* go = engine::GameObject::Create("SpeedLines");
    go->transform()->SetParent(camera.transform(), false);
    go->AddComponent<engine::MeshRenderer>(StreakMesh(), StreakMaterial());
    go->SetActive(false);
    auto* lines = camera.AddComponent<game::SpeedLines>();
    lines->lines = go;
    lines->period = kPeriod;
}

}  // namespace content::art
