/*
 * Keeps a list of the enabled renderers, which each one joins and leaves by its stored index, and
 * works out world bounds on demand with a cache.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/scene/GameObject.h"

namespace engine {

namespace {
std::vector<MeshRenderer*>& Registry() {
    static std::vector<MeshRenderer*> list;
    return list;
}
}  // namespace

const std::vector<MeshRenderer*>& MeshRenderer::AllRenderers() {
    return Registry();
}

void MeshRenderer::OnEnable() {
    registryIndex_ = Registry().size();
    Registry().push_back(this);
}

void MeshRenderer::OnDisable() {
    auto& reg = Registry();
    if (registryIndex_ < reg.size() && reg[registryIndex_] == this) {
        // The last entry fills the gap and takes over this index, so removal needs no search but
        // changes the list's order.
        reg[registryIndex_] = reg.back();
        reg[registryIndex_]->registryIndex_ = registryIndex_;
        reg.pop_back();
    }
    registryIndex_ = SIZE_MAX;
}

engine::Bounds MeshRenderer::WorldBounds() const {
    const Transform* t = transform();
    if (!mesh_) return engine::Bounds(t->Position(), Vec3::Zero());
    uint64_t v = t->Version();
    // Moving the object, setting another mesh or calling MarkChanged makes the cached box stale.
    if (v != boundsVersion_ || boundsMesh_ != mesh_.get() || boundsMeshVersion_ != mesh_->Version()) {
        bounds_ = mesh_->LocalBounds().Transformed(t->LocalToWorldMatrix());
        boundsVersion_ = v;
        boundsMesh_ = mesh_.get();
        boundsMeshVersion_ = mesh_->Version();
    }
    return bounds_;
}

}  // namespace engine
