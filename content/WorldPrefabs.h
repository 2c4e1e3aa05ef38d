#pragma once
// The world template and what belongs to every world.
namespace content {

inline constexpr const char* kGameWorldPrefabName = "GameWorld";

// Registers the "GameWorld" prefab: the object every world is a copy of.
void RegisterWorldPrefabs();

}  // namespace content
