#pragma once
// Draws a mesh with a material at its object's transform. Renderers that share a mesh and a material
// are drawn in one instanced call; the tint lets them differ in colour without breaking the batch.
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

namespace engine {

class MeshRenderer final : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(MeshPtr mesh, MaterialPtr material)
        : mesh_(std::move(mesh)), material_(std::move(material)) {}

    const MeshPtr& GetMesh() const { return mesh_; }
    void SetMesh(MeshPtr mesh) {
        mesh_ = std::move(mesh);
        boundsVersion_ = 0;
    }
    const MaterialPtr& GetMaterial() const { return material_; }
    void SetMaterial(MaterialPtr material) { material_ = std::move(material); }
    // Per-renderer colour multiplied with the material colour.
    Color Tint() const { return tint_; }
    void SetTint(Color c) { tint_ = c; }

    // World-space box around the mesh (an empty box at the object's position without a mesh).
    engine::Bounds WorldBounds() const;
    engine::Bounds Bounds() const { return WorldBounds(); }

    // Enabled renderers on active objects.
    static const std::vector<MeshRenderer*>& AllRenderers();

    void OnEnable() override;
    void OnDisable() override;

private:
    MeshPtr mesh_;
    MaterialPtr material_;
    Color tint_ = Color::White();
    mutable engine::Bounds bounds_;
    mutable uint64_t boundsVersion_ = 0;
    mutable uint32_t boundsMeshVersion_ = 0;
    mutable const Mesh* boundsMesh_ = nullptr;
    size_t registryIndex_ = SIZE_MAX;
};

}  // namespace engine
