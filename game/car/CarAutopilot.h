#pragma once
// A small driver for the attract drive: starts the car as a race would, then changes lanes now and
// then, and moves out of the lane when traffic is close ahead. It steers through the driving model's
// one-lane requests, so the car moves exactly as a player's would.
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace game {

class PlayerDynamics;

class CarAutopilot : public engine::Behaviour {
public:
    // Authored.
    float minLaneTime = 2.0f, maxLaneTime = 5.0f;  // seconds between lane changes of its own
    float lookAhead = 45.0f;                       // traffic closer than this ahead is avoided
    // Gives the car the race's start messages (at the road's origin: the attract road starts there).
    bool startCar = true;

    // Working state.
    engine::Ref<PlayerDynamics> kinematics;
    float nextChange = -1;
    int laneChanges = 0;

    void Start() override;
    void Update() override;

private:
    bool Blocked(int lane) const;
    void ChangeTo(int dir);
};

}  // namespace game
