#include "game/track/LevelBounds.h"

#include "engine/scene/GameObject.h"

namespace game {

// Renderers and colliders come with the render and physics layers of the engine.
bool RendererWorldBounds(const engine::GameObject& go, engine::Bounds& out) {
    (void)go;
    (void)out;
    return false;
}

bool ColliderWorldBounds(const engine::GameObject& go, engine::Bounds& out) {
    (void)go;
    (void)out;
    return false;
}

void SetRenderersAndCollidersEnabled(engine::GameObject& go, bool enabled) {
    (void)go;
    (void)enabled;
}

}  // namespace game
