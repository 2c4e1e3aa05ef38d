#pragma once
// What the road reads of the player's car: the object tagged "Player", its body, where it is, how fast
// it goes, its lane and whether it has stopped. One place, so that the spawner, the pickups and road
// works agree on it.
#include "engine/math/Math.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Rigidbody;
}

namespace game {

struct PlayerView {
    // The car tagged "Player", or null.
    static engine::GameObject* Find();
    static engine::Rigidbody* Body(engine::GameObject* player);
    // World position of the car's body (of its object when it has none).
    static engine::Vec3 Position(engine::GameObject* player);
    // Speed along the road, world units per second.
    static float ForwardSpeed(engine::GameObject* player);
    // The lane the car is in (nearest lane centre), 0 when there is no car.
    static int CurrentLane(engine::GameObject* player);
    // Distance driven in this run (world units along the road).
    static float Distance(engine::GameObject* player);
    static bool NitroActive(engine::GameObject* player);
    // The car has been stopped (its run is ending) or wrecked.
    static bool IsDeadOrStopping(engine::GameObject* player);
};

}  // namespace game
