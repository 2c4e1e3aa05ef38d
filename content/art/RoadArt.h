#pragma once
// The looks of the objects placed on the road that are not cars: road-works obstacles, coins and
// power-ups, the checkpoint gate, and the particle looks of the pooled effects. Like the vehicles they
// carry no colliders or game components, share their meshes and materials between copies, and stand
// on the ground at their root's origin (x right, z along the road).
#include "content/art/Look.h"
#include "content/art/VehicleArt.h"
#include "game/core/GameSettings.h"
#include "game/core/PoolTypes.h"

namespace content::art {

// Road-works obstacles, from the lightest (a cone) to the heaviest (a concrete barrier with lamps).
enum class RoadWorksKind { Cone, Barrier, HeavyBarrier };
inline constexpr int kRoadWorksKindCount = 3;
// Builds one obstacle under `root`. Returns its size.
ModelSize BuildRoadWorksModel(engine::GameObject* root, RoadWorksKind kind);
ModelSize RoadWorksSize(RoadWorksKind kind);

// Pickups: BonusCoin, BonusCoinSpecial, BonusMagnet, BonusShield, BonusNitro and BonusGallon, each a
// glowing shape (coin, gem, horseshoe magnet, shield badge, nitro bottle, fuel can) floating about
// 1.2 m above the road, slowly turning, with a soft glow on the road below it. The visible shape is
// the child "Pickup". Any other kind builds nothing and logs a warning. Returns the size.
ModelSize BuildPickupModel(engine::GameObject* root, game::PoolObjectType kind);
ModelSize PickupSize(game::PoolObjectType kind);
// Repaints every pickup already built (pooled ones too) from palette `from` to palette `to`; pickups
// built later take the palette in use.
void RepaintPickups(game::Palette from, game::Palette to);

// The checkpoint gate across a road of `roadWidth` metres: two posts just outside the road, a lit
// banner across the top and a chequered line on the road. Returns its size (the whole arch; a trigger
// of roadWidth x height x 2 centred at (0, height / 2, 0) covers the crossing).
ModelSize BuildCheckpointGate(engine::GameObject* root, float roadWidth);

// The particle look of a pooled effect kind (PickupNitro .. SideCollision, RoadBlockHitFx,
// pickupGallon, TankCrack). False for kinds that are not effects.
bool EffectLookForPoolType(game::PoolObjectType kind, EffectLook& out);
// A pooled effect: a particle system of the kind's look on `root` itself (stopped, for the effect
// component to play). Null for kinds that are not effects.
engine::ParticleSystem* BuildPoolEffect(engine::GameObject* root, game::PoolObjectType kind);

}  // namespace content::art
