#pragma once
// The attract drive: a car (the object tagged "Player" with the track follower) that drives the
// current world's endless road at a steady speed, and starts the road when it first runs.
#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Prefab.h"

namespace game {

class DemoDriver : public engine::Behaviour {
public:
    float speed = 75;  // m/s
    // Starts a fresh road on the world's generator ("OnGameover", then "OnStartGame").
    bool startRoad = true;
    // The world made from this template when no world with a track generator exists yet.
    engine::PrefabPtr worldTemplate;
    // Moves the car itself at `speed`; off when the car's own driving model drives it.
    bool moveCar = true;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

private:
    engine::Vec3 Direction() const;
};

}  // namespace game
