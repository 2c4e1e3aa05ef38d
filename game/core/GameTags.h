#pragma once
// The tags and physics layers every subsystem of the game agrees on. One place: a subsystem never
// spells a tag or a layer number of its own.
#include <string_view>

namespace game {

// Tags of scene objects.
namespace tags {
inline constexpr std::string_view Player = "Player";          // the player's car while it is the player's
inline constexpr std::string_view Traffic = "Traffic";        // every traffic car
inline constexpr std::string_view Police = "Police";          // police cars and road-block cars
inline constexpr std::string_view MainCamera = "MainCamera";  // the race camera
inline constexpr std::string_view Bonus = "Bonus";            // pickups (and a traffic car that became one)
inline constexpr std::string_view BonusSpecialTrigger =
    "BonusSpecialTrigger";                                        // collects pickups like the car
inline constexpr std::string_view TunnelLights = "TunnelLights";  // a car's headlight objects
inline constexpr std::string_view Untagged = "Untagged";
}  // namespace tags

// The game's physics layers (the engine names 0..5 itself: "Default" 0, "Ignore Raycast" 2, ...).
namespace layers {
inline constexpr int Player = 8;    // the player's car
inline constexpr int Blocks = 9;    // track blocks, road works, road blockers' static parts
inline constexpr int Bonus = 10;    // pickups: triggers that only the player's car touches
inline constexpr int Traffic = 11;  // traffic cars
inline constexpr int Police = 12;   // police cars and road-block cars
}  // namespace layers

// Names the layers above (engine::LayerMask::NameToLayer("Player") == 8 afterwards) and sets which of
// them collide:
//   Player  x Traffic, Police, Bonus (triggers)
//   Traffic x Traffic, Police
//   Police  x Police
//   Blocks  x Player, Traffic, Police (road works and blockers stop what runs into them)
//   Bonus   x Player only
// Idempotent.
void RegisterLayers();

}  // namespace game
