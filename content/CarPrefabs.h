#pragma once
// The player car templates Car_1 .. Car_9: body, collider, the car's components with their authored
// values, and the visible model.
#include "content/art/VehicleArt.h"
#include "engine/math/Math.h"
#include "engine/scene/GameObject.h"
#include "game/car/PlayerDynamics.h"

namespace content {

inline constexpr int kPlayerCarCount = 9;

// "Car_1" .. "Car_9" for garage positions 0 .. 8.
const char* PlayerCarPrefabName(int carIndex);

// The visible model of car `carIndex` (0-based garage position) under `root`, with the named nodes
// the car's components look for ("PlayerCar", "RearBackwashL", "RearBackwashR", "Smoke_pos", the
// headlights tagged "TunnelLights").
art::VehicleParts BuildPlayerCarVisual(engine::GameObject& root, int carIndex);

// Puts everything a player car needs on `root`; `carIndex` is the garage position (0 .. 8).
void AssemblePlayerCar(engine::GameObject& root, int carIndex);

// The stat levels car `carIndex` (0-based garage position) receives when it is bought: the maxima
// authored on its driving model.
game::PlayerGameData PlayerCarMaxLevels(int carIndex);

// Registers Car_1 .. Car_9 and their garage previews Car_1_Preview .. Car_9_Preview (the model alone,
// lamps off, for the garage's turntable).
void RegisterCarPrefabs();

}  // namespace content
