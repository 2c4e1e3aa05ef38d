#pragma once
// The attract drive: a car (the object tagged "Player" with the track follower) that drives the
// current world's endless road at a steady speed, and starts the road when it first runs.
#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace content {

class DemoDriver : public engine::Behaviour {
public:
    float speed = 75;  // m/s
    // Starts a fresh road on the world's generator ("OnGameover", then "OnStartGame").
    bool startRoad = true;
    // Moves the car itself at `speed`; off when the car's own driving model drives it.
    bool moveCar = true;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

private:
    engine::Vec3 Direction() const;
};

// Builds the demo drive in the current scene: the first player car driven by a small autopilot (the
// world object is made when the drive starts if none exists). Returns the car.
engine::GameObject* BuildDemoDrive();

}  // namespace content
