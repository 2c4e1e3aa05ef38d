#pragma once
// The looks of what the road's pools hold besides cars: pickups, the road-works barrier, the checkpoint
// gate and the pooled effects. Plain glowing shapes; each family is built by one function, so that a
// finer model replaces it in one place. Looks carry no colliders or game components.
#include "engine/scene/GameObject.h"
#include "game/traffic/PoolTypes.h"

namespace engine {
class ParticleSystem;
}

namespace content {

// A pickup's shape about 1.2 m above the road (the visible part is the child "Pickup").
void BuildPickupLook(engine::GameObject& root, game::PoolObjectType kind);
// A striped road-works barrier across one lane.
void BuildRoadWorksLook(engine::GameObject& root);
// The checkpoint gate across a road `roadWidth` wide: two posts, a lit banner and a line on the road.
void BuildGateLook(engine::GameObject& root, float roadWidth);
// The particle system of a pooled effect kind (stopped), or null for kinds that are not effects.
engine::ParticleSystem* BuildEffectLook(engine::GameObject& root, game::PoolObjectType kind);

}  // namespace content
