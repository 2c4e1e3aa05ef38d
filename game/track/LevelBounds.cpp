#include "game/track/LevelBounds.h"

#include <vector>

#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"

namespace game {

bool RendererWorldBounds(const engine::GameObject& go, engine::Bounds& out) {
    auto* r = go.GetComponent<engine::MeshRenderer>();
    if (!r) return false;
    out = r->WorldBounds();
    return true;
}

bool ColliderWorldBounds(const engine::GameObject& go, engine::Bounds& out) {
    auto* c = go.GetComponent<engine::Collider>();
    if (!c) return false;
    out = c->Bounds();
    return true;
}

void SetRenderersAndCollidersEnabled(engine::GameObject& go, bool enabled) {
    // Inactive children too: their renderers must already be right when they are shown again.
    // The lists are kept between calls: laying a block allocates nothing here once they have grown.
    static std::vector<engine::MeshRenderer*> renderers;
    static std::vector<engine::Collider*> colliders;
    renderers.clear();
    colliders.clear();
    go.GetComponentsInChildren(renderers, true);
    go.GetComponentsInChildren(colliders, true);
    for (engine::MeshRenderer* r : renderers) r->SetEnabled(enabled);
    for (engine::Collider* c : colliders) c->SetEnabled(enabled);
}

}  // namespace game
