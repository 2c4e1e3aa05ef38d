/*
 * Turns an object a little each physics step; in swing mode the limits are tested after the turn,
 * so the direction reverses only once an angle has been passed.
 */
#include "game/traffic/RotationAround.h"

#include <cmath>

#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace game {

void RotationAround::RotationStep(float dt) {
    engine::Transform* t = transform();
    engine::Vec3 pos = t->LocalPosition() + t->LocalRotation() * Pivot;
    engine::Quat rot = t->LocalRotation();
    const float step = speed * static_cast<float>(rotationDir) * dt;
    if (RotateX) rot = rot * engine::Quat::AngleAxis(step, engine::Vec3::Right());
    if (RotateY) rot = rot * engine::Quat::AngleAxis(step, engine::Vec3::Up());
    if (RotateZ) rot = rot * engine::Quat::AngleAxis(step, engine::Vec3::Forward());
    t->SetLocalRotation(rot);
    // Stepping back by the newly rotated pivot keeps the pivot point fixed in the parent's frame;
    // without it the object would spin about its own origin.
    t->SetLocalPosition(pos - rot * Pivot);
}

float RotationAround::SwingAngle() const {
    const engine::Vec3 e = transform()->LocalEulerAngles();
    float a = RotateX ? e.x : RotateY ? e.y : RotateZ ? e.z : 0.0f;
    a = std::fmod(a, 360.0f);
    // fmod keeps the sign, so -10 becomes 350 here.
    if (a < 0) a += 360.0f;
    return a;
}

void RotationAround::FixedUpdate() {
    const float dt = engine::Time::FixedDeltaTime();
    if (type == RotationType::Loop) {
        RotationStep(dt);
        return;
    }
    if (ABAngles.empty()) return;
    RotationStep(dt);
    const float a = SwingAngle();
    const float low = ABAngles[0];
    const float high = ABAngles.size() > 1 ? ABAngles[1] : 360.0f - ABAngles[0];
    // A single limit of 30 gives low 30 and high 330, so 31 or 329 reverses the swing.
    if ((a < 180 && a > low) || (a > 180 && a < high)) rotationDir = -rotationDir;
}

}  // namespace game
