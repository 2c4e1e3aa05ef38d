/*
 * Builds the garage's set out of code-made meshes and returns pointers to its root and its
 * turntable. The meshes and materials are function statics, made on the first call and shared by
 * later ones, while each call makes a new tree of objects. Colours are given to the mesh builders,
 * and both materials are white. The tree comes back switched off, so the caller has to activate
 * the root to show it.
 */
#include "content/GarageStage.h"

#include <cmath>

#include "content/art/SpinLook.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"

namespace content {

using engine::Color;
using engine::GameObject;

namespace {

GameObject* Part(GameObject* parent, const char* name, const engine::MeshPtr& mesh,
                 const engine::MaterialPtr& mat) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(parent->transform(), false);
    go->AddComponent<engine::MeshRenderer>(mesh, mat);
    return go;
}

}  // namespace

GarageStage BuildGarageStage() {
    static engine::MeshPtr floor = [] {
        engine::MeshBuilder b;
        // Added before the first SetTransform, so no strip's placement applies to it.
        b.AddCylinder({0, -0.05f, 0}, 26.0f, 0.05f, 48, Color(0.2f, 0.21f, 0.25f));
        // Light strips on the floor, fanning out from the turntable.
        for (int i = 0; i < 12; ++i) {
            const float a = static_cast<float>(i) * 0.5236f;
            // 0.5236 radians is 30 degrees, so twelve strips close the circle. Each is turned by
            // minus its own angle, in degrees, which points its long x side outwards: strip 3
            // stands at (0, 9) turned by -90.
            b.SetTransform(engine::Mat4::Translate({9.0f * std::cos(a), 0.005f, 9.0f * std::sin(a)}) *
                           engine::Mat4::Rotate(engine::Quat::Euler(0, -a * 57.29578f, 0)));
            b.AddBox({0, 0, 0}, {7.0f, 0.01f, 0.18f}, Color(0.3f, 0.32f, 0.38f));
        }
        return b.Build("GarageStageFloor");
    }();
    static engine::MeshPtr wall = [] {
        engine::MeshBuilder b;
        // A curved wall of panels behind the car, open towards the camera (which looks from the front
        // left, about 2.4 radians round from +x).
        for (int i = 0; i < 16; ++i) {
            const float a = 4.15f + static_cast<float>(i) * 0.19f;
            // The extra 90 degrees lays a panel's width along the circle instead of outwards.
            // Neighbours stand 0.19 * 18 = 3.42 apart along the arc, less than the width of 3.5,
            // so the wall has no gaps.
            b.SetTransform(engine::Mat4::Translate({18.0f * std::cos(a), 4.0f, 18.0f * std::sin(a)}) *
                           engine::Mat4::Rotate(engine::Quat::Euler(0, 90 - a * 57.29578f, 0)));
            b.AddBox({0, 0, 0}, {3.5f, 8.0f, 0.3f},
                     i % 2 == 0 ? Color(0.16f, 0.17f, 0.21f) : Color(0.19f, 0.2f, 0.25f));
        }
        return b.Build("GarageStageWall");
    }();
    static engine::MeshPtr disc = [] {
        engine::MeshBuilder b;
        b.AddCylinder({0, 0, 0}, 4.2f, 0.12f, 40, Color(0.24f, 0.25f, 0.28f));
        for (int i = 0; i < 8; ++i) {
            const float a = static_cast<float>(i) * 0.785f;
            b.SetTransform(engine::Mat4::Translate({3.7f * std::cos(a), 0.125f, 3.7f * std::sin(a)}) *
                           engine::Mat4::Rotate(engine::Quat::Euler(0, -a * 57.29578f, 0)));
            b.AddBox({0, 0, 0}, {0.6f, 0.01f, 0.12f}, Color(0.5f, 0.52f, 0.56f));
        }
        return b.Build("GarageStageTurntable");
    }();
    static engine::MeshPtr rim = [] {
        engine::MeshBuilder b;
        // Wider than the turntable by 0.12, so a ring of it shows around the edge; the unlit
        // material keeps it bright.
        b.AddCylinder({0, 0, 0}, 4.32f, 0.07f, 40, Color(0.35f, 0.75f, 1.0f));
        return b.Build("GarageStageRim");
    }();
    static engine::MaterialPtr lit = engine::MakeMaterial("GarageStage", Color::White());
    static engine::MaterialPtr glow =
        engine::MakeMaterial("GarageStageGlow", Color::White(), engine::Material::Shader::Unlit);

    GarageStage s;
    s.root = GameObject::Create("GarageStage");
    s.root->transform()->SetPosition({kGarageStageX, 0, 0});
    Part(s.root, "StageFloor", floor, lit);
    Part(s.root, "StageWall", wall, lit);
    // A child of the root and not of the turntable, so the rim does not turn.
    Part(s.root, "StageRim", rim, glow);
    s.turntable = Part(s.root, "Turntable", disc, lit);
    s.turntable->transform()->SetLocalRotation(engine::Quat::Euler(0, -28, 0));
    // One full turn takes 360 / 16 = 22.5 seconds, and whatever is put under the turntable turns
    // with it.
    s.turntable->AddComponent<art::SpinLook>()->degreesPerSecond = 16;
    s.root->SetActive(false);
    return s;
}

}  // namespace content
