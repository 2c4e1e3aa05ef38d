#pragma once
// The player car templates Car_1 .. Car_9: body, collider, the car's components with their authored
// values, and the visible model.
#include "content/art/VehicleArt.h"
#include "engine/math/Math.h"
#include "engine/scene/GameObject.h"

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

void RegisterCarPrefabs();

}  // namespace content
