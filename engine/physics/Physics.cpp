/*
 * Keeps the process-wide physics settings in static members and forwards ray casts and transform
 * syncs to the current PhysicsWorld, if there is one. The settings work without a world, and a ray
 * cast then reports no hit. InstallPhysics creates the world, hands it the components that are
 * already live, and registers the settings reset and the report section. A change to the layer
 * matrix has to reach the world, because its existing pairs were filtered with the old values.
 */
#include "engine/physics/Physics.h"

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/RunReport.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

// Bit b of row a is set when layers a and b interact. The matrix stays symmetric, so one row is
// enough to answer for a pair.
unsigned Physics::collisionMatrix_[32] = {
    0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu,
    0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu,
    0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu,
    0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu};

namespace {
bool ValidLayer(int l) {
    return l >= 0 && l < 32;
}
}  // namespace

// Both rows are written to keep the matrix symmetric. Ignoring layers 3 and 5 clears bit 5 (0x20)
// in row 3 and bit 3 (0x08) in row 5; with a equal to b the same bit is written twice.
void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (!ValidLayer(a) || !ValidLayer(b)) {
        Log::Errorf("Physics::IgnoreLayerCollision: layer numbers must be between 0 and 31 (got ", a, " and ",
                    b, ")");
        return;
    }
    unsigned before = collisionMatrix_[a];
    if (ignore) {
        collisionMatrix_[a] &= ~(1u << b);
        collisionMatrix_[b] &= ~(1u << a);
    } else {
        collisionMatrix_[a] |= 1u << b;
        collisionMatrix_[b] |= 1u << a;
    }
    // By symmetry row b changed exactly when row a did, so one comparison is enough. A call that
    // changes nothing skips the costly rebuild of the pairs.
    if (before != collisionMatrix_[a])
        if (PhysicsWorld* w = PhysicsWorld::Current()) w->LayerMatrixChanged();
}

// An invalid layer counts as not ignored here, while GetLayerCollisionMask answers 0 for it.
bool Physics::GetIgnoreLayerCollision(int a, int b) {
    if (!ValidLayer(a) || !ValidLayer(b)) return false;
    return (collisionMatrix_[a] & (1u << b)) == 0;
}

int Physics::GetLayerCollisionMask(int layer) {
    if (!ValidLayer(layer)) return 0;
    return static_cast<int>(collisionMatrix_[layer]);
}

void Physics::ResetSettings() {
    gravity_ = {0.0f, -9.81f, 0.0f};
    queriesHitTriggers_ = true;
    for (unsigned& row : collisionMatrix_) row = 0xffffffffu;
}

void Physics::SyncTransforms() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->SyncTransforms();
}

namespace {
bool HitTriggers(QueryTriggerInteraction q) {
    return q == QueryTriggerInteraction::UseGlobal ? Physics::QueriesHitTriggers()
                                                   : q == QueryTriggerInteraction::Collide;
}
}  // namespace

bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask, RaycastHit& hit,
                      QueryTriggerInteraction triggers) {
    // Cleared first, so a result left from an earlier cast can't survive a miss or the absence of
    // a world.
    hit = RaycastHit{};
    PhysicsWorld* w = PhysicsWorld::Current();
    if (!w) return false;
    return w->Raycast(origin, direction, maxDistance, layerMask, HitTriggers(triggers), &hit, nullptr);
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    return Raycast(origin, direction, maxDistance, layerMask, hit, triggers);
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Raycast(origin, direction, maxDistance, layerMask, hit, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
    // A list with a null closest pointer makes the world collect hits instead of keeping the
    // nearest one.
    std::vector<RaycastHit> hits;
    if (PhysicsWorld* w = PhysicsWorld::Current())
        w->Raycast(origin, direction, maxDistance, layerMask, HitTriggers(triggers), nullptr, &hits);
    return hits;
}

PhysicsWorld* InstallPhysics(Engine& engine) {
    if (PhysicsWorld* existing = engine.GetSubsystem<PhysicsWorld>()) return existing;
    PhysicsWorld* world = engine.AddSubsystem(std::make_unique<PhysicsWorld>());
    // Bodies first, so that colliders enabled earlier attach to them.
    for (const auto& go : engine.Objects()) {
        if (go->IsDestroyed() || !go->ActiveInHierarchy()) continue;
        for (const auto& c : go->Components())
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get()))
                if (!rb->IsDestroyed() && rb->Awoken() && rb->Enabled()) world->AddBody(rb);
    }
    for (const auto& go : engine.Objects()) {
        if (go->IsDestroyed() || !go->ActiveInHierarchy()) continue;
        for (const auto& c : go->Components())
            if (auto* col = dynamic_cast<Collider*>(c.get()))
                if (!col->IsDestroyed() && col->Awoken() && col->Enabled()) world->AddCollider(col);
    }
    // The flag lives as long as the process, so installing into a second engine doesn't add the
    // hook again.
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        Engine::AddResetHook([] { Physics::ResetSettings(); });
    }
    // The callback captures nothing and reads LastStats, so it still works after the world is
    // destroyed.
    RunReport::AddSection("physics", [] {
        PhysicsStats s = PhysicsWorld::LastStats();
        nlohmann::json j;
        j["bodies"] = s.bodies;
        j["colliders"] = s.colliders;
        j["steps"] = s.steps;
        j["sub_steps"] = s.subSteps;
        j["max_sub_steps"] = s.maxSubSteps;
        j["collision_enter"] = s.collisionEnter;
        j["collision_stay"] = s.collisionStay;
        j["collision_exit"] = s.collisionExit;
        j["trigger_enter"] = s.triggerEnter;
        j["trigger_exit"] = s.triggerExit;
        j["contacts_delivered"] =
            s.collisionEnter + s.collisionStay + s.collisionExit + s.triggerEnter + s.triggerExit;
        j["raycasts"] = s.raycasts;
        j["step_ms_total"] = s.stepSeconds * 1e3;
        // 0.004 s over 8 steps gives 500 us; with no steps the mean is 0 instead of a division by
        // zero.
        j["step_us_mean"] = s.steps > 0 ? s.stepSeconds * 1e6 / static_cast<double>(s.steps) : 0.0;
        j["step_us_max"] = s.maxStepSeconds * 1e6;
        return j;
    });
    return world;
}

}  // namespace engine
