#pragma once
// Spins a wheel about its own x axis with the speed of the car it belongs to.
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace game {

class PlayerDynamics;

class PlayerWheelsRotation : public engine::Behaviour {
public:
    // Authored.
    float wheelRadius = 1;

    // Working state: the driving model among the wheel's parents.
    engine::Ref<PlayerDynamics> playerRef;
    // Degrees turned so far (wrapped to 0..360).
    float angle = 0;

    void Start() override;
    void FixedUpdate() override;
};

}  // namespace game
