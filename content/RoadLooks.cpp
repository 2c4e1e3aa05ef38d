/*
 * Forwards each family of road looks to its art builder, keeping art types out of the header.
 */
#include "content/RoadLooks.h"

#include "content/art/RoadArt.h"

namespace content {

using game::PoolObjectType;

void BuildPickupLook(engine::GameObject& root, PoolObjectType kind) {
    art::BuildPickupModel(&root, kind);
}

// The remainder wraps a variant equal to kRoadWorksKindCount to kind 0; negative variants stay
// negative, so pass zero or more.
void BuildRoadWorksLook(engine::GameObject& root, int variant) {
    art::BuildRoadWorksModel(&root, static_cast<art::RoadWorksKind>(variant % art::kRoadWorksKindCount));
}

void BuildGateLook(engine::GameObject& root, float roadWidth) {
    art::BuildCheckpointGate(&root, roadWidth);
}

engine::ParticleSystem* BuildEffectLook(engine::GameObject& root, PoolObjectType kind) {
    return art::BuildPoolEffect(&root, kind);
}

}  // namespace content
