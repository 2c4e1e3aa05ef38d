#include "game/core/GameTags.h"

#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"

namespace game {

void RegisterLayers() {
    using engine::LayerMask;
    using engine::Physics;
    LayerMask::SetLayerName(layers::Player, "Player");
    LayerMask::SetLayerName(layers::Blocks, "Blocks");
    LayerMask::SetLayerName(layers::Bonus, "Bonus");
    LayerMask::SetLayerName(layers::Traffic, "Traffic");
    LayerMask::SetLayerName(layers::Police, "Police");

    // Pickups are touched by the player's car and by nothing else.
    for (int other : {0, layers::Blocks, layers::Bonus, layers::Traffic, layers::Police})
        Physics::IgnoreLayerCollision(layers::Bonus, other, true);
    Physics::IgnoreLayerCollision(layers::Bonus, layers::Player, false);
    // Scenery of the blocks never touches scenery.
    Physics::IgnoreLayerCollision(layers::Blocks, layers::Blocks, true);
}

}  // namespace game
