#pragma once
// The garage's showcase camera: it turns slowly round the car on display, and the player can spin it
// by dragging; the field of view closes in a little while the pointer is held.
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace game {

class Cameraa : public engine::Behaviour {
public:
    // Authored.
    engine::Ref<engine::Transform> vehicleRoot;
    float cameraRotateSpeed = 5;

    // Working state.
    float x = 0;  // degrees turned per frame
    int DoorsMode = 0, LightsMode = 0;
    float targetFov = 60;

    void CarDoors() { DoorsMode = DoorsMode == 0 ? 1 : 0; }
    void CarLights() { LightsMode = LightsMode == 0 ? 1 : 0; }

    void Update() override;
};

}  // namespace game
