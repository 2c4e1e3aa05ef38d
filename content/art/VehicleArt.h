#pragma once
// The looks of everything that drives on the road: the nine player cars, the eleven traffic models,
// the police car and the road-block car. Models are low-poly meshes built once per model and shared by
// every copy (so equal cars batch into one draw); they carry no colliders, bodies or game components:
// the prefabs add those around them.
//
// Frame of every model: origin on the ground under the middle of the car, nose along +z, x to the
// right. A box collider of `size` centred at (0, size.height / 2, size.centerZ) covers the model.
#include <array>
#include <cstdint>

#include "engine/math/Math.h"
#include "engine/render/Material.h"

namespace engine {
class GameObject;
}

namespace content::art {

inline constexpr int kPlayerCarCount = 9;
inline constexpr int kTrafficModelCount = 11;
// Garage position of the tank (car id 5).
inline constexpr int kTankCarIndex = 5;

// Bounding size of a model, metres: width along x, height along y, length along z.
struct ModelSize {
    float width = 0, height = 0, length = 0;
    float centerZ = 0;  // z of the middle of the bounds (near 0; the tank's barrel moves it forward)
    engine::Vec3 AsVec3() const { return {width, height, length}; }
};

// What a model builder made under the root it was given (pointers into the new children).
struct VehicleParts {
    ModelSize size;
    engine::GameObject* body = nullptr;  // "PlayerCar" on player cars, "Body" elsewhere
    // "Wheel_FL", "Wheel_FR", "Wheel_RL", "Wheel_RR": direct children of the root, each centred on its
    // hub so that a turn about its own x axis spins it in place.
    std::array<engine::GameObject*, 4> wheels{};
    float wheelRadius = 0.35f;
    // "Headlights": direct child tagged "TunnelLights" (bright lamps and the light on the road ahead);
    // built active.
    engine::GameObject* headlights = nullptr;
    engine::GameObject* shadow = nullptr;  // "Shadow": the blob shadow quad

    // Player cars only.
    engine::GameObject* smokePos = nullptr;       // "Smoke_pos": front of the car, facing forward
    engine::GameObject* rearBackwashL = nullptr;  // "RearBackwashL": rear left corner
    engine::GameObject* rearBackwashR = nullptr;  // "RearBackwashR": rear right corner
    std::array<engine::Vec3, 2> exhausts{};       // local points of the exhausts (nitro flames)

    // The tank only.
    engine::GameObject* turret = nullptr;       // "Turret"
    engine::GameObject* muzzle = nullptr;       // "Muzzle": tip of the barrel, forward = firing line
    engine::GameObject* muzzleFlash = nullptr;  // "MuzzleFlash" under "Muzzle": built inactive
    engine::GameObject* muzzleBlast = nullptr;  // "MuzzleBlast" under "Muzzle": its particles, stopped

    // Traffic, police and road-block cars: "arrow_left" and "arrow_right" indicator lamps (built
    // inactive).
    engine::GameObject* arrowLeft = nullptr;
    engine::GameObject* arrowRight = nullptr;

    // Police and road-block cars: "LightBar_Red" and "LightBar_Blue" roof lenses, and "PoliceLights",
    // the object whose particle system flashes (stopped when built). While that system plays (or
    // PoliceLightBar::forceOn is set) the two lenses take turns.
    engine::GameObject* lightRed = nullptr;
    engine::GameObject* lightBlue = nullptr;
    engine::GameObject* policeLights = nullptr;
};

// Body classes the nine cars are drawn from.
enum class CarClass { Hatchback, Coupe, Saloon, Pickup, Tank, Muscle, RallySuv, GrandTourer, Supercar };

// The garage names of the nine cars (index = car id - 1).
const char* PlayerCarName(int carIndex);
CarClass PlayerCarClass(int carIndex);
// Main paint of a car (what its garage thumbnail shows).
engine::Color PlayerCarPaint(int carIndex);
// Size of a player car's model without building it (carIndex 1..9; others: car 1's).
ModelSize PlayerCarSize(int carIndex);

// The visible player car `carIndex` (1..9; out of range: car 1, with a warning) under `root`: body,
// glass, wheels, lamps, headlights, shadow and the named nodes above. Car 5 is the armoured tank with a
// turret ("Turret"), its barrel and "Muzzle".
VehicleParts BuildPlayerCarModel(engine::GameObject* root, int carIndex);
// The material of the player car's bodywork (white: the colours are the mesh's). The world's lighting
// sets how bright it is, so that the car stays easy to see at night.
const engine::MaterialPtr& PlayerBodyMaterial();

// Traffic model `opponentId` (0..10, as OpponentDynamics' Traffic1..Traffic11; -1, the generic id, and
// anything else: model 0, unknown ids with a warning; 11, the police id, gives the police car):
//   0 saloon, 1 hatchback, 2 taxi, 3 estate, 4 delivery van, 5 box lorry, 6 city bus, 7 pickup,
//   8 city car, 9 desert pickup (roll bar, dusty), 10 desert fuel tanker.
// `paintSeed` picks the paint among the model's colours (copies of one model batch still: the paint
// is the renderer's tint).
VehicleParts BuildTrafficModel(engine::GameObject* root, int opponentId, uint32_t paintSeed = 0);
ModelSize TrafficModelSize(int opponentId);
// Name of a traffic model ("Saloon", "Desert Tanker", ...).
const char* TrafficModelName(int opponentId);

// The chasing police car: white and black saloon with a roof light bar.
VehicleParts BuildPoliceModel(engine::GameObject* root);
ModelSize PoliceModelSize();
// The road-block police car: a dark interceptor SUV with a push bar and the same light bar.
VehicleParts BuildRoadBlockCarModel(engine::GameObject* root);
ModelSize RoadBlockCarSize();

// Effects that ride on the player's car, built stopped or inactive for the car's effect component.
struct PlayerCarEffects {
    std::array<engine::GameObject*, 2> rearNitro{};    // "NitroFlame" systems at the exhausts, facing -z
    std::array<engine::GameObject*, 2> draftEffect{};  // "Trail" systems at the rear wheels
    engine::GameObject* nitroExp = nullptr;            // "NitroBurst": one blast when a nitro starts
    engine::GameObject* shield = nullptr;              // "Shield": a glowing bubble (inactive)
    engine::GameObject* brokenShield = nullptr;        // "BrokenShield": the bubble in shards (inactive)
    engine::GameObject* magnetFx = nullptr;            // "MagnetFx": a turning ring (inactive)
};
PlayerCarEffects BuildPlayerCarEffects(engine::GameObject* root, const VehicleParts& parts);

// Triangles drawn for everything under `root` (every mesh renderer's mesh, whatever is active).
int CountTriangles(engine::GameObject* root);

}  // namespace content::art
