/*
 * Each frame cancels the car's height in the shadow's local position and copies only the car's
 * yaw, so that pitch and roll do not tilt the shadow.
 */
#include "game/car/PlayerShadow.h"

#include "engine/scene/Transform.h"
#include "game/core/messages/CarMessages.h"

namespace game {

LS_DEFINE_MESSAGES(PlayerShadow, engine::Behaviour) {
    t.On(msg::ActivateShadow, &PlayerShadow::ActivateShadow);
}

void PlayerShadow::Start() {
    baseOffset = transform()->LocalPosition();
}

void PlayerShadow::Update() {
    if (!playerRef) return;
    engine::Transform* car = playerRef->transform();
    // A car at height 2 over terrain at 0, with the offset -0.5, gives -(2 + 0.5) = -2.5.
    const float y = -((car->Position().y - terrainHeight) - shadowVerticalOffset);
    transform()->SetLocalPosition({baseOffset.x, y, baseOffset.z});
    const float yaw = car->Rotation().EulerAngles().y;
    transform()->SetRotation(engine::Quat::AngleAxis(yaw, engine::Vec3::Up()));
}

}  // namespace game
