/*
 * Turns the distance the car covers in each physics step into a roll of the wheel, using the speed
 * of the rigid body of the PlayerDynamics found among its parents.
 */
#include "game/car/PlayerWheelsRotation.h"

#include <cmath>

#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "game/car/PlayerDynamics.h"
#include "game/core/MathG.h"

namespace game {

void PlayerWheelsRotation::Start() {
    playerRef = GetComponentInParent<PlayerDynamics>();
}

void PlayerWheelsRotation::FixedUpdate() {
    // A radius of zero would divide by zero below.
    if (!playerRef || wheelRadius <= 0) return;
    engine::Rigidbody* body = playerRef->PlayerRigidbody();
    if (!body) return;
    // A length has no sign, so the wheel turns the same way whichever way the car moves.
    const float speed = body->Velocity().Length();
    // Distance over radius is the angle in radians. A step of 0.02 s at speed 20 with radius 0.5
    // gives 0.8 radians, about 46 degrees.
    const float step = engine::Time::FixedDeltaTime() * speed / wheelRadius * Korvex::MathG::ToDegrees;
    angle = std::fmod(angle + step, 360.0f);
    transform()->SetLocalRotation(transform()->LocalRotation() *
                                  engine::Quat::AngleAxis(step, engine::Vec3::Right()));
}

}  // namespace game
