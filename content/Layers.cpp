/*
 * Gives the game's own layer numbers their names in the engine's layer table, so that they can be
 * looked up by name.
 */
#include "content/Layers.h"

#include "engine/scene/GameObject.h"

namespace content {

void RegisterLayers() {
    engine::LayerMask::SetLayerName(kPlayerLayer, "Player");
    engine::LayerMask::SetLayerName(kBlocksLayer, "Blocks");
    engine::LayerMask::SetLayerName(kBonusLayer, "Bonus");
    engine::LayerMask::SetLayerName(kTrafficLayer, "Traffic");
    engine::LayerMask::SetLayerName(kPoliceLayer, "Police");
}

}  // namespace content
