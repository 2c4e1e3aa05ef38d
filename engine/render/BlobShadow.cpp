/*
 * Builds shadow quads as scene objects that share one material, made on first use, so a change to
 * that material shows on every shadow.
 */
#include "engine/render/BlobShadow.h"

#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"

namespace engine {

const MaterialPtr& BlobShadowMaterial() {
    static MaterialPtr m = [] {
        auto mat = MakeMaterial("BlobShadow", Color(0.02f, 0.02f, 0.03f, 0.65f), Material::Shader::Shadow);
        mat->blend = Material::BlendMode::Alpha;
        return mat;
    }();
    return m;
}

GameObject* CreateBlobShadow(Transform* parent, Vec2 size, float height, const char* name) {
    GameObject* go = GameObject::Create(name);
    if (parent) go->transform()->SetParent(parent, false);
    go->transform()->SetLocalPosition({0, height, 0});
    // The quad lies flat in xz, so size.y becomes the z scale: {2, 4} gives (2, 1, 4).
    go->transform()->SetLocalScale({size.x, 1, size.y});
    go->AddComponent<MeshRenderer>(meshes::UnitQuadXZ(), BlobShadowMaterial());
    return go;
}

}  // namespace engine
