#pragma once
// The particle looks of the road's effects beyond the basic ones in Look.cpp (wreck debris, road-works
// chips, the tank's shell and muzzle, the nitro blast, hit sprays and the coloured pickup flashes).
#include "content/art/Look.h"

namespace content::art {

// Configures `ps` for one of the looks from Debris on. Called by ConfigureEffect.
void ConfigureRoadEffect(engine::ParticleSystem& ps, EffectLook look);

}  // namespace content::art
