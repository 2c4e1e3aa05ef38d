/*
 * Each frame eases the turn angle x towards a target, then rotates both the camera's position and
 * its direction about vehicleRoot by it, so the car keeps its place in view.
 */
#include "game/car/Cameraa.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace game {

void Cameraa::Update() {
    const float dt = engine::Time::DeltaTime();
    engine::Camera* cam = engine::Camera::main();
    const engine::PointerState& p = engine::Input::PrimaryPointer();
    if (p.held) {
        // Movement is capped at 2, so at speed 5 a hard drag aims for 10 degrees a frame, while
        // the idle turn aims for 0.1.
        x = engine::Lerp(x, std::clamp(p.delta.x, -2.0f, 2.0f) * cameraRotateSpeed, dt * 5);
        if (cam) cam->SetFieldOfView(std::clamp(cam->FieldOfView(), 50.0f, 60.0f));
        targetFov = 50;
    } else {
        x = engine::Lerp(x, cameraRotateSpeed * 0.02f, dt * 10);
        targetFov = 60;
    }
    if (cam) cam->SetFieldOfView(engine::Lerp(cam->FieldOfView(), targetFov, dt));
    if (!vehicleRoot) return;
    // Orbit the car about the world's up axis.
    engine::Transform* t = transform();
    const engine::Vec3 centre = vehicleRoot->Position();
    const engine::Quat turn = engine::Quat::AngleAxis(x, engine::Vec3::Up());
    t->SetPosition(centre + turn * (t->Position() - centre));
    t->SetRotation(turn * t->Rotation());
}

}  // namespace game
