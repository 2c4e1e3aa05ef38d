/*
 * Collects what game code asks of a body between physics steps and leaves it for the next step to
 * apply. Values the step must pick up are marked in dirty_, while forces add up in separate
 * accumulators for per-second and instant effects; ApplyInputs consumes and clears both. A change
 * of the kinematic state is passed on to the world at once. Position and rotation go through the
 * transform, except that moving a kinematic body records a target. Enabling, disabling and
 * destroying tie the body to the current world, if there is one.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"

namespace engine {

// Other bits wait for ApplyInputs, but a kinematic change reaches the world right away, provided
// the body has an entry there.
void Rigidbody::MarkDirty(unsigned bits) {
    dirty_ |= bits;
    if ((bits & kDirtyKinematic) && entry_)
        if (PhysicsWorld* w = PhysicsWorld::Current()) w->BodyChanged(this);
}

void Rigidbody::SetMass(float mass) {
    // A body needs some mass; non-positive and NaN values become the smallest usable one.
    if (!(mass > 1e-7f)) {
        Log::Warningf("Rigidbody on '", gameObject() ? gameObject()->Name() : std::string("?"),
                      "': mass must be positive (got ", mass, "); using 1e-07");
        mass = 1e-7f;
    }
    mass_ = mass;
    MarkDirty(kDirtyMass);
}
void Rigidbody::SetDrag(float drag) {
    drag_ = drag < 0 ? 0 : drag;
}
void Rigidbody::SetAngularDrag(float drag) {
    angularDrag_ = drag < 0 ? 0 : drag;
}
void Rigidbody::SetUseGravity(bool use) {
    if (use == useGravity_) return;
    useGravity_ = use;
    MarkDirty(kDirtyGravity);
}
void Rigidbody::SetIsKinematic(bool kinematic) {
    if (kinematic == isKinematic_) return;
    isKinematic_ = kinematic;
    // A target recorded in the old state must not be carried out after a later switch back.
    hasMoveTarget_ = hasMoveRotation_ = false;
    MarkDirty(kDirtyKinematic | kDirtyMass);
}
void Rigidbody::SetConstraints(RigidbodyConstraints c) {
    // The velocity is kept as written: the step applies the constraints in force when it runs, so
    // a velocity written while frozen takes effect once the axes are released before that step.
    constraints_ = c;
    requestWake_ = true;
    MarkDirty(kDirtyConstraints | kDirtyVelocity | kDirtyAngularVelocity);
}

Vec3 Rigidbody::MaskLinear(Vec3 v) const {
    if (HasFlag(constraints_, RigidbodyConstraints::FreezePositionX)) v.x = 0;
    if (HasFlag(constraints_, RigidbodyConstraints::FreezePositionY)) v.y = 0;
    if (HasFlag(constraints_, RigidbodyConstraints::FreezePositionZ)) v.z = 0;
    return v;
}
Vec3 Rigidbody::MaskAngular(Vec3 w) const {
    if (HasFlag(constraints_, RigidbodyConstraints::FreezeRotationX)) w.x = 0;
    if (HasFlag(constraints_, RigidbodyConstraints::FreezeRotationY)) w.y = 0;
    if (HasFlag(constraints_, RigidbodyConstraints::FreezeRotationZ)) w.z = 0;
    return w;
}

// Stored unmasked; ApplyInputs masks the frozen axes. For a kinematic body the step clears the
// mark without using the value.
void Rigidbody::SetVelocity(Vec3 v) {
    velocity_ = v;
    requestWake_ = true;
    MarkDirty(kDirtyVelocity);
}
void Rigidbody::SetAngularVelocity(Vec3 w) {
    angularVelocity_ = w;
    requestWake_ = true;
    MarkDirty(kDirtyAngularVelocity);
}

Vec3 Rigidbody::Position() const {
    return transform()->Position();
}
Quat Rigidbody::Rotation() const {
    return transform()->Rotation();
}
void Rigidbody::SetPosition(Vec3 p) {
    transform()->SetPosition(p);
    hasMoveTarget_ = false;
    requestWake_ = true;
}
void Rigidbody::SetRotation(Quat q) {
    transform()->SetRotation(q);
    hasMoveRotation_ = false;
    requestWake_ = true;
}
// For a kinematic body the target is reached over the sub-steps of the next step, and the last
// call before it wins; other bodies are teleported.
void Rigidbody::MovePosition(Vec3 p) {
    if (!isKinematic_) {
        SetPosition(p);
        return;
    }
    movePosition_ = p;
    hasMoveTarget_ = true;
}
void Rigidbody::MoveRotation(Quat q) {
    if (!isKinematic_) {
        SetRotation(q);
        return;
    }
    moveRotation_ = q.Normalized();
    hasMoveRotation_ = true;
}

// Stored as change of velocity, so the mass at the time of the call counts. With an effective mass
// of 2, a Force of 10 gives 5 per second, 0.1 over a step of 0.02; an Impulse of 10 gives 5 at
// once.
void Rigidbody::AddForce(Vec3 f, ForceMode mode) {
    if (isKinematic_) return;
    switch (mode) {
        case ForceMode::Force:
            linearPerSecond_ += f / EffectiveMass();
            break;
        case ForceMode::Acceleration:
            linearPerSecond_ += f;
            break;
        case ForceMode::Impulse:
            linearInstant_ += f / EffectiveMass();
            break;
        case ForceMode::VelocityChange:
            linearInstant_ += f;
            break;
    }
    requestWake_ = true;
}
void Rigidbody::AddRelativeForce(Vec3 f, ForceMode mode) {
    AddForce(Rotation() * f, mode);
}

// Torque is kept as torque, since the step needs the current world inertia to turn it into spin;
// the two mass-independent modes skip that and add to the spin directly.
void Rigidbody::AddTorque(Vec3 t, ForceMode mode) {
    if (isKinematic_) return;
    switch (mode) {
        case ForceMode::Force:
            torquePerSecond_ += t;
            break;
        case ForceMode::Acceleration:
            angularPerSecond_ += t;
            break;
        case ForceMode::Impulse:
            torqueInstant_ += t;
            break;
        case ForceMode::VelocityChange:
            angularInstant_ += t;
            break;
    }
    requestWake_ = true;
}
void Rigidbody::AddRelativeTorque(Vec3 t, ForceMode mode) {
    AddTorque(Rotation() * t, mode);
}

void Rigidbody::AddForceAtPosition(Vec3 f, Vec3 position, ForceMode mode) {
    if (isKinematic_) return;
    AddForce(f, mode);
    // The turning part: a mass-independent mode pushes as hard as the mass needs, so its torque is
    // that of the equivalent force.
    Vec3 arm = position - WorldCenterOfMass();
    switch (mode) {
        case ForceMode::Force:
            torquePerSecond_ += Cross(arm, f);
            break;
        case ForceMode::Impulse:
            torqueInstant_ += Cross(arm, f);
            break;
        case ForceMode::Acceleration:
            torquePerSecond_ += Cross(arm, f * EffectiveMass());
            break;
        case ForceMode::VelocityChange:
            torqueInstant_ += Cross(arm, f * EffectiveMass());
            break;
    }
}

void Rigidbody::AddExplosionForce(float force, Vec3 center, float radius, float upwardsModifier,
                                  ForceMode mode) {
    if (isKinematic_) return;
    // The point of the body nearest to the explosion: on its colliders' bounds, or its centre.
    Vec3 point = WorldCenterOfMass();
    bool haveBounds = false;
    Bounds box;
    // One scratch list for every call, sized with the world: a wreck on a busy road must not allocate.
    static thread_local std::vector<Collider*> spare;  // a body outside any world
    PhysicsWorld* world = PhysicsWorld::Current();
    std::vector<Collider*>& colliders = world ? world->ColliderScratch() : spare;
    colliders.clear();
    gameObject()->GetComponentsInChildren(colliders);
    for (Collider* c : colliders) {
        if (!c->Enabled() || c->AttachedRigidbody() != this) continue;
        if (!haveBounds)
            box = c->Bounds();
        else
            box.Encapsulate(c->Bounds());
        haveBounds = true;
    }
    if (haveBounds) {
        Vec3 mn = box.Min(), mx = box.Max();
        // Each axis is clamped by itself, so a centre inside the bounds gives the centre itself
        // and distance 0, hence full force.
        point = {Clamp(center.x, mn.x, mx.x), Clamp(center.y, mn.y, mx.y), Clamp(center.z, mn.z, mx.z)};
    }
    float distance = (point - center).Length();
    if (radius > 0 && distance > radius) return;
    // Linear fade: distance 4 in a radius of 10 leaves 0.6. A radius of zero or less means neither
    // limit nor fade.
    float falloff = radius > 0 ? 1.0f - distance / radius : 1.0f;
    // The push seems to come from a point lower by the modifier, which tilts it upwards; distance
    // and fade still use the real centre.
    Vec3 apparent = center - Vec3{0, upwardsModifier, 0};
    Vec3 dir = point - apparent;
    // Two fallbacks for a direction too short to normalise: the centre of mass, then straight up.
    if (dir.SqrLength() < 1e-10f) dir = WorldCenterOfMass() - apparent;
    if (dir.SqrLength() < 1e-10f) dir = Vec3::Up();
    AddForceAtPosition(dir.Normalized() * (force * falloff), point, mode);
}

// Each of the two requests clears the other, so the later call of WakeUp and Sleep holds.
void Rigidbody::WakeUp() {
    requestWake_ = true;
    requestSleep_ = false;
}
void Rigidbody::Sleep() {
    requestSleep_ = true;
    requestWake_ = false;
}

void Rigidbody::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->AddBody(this);
}
void Rigidbody::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->RemoveBody(this);
}
void Rigidbody::OnDestroy() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->ForgetBody(this);
    // Cleared even without a current world, so that MarkDirty no longer reaches for one.
    entry_ = nullptr;
}

}  // namespace engine
