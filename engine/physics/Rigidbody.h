#pragma once
// A rigid body simulated by the physics step. The body follows its object's Transform: a write to
// the transform by game code (a teleport) moves the body before the next step, and after each step
// the simulated pose is written back to the transform.
//
// Mass: any positive value; SetMass(infinity) gives a body that pushes everything it meets and is not
// slowed by ordinary bodies (simulated with a very large finite mass, so it still moves and still
// reports contacts). Mass() returns the value set.
// The centre of mass is the object's origin. Angular velocity is in radians per second.
#include <limits>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {

namespace detail {
struct BodyEntry;
}

// Freeze flags; positions and rotations are frozen about the world axes.
enum class RigidbodyConstraints : unsigned {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<unsigned>(a) & static_cast<unsigned>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
    return static_cast<RigidbodyConstraints>(~static_cast<unsigned>(a) & 126u);
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(flag)) == static_cast<unsigned>(flag);
}

// How AddForce reads its vector: Force (mass × distance / s², over the step), Acceleration
// (distance / s², over the step, mass ignored), Impulse (mass × distance / s, at once) and
// VelocityChange (distance / s, at once, mass ignored).
enum class ForceMode { Force = 0, Impulse = 1, VelocityChange = 2, Acceleration = 5 };

class Rigidbody final : public Component {
public:
    static constexpr float kInfiniteMass = std::numeric_limits<float>::infinity();

    float Mass() const { return mass_; }
    void SetMass(float mass);
    bool IsInfiniteMass() const { return mass_ >= kEffectiveInfiniteMass; }
    float Drag() const { return drag_; }
    void SetDrag(float drag);
    float AngularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    float MaxAngularVelocity() const { return maxAngularVelocity_; }
    void SetMaxAngularVelocity(float radiansPerSecond) { maxAngularVelocity_ = radiansPerSecond; }
    bool UseGravity() const { return useGravity_; }
    void SetUseGravity(bool use);
    bool IsKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool kinematic);
    RigidbodyConstraints Constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints c);

    // Velocity as of the last step (or as last written). Writes wake the body; the step ignores the
    // frozen axes (they read 0 after it).
    Vec3 Velocity() const { return velocity_; }
    void SetVelocity(Vec3 v);
    Vec3 AngularVelocity() const { return angularVelocity_; }
    void SetAngularVelocity(Vec3 w);

    // The body's pose is its object's world pose. Setting it teleports the body.
    Vec3 Position() const;
    void SetPosition(Vec3 p);
    Quat Rotation() const;
    void SetRotation(Quat q);
    Vec3 WorldCenterOfMass() const { return Position(); }
    // Kinematic bodies move to the target during the next step, pushing what is in the way; on a
    // dynamic body these teleport like SetPosition/SetRotation.
    void MovePosition(Vec3 p);
    void MoveRotation(Quat q);

    // Forces are gathered and applied at the next physics step.
    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vec3 force, Vec3 position, ForceMode mode = ForceMode::Force);
    // A push away from `explosionPosition`, applied at the point of the body's bounds closest to it:
    // full force at the centre, falling off linearly to nothing at `explosionRadius` (0: no fall-off).
    // `upwardsModifier` moves the apparent centre that far down, so the push lifts the body.
    void AddExplosionForce(float explosionForce, Vec3 explosionPosition, float explosionRadius,
                           float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);

    void WakeUp();
    void Sleep();
    bool IsSleeping() const { return sleeping_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The mass the simulation uses (very large for an infinite mass).
    float EffectiveMass() const { return mass_ >= kEffectiveInfiniteMass ? kEffectiveInfiniteMass : mass_; }
    static constexpr float kEffectiveInfiniteMass = 1e7f;

private:
    friend class PhysicsWorld;
    enum Dirty : unsigned {
        kDirtyMass = 1,
        kDirtyGravity = 2,
        kDirtyConstraints = 4,
        kDirtyKinematic = 8,
        kDirtyVelocity = 16,
        kDirtyAngularVelocity = 32,
    };
    void MarkDirty(unsigned bits);
    Vec3 MaskLinear(Vec3 v) const;
    Vec3 MaskAngular(Vec3 w) const;

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    float maxAngularVelocity_ = 7.0f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    Vec3 velocity_;
    Vec3 angularVelocity_;
    // Pending until the next step.
    Vec3 linearPerSecond_;   // acceleration from Force and Acceleration modes
    Vec3 linearInstant_;     // velocity change from Impulse and VelocityChange modes
    Vec3 torquePerSecond_;   // torque of Force mode (turned into spin by the inertia)
    Vec3 torqueInstant_;     // torque impulse
    Vec3 angularPerSecond_;  // angular acceleration (Acceleration mode)
    Vec3 angularInstant_;    // angular velocity change (VelocityChange mode)
    bool hasMoveTarget_ = false;
    bool hasMoveRotation_ = false;
    Vec3 movePosition_;
    Quat moveRotation_;
    bool requestSleep_ = false;
    bool requestWake_ = false;
    bool sleeping_ = false;
    unsigned dirty_ = 0;
    detail::BodyEntry* entry_ = nullptr;
};

}  // namespace engine
