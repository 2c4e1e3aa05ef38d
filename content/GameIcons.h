#pragma once
// The icons of the boosters and the pickups, drawn by code in their own colours (show them on an
// image tinted white): nitro, shield, magnet, double coins, double experience, the coin, the special
// coin and the fuel can. Made once each and kept in the sprite registry.
#include <memory>

#include "engine/ui/Sprite.h"
#include "game/core/PoolTypes.h"
#include "game/track/RaceHub.h"

namespace content {

std::shared_ptr<engine::ui::Sprite> BoosterIcon(game::BoosterType type);
// BonusCoin, BonusCoinSpecial, BonusMagnet, BonusShield, BonusNitro and BonusGallon have an icon; any
// other kind gets the coin's.
std::shared_ptr<engine::ui::Sprite> PickupIcon(game::PoolObjectType kind);

}  // namespace content
