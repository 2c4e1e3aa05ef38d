#pragma once
// World-space boxes of an object's renderer and collider, for the level grid.
#include "engine/math/Math.h"

namespace engine {
class GameObject;
}

namespace game {

// True with the box of the object's own renderer, when it has one.
bool RendererWorldBounds(const engine::GameObject& go, engine::Bounds& out);
// True with the box of the object's own collider, when it has one.
bool ColliderWorldBounds(const engine::GameObject& go, engine::Bounds& out);

// Enables or disables every renderer and collider of the object and of everything below it.
void SetRenderersAndCollidersEnabled(engine::GameObject& go, bool enabled);

}  // namespace game
