/*
 * Ties a collider's life cycle to the current physics world: enabling adds it, disabling removes
 * it, destroying makes the world forget it. Without a current world these steps do nothing.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace engine {

void Collider::SetIsTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    NotifyShapeChanged();
}

// The world's own record decides when there is one; otherwise the object hierarchy is searched.
Rigidbody* Collider::AttachedRigidbody() const {
    if (PhysicsWorld* w = PhysicsWorld::Current()) return w->AttachedBody(this);
    return GetComponentInParent<Rigidbody>();
}

Vec3 Collider::ClosestPointOnBounds(Vec3 p) const {
    engine::Bounds b = Bounds();
    Vec3 mn = b.Min(), mx = b.Max();
    return {Clamp(p.x, mn.x, mx.x), Clamp(p.y, mn.y, mx.y), Clamp(p.z, mn.z, mx.z)};
}

// Without an entry there is nothing to update, so setters may run before the collider is enabled.
void Collider::NotifyShapeChanged() {
    if (entry_)
        if (PhysicsWorld* w = PhysicsWorld::Current()) w->ColliderChanged(this);
}

void Collider::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->AddCollider(this);
}
void Collider::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->RemoveCollider(this);
}
void Collider::OnDestroy() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->ForgetCollider(this);
    // Cleared even without a world, so a later shape change is ignored.
    entry_ = nullptr;
}

}  // namespace engine
