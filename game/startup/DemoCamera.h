#pragma once
// The attract camera: rides behind and above the object tagged "Player" along the road, so that a
// viewer can watch the endless road build itself. Without a player it holds its place.
#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace game {

class DemoCamera final : public engine::Behaviour {
public:
    // Camera position relative to the player (metres; z is behind when negative).
    engine::Vec3 sourceOffset{0, 7.5f, -13.0f};
    // Point looked at, relative to the player.
    engine::Vec3 targetOffset{0, 1.0f, 16.0f};
    // How much of the player's sideways position the camera takes (0: stays on the centre line).
    float lateralFollow = 0.35f;
    float smoothTime = 0.25f;

    void Start() override;
    void LateUpdate() override;
    engine::GameObject* Target() const { return target_.get(); }
    // Puts the camera at its place behind the player at once.
    void Snap();

private:
    bool FindTarget();
    engine::Vec3 Goal(const engine::Vec3& playerPos) const;

    engine::Ref<engine::GameObject> target_;
    float nextSearch_ = 0;
    float lateral_ = 0, lateralVel_ = 0;
};

}  // namespace game
