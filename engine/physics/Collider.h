#pragma once
// Base of the colliders. A collider without a Rigidbody on its object or an ancestor is static.
// Several colliders under one body (on its object or its children) make one compound body.
// A trigger collider reports OnTriggerEnter/OnTriggerExit instead of pushing; a trigger event needs a
// Rigidbody (kinematic or not) on at least one side, a collision a non-kinematic body on one side.
//
// Contacts end when a collider is disabled, its object deactivated or destroyed: the exit callbacks
// (OnTriggerExit, and OnCollisionExit with no contact points) are delivered at once to the components
// on the other side, and to the components of this side that are still active.
#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class Rigidbody;
namespace detail {
struct ColliderEntry;
}

class Collider : public Component {
public:
    bool IsTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    // The body this collider belongs to (on its object or an ancestor), or none when static.
    Rigidbody* AttachedRigidbody() const;
    // World-space box around the collider, from its own geometry (needs no renderer or physics).
    virtual engine::Bounds Bounds() const = 0;
    // The point of the collider's world bounds closest to `p`.
    Vec3 ClosestPointOnBounds(Vec3 p) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Local box of the shape in its object's space (centre and full size).
    virtual Vec3 ShapeCenter() const = 0;
    virtual Vec3 ShapeSize() const = 0;

protected:
    void NotifyShapeChanged();

private:
    friend class PhysicsWorld;
    bool isTrigger_ = false;
    detail::ColliderEntry* entry_ = nullptr;
};

}  // namespace engine
