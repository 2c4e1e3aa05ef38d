#pragma once
// The looks of what the road's pools hold besides cars: pickups, the road-works obstacles, the
// checkpoint gate and the pooled effects, from the art's models; one function per family. Looks carry
// no colliders or game components.
#include "engine/scene/GameObject.h"
#include "game/core/PoolTypes.h"

namespace engine {
class ParticleSystem;
}

namespace content {

// A pickup's shape about 1.2 m above the road (the visible part is the child "Pickup").
void BuildPickupLook(engine::GameObject& root, game::PoolObjectType kind);
// A road-works obstacle across one lane: 0 a cone, 1 a barrier, 2 a heavy barrier with lamps.
void BuildRoadWorksLook(engine::GameObject& root, int variant);
// The checkpoint gate across a road `roadWidth` wide: two posts, a lit banner and a line on the road.
void BuildGateLook(engine::GameObject& root, float roadWidth);
// The particle system of a pooled effect kind (stopped), or null for kinds that are not effects.
engine::ParticleSystem* BuildEffectLook(engine::GameObject& root, game::PoolObjectType kind);

}  // namespace content
