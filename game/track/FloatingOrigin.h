#pragma once
// Keeps the race near the world's origin. Floats lose precision with distance (270 km along, one step
// of a position is 3 cm), so once the player's car has gone `shiftAt` metres along z the whole scene
// is moved back by `shiftStep` (engine::WorldOrigin::Shift): the blocks, the car, the traffic, the
// camera, the bodies and the effects, and every component that keeps world positions follows the
// "OnWorldShift" broadcast. The level root's object holds the race's objects and stays at the origin;
// its children move instead. The amount moved in all is engine::WorldOrigin::OffsetZ(); the track
// positions and the run's distance never see it (they are measured along the road).
//
// The step is a whole multiple of what repeats along the road: the road pieces (5 m), the ground,
// sea and asphalt pictures laid over world x and z, and the lit windows (engine::kWorldPatternRepeat),
// so that nothing on screen changes at the shift. The car lands half a step from the origin: what the
// spawner, road works and police remember of the last few hundred metres stays at positive z, and
// the subtraction is exact for everything within a step of the car.
#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace game {

class FloatingOrigin : public engine::Behaviour {
    LS_DECLARE_MESSAGES(FloatingOrigin)
public:
    // Authored.
    float shiftStep = engine::kWorldPatternRepeat;       // metres moved back at a time (0: never)
    float shiftAt = 1.5f * engine::kWorldPatternRepeat;  // the car's z that starts a shift

    // Working state.
    engine::Ref<engine::GameObject> player;
    int shifts = 0;  // this run

    void OnStartGame();
    void OnGameover() { OnStartGame(); }
    void OnChangePlayerCar() { player = nullptr; }

    void Update() override;

    // Moves the scene back by `metres` along z now (Update does it when the car passes shiftAt).
    void ShiftBack(float metres);
};

}  // namespace game
