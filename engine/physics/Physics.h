#pragma once
// The physics scene as game code sees it: gravity, the layer collision matrix and ray casts.
// Layers are the object layers of engine::LayerMask (0..31); masks are bit sets of layers.
#include <limits>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

class Engine;
class Collider;
class Rigidbody;
class Transform;
class PhysicsWorld;

enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point;
    Vec3 normal;  // surface normal at the hit, facing the ray's origin side
    float distance = 0;
    Rigidbody* rigidbody = nullptr;
    Transform* transform = nullptr;  // the collider's transform
};

class Physics {
public:
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr int AllLayers = ~0;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    static Vec3 Gravity() { return gravity_; }
    static void SetGravity(Vec3 g) { gravity_ = g; }
    // Whether ray casts hit triggers when a query says UseGlobal (true by default).
    static bool QueriesHitTriggers() { return queriesHitTriggers_; }
    static void SetQueriesHitTriggers(bool hit) { queriesHitTriggers_ = hit; }

    // The nearest collider along the ray within maxDistance whose layer is in layerMask. Rays that
    // start inside a collider do not hit it. Returns false (and leaves `hit` cleared) on no hit.
    static bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask, RaycastHit& hit,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every collider along the ray, nearest first.
    static std::vector<RaycastHit> RaycastAll(
        Vec3 origin, Vec3 direction, float maxDistance = kInfinity, int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // The collision matrix: colliders on layers a and b neither collide nor trigger each other.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    // Bit set of the layers that layer `layer` collides with.
    static int GetLayerCollisionMask(int layer);

    // Applies pending transform writes to the physics scene now (queries do this themselves).
    static void SyncTransforms();

    // Back to defaults (gravity, matrix, trigger queries). Called when an engine shuts down.
    static void ResetSettings();

private:
    static inline Vec3 gravity_{0.0f, -9.81f, 0.0f};
    static inline bool queriesHitTriggers_ = true;
    static unsigned collisionMatrix_[32];
};

// Adds the physics step to the engine (once; later calls return the same subsystem). Components that
// were enabled before it was installed are picked up.
PhysicsWorld* InstallPhysics(Engine& engine);

}  // namespace engine
