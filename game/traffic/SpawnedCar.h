#pragma once
// What the spawner and the pools ask of a car they place on the road: a traffic car (OpponentDynamics)
// derives from this. The spawner keeps every enabled car in its registry `__opponents` (the node lives
// in the car: adding and removing allocate nothing) and drives the car's physics step from its own.
#include "engine/scene/Component.h"
#include "game/core/ListG.h"

namespace game {

class SpawnedCar : public engine::Behaviour, public ListNodeG<SpawnedCar> {
public:
    // The lane the car drives in (0 is the leftmost lane). Setting it clamps to the world's lanes.
    virtual int CurrentLane() const = 0;
    virtual void SetCurrentLane(int lane) = 0;
    // How far ahead of the player the car has been at least / is now (world units along the road).
    // A car that fell behind and then drove off ahead (250 or more) is taken away by the spawner.
    virtual float MinDistanceFromFromPlayer() const = 0;
    virtual float CurrentDistanceFromFromPlayer() const = 0;
    // One physics step of the car; called only by the spawner.
    virtual void MyFixedUpdate() = 0;
};

}  // namespace game
