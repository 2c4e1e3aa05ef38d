#pragma once
// The physics step (Bullet underneath, hidden here). Stepped once per fixed step of the engine; each
// step may be split into sub-steps when fast bodies are about to meet, so that a fast car hits what
// is in its way with a sensible first contact instead of passing through or deep into it. Contact
// callbacks are delivered after the step, in a deterministic order.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Subsystem.h"
#include "engine/physics/Physics.h"

namespace engine {

class Collider;
class Rigidbody;

struct PhysicsStats {
    int bodies = 0;
    int colliders = 0;
    int64_t steps = 0;
    int64_t subSteps = 0;
    int maxSubSteps = 0;  // most sub-steps any one step needed
    int64_t collisionEnter = 0, collisionStay = 0, collisionExit = 0;
    int64_t triggerEnter = 0, triggerExit = 0;
    int64_t raycasts = 0;
    double stepSeconds = 0;     // wall time spent in steps (simulation and delivery)
    double maxStepSeconds = 0;  // the slowest step
};

class PhysicsWorld final : public Subsystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    static PhysicsWorld* Current() { return current_; }

    const char* SubsystemName() const override { return "physics"; }
    FramePhase Phase() const override { return FramePhase::FixedSteps; }
    void FixedStep(float dt) override;
    void Shutdown() override;
    // The scene moved back: bodies and colliders take their moved poses at once (velocities kept),
    // and a pending MovePosition target moves with them.
    void ShiftOrigin(float dx, float dy, float dz) override;

    const PhysicsStats& Stats() const;
    // Sub-steps the last step used (1 when nothing fast was about to meet).
    int LastSubSteps() const;
    // Figures of the last world that ran (kept after it is gone, for the run report).
    static PhysicsStats LastStats();

    // Used by the components.
    void AddBody(Rigidbody* rb);
    void RemoveBody(Rigidbody* rb);
    void ForgetBody(Rigidbody* rb);  // the component is going away
    void BodyChanged(Rigidbody* rb);
    void AddCollider(Collider* c);
    void RemoveCollider(Collider* c);
    void ForgetCollider(Collider* c);
    void ColliderChanged(Collider* c);
    Rigidbody* AttachedBody(const Collider* c) const;
    void LayerMatrixChanged();
    void SyncTransforms();
    // A list kept with the world for a body gathering its own colliders (sized when the world is
    // made, so that a wreck on a busy road allocates nothing).
    std::vector<Collider*>& ColliderScratch();
    bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask, bool hitTriggers,
                 RaycastHit* closest, std::vector<RaycastHit>* all);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    static inline PhysicsWorld* current_ = nullptr;
};

}  // namespace engine
