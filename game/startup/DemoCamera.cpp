/*
 * Follows the tagged player from LateUpdate, easing sideways only. FindTarget supplies the target
 * and snaps to it when found, so the camera does not glide in from its old place.
 */
#include "game/startup/DemoCamera.h"

#include "engine/time/Time.h"

namespace game {

bool DemoCamera::FindTarget() {
    if (target_) return true;
    // While there is no player, the scene is searched at most every half second, in unscaled time.
    if (static_cast<float>(engine::Time::UnscaledTime()) < nextSearch_) return false;
    nextSearch_ = static_cast<float>(engine::Time::UnscaledTime()) + 0.5f;
    target_ = engine::GameObject::FindWithTag("Player");
    if (target_) Snap();
    return static_cast<bool>(target_);
}

engine::Vec3 DemoCamera::Goal(const engine::Vec3& p) const {
    return {lateral_ + sourceOffset.x, p.y + sourceOffset.y, p.z + sourceOffset.z};
}

void DemoCamera::Snap() {
    if (!target_) return;
    engine::Vec3 p = target_->transform()->Position();
    // With the player at x = 4 and a follow of 0.35 this gives 1.4; clearing the velocity lets the
    // next SmoothDamp start from rest.
    lateral_ = p.x * lateralFollow;
    lateralVel_ = 0;
    transform()->SetPosition(Goal(p));
    transform()->LookAt(engine::Vec3(lateral_ + targetOffset.x, p.y + targetOffset.y, p.z + targetOffset.z));
}

void DemoCamera::Start() {
    FindTarget();
}

void DemoCamera::LateUpdate() {
    if (!FindTarget()) return;
    float dt = engine::Time::DeltaTime();
    engine::Vec3 p = target_->transform()->Position();
    // Along the road the camera is locked to the car (a lag at 75 m/s would lose it); sideways and
    // up it eases.
    lateral_ = engine::SmoothDamp(lateral_, p.x * lateralFollow, lateralVel_, smoothTime, dt);
    transform()->SetPosition(Goal(p));
    transform()->LookAt(engine::Vec3(lateral_ + targetOffset.x, p.y + targetOffset.y, p.z + targetOffset.z));
}

}  // namespace game
