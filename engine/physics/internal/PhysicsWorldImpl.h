#pragma once
// The Bullet side of PhysicsWorld, shared by its source files: the entries that mirror bodies and
// colliders, the pair records of contacts, and the Impl behind the pimpl. Only engine/physics includes
// it; nothing of Bullet reaches PhysicsWorld.h.
//   PhysicsWorld.cpp          the public calls, pair filtering, ray casts
//   PhysicsWorldBodies.cpp    body sync: shapes, compound bodies, placement, mass, constraints, write-back
//   PhysicsWorldSubSteps.cpp  the step: inputs, sub-step planning, contact gathering
//   PhysicsWorldContacts.cpp  contact delivery: enter, stay and exit, once per pair
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace detail {

struct ColliderEntry;

// The user pointer of every Bullet object we make points at one of these.
struct ObjTag {
    enum Kind : uint8_t { kBody, kCollider };
    Kind kind;
    explicit ObjTag(Kind k) : kind(k) {}
};

struct BodyEntry : ObjTag {
    BodyEntry() : ObjTag(kBody) {}
    Rigidbody* rb = nullptr;
    bool active = false;  // the component is enabled and in the simulation
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;  // when the body has several solids or offset ones
    std::unique_ptr<btSphereShape> dummy;       // when it has no solid collider at all
    std::vector<ColliderEntry*> solids;         // compound child i is solids[i]
    std::vector<ColliderEntry*> triggers;       // trigger colliders riding on the body
    bool inWorld = false;
    bool shapeDirty = true;
    bool noSolid = true;
    bool kinematic = false;
    bool kinMoving = false;
    uint64_t version = 0;
    Vec3 scale{1, 1, 1};
    int layer = 0;
    float minHalf = 0.5f;
    btTransform stepStart = btTransform::getIdentity();
    btTransform kinTarget = btTransform::getIdentity();
    btVector3 preVel{0, 0, 0};
};

struct ColliderEntry : ObjTag {
    ColliderEntry() : ObjTag(kCollider) {}
    Collider* col = nullptr;
    bool active = false;
    BodyEntry* body = nullptr;
    std::unique_ptr<btBoxShape> shape;
    std::unique_ptr<btCollisionObject> own;  // static colliders and triggers have their own object
    bool ownInWorld = false;
    bool placed = false;
    bool dirty = false;
    bool trigger = false;
    btTransform local = btTransform::getIdentity();  // pose relative to the body
    uint64_t version = 0;
    Vec3 scale{1, 1, 1};
    int layer = 0;
    float minHalf = 0.5f;
};

inline constexpr int kMaxSubSteps = 32;
// A first contact may sink at most this fraction of the smaller half-size of the two boxes.
inline constexpr float kMaxFirstPenetration = 0.3f;
// Solid contacts count while the surfaces are this close; triggers only when they overlap.
inline constexpr float kSolidTouchDistance = 0.01f;
inline constexpr float kMaxRayLength = 1e5f;

inline btVector3 BV(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline Vec3 EV(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion BQ(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat EQ(const btQuaternion& q) {
    return Quat{q.x(), q.y(), q.z(), q.w()}.Normalized();
}
inline Vec3 Abs(Vec3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}
inline bool NearlyEqual(Vec3 a, Vec3 b, float eps = 1e-5f) {
    return (a - b).SqrLength() <= eps * eps;
}

inline btTransform PoseOf(const Transform* t) {
    return btTransform(BQ(t->Rotation()), BV(t->Position()));
}
inline btTransform ColliderPose(const Collider* c) {
    const Transform* t = c->transform();
    return btTransform(BQ(t->Rotation()), BV(t->TransformPoint(c->ShapeCenter())));
}
inline bool SameTransform(const btTransform& a, const btTransform& b) {
    if ((a.getOrigin() - b.getOrigin()).length2() > 1e-8f) return false;
    btQuaternion qa = a.getRotation(), qb = b.getRotation();
    return std::fabs(std::fabs(qa.dot(qb)) - 1.0f) < 1e-6f;
}
inline bool IsIdentity(const btTransform& t) {
    return SameTransform(t, btTransform::getIdentity());
}

inline bool LayersCollide(int a, int b) {
    return (Physics::GetLayerCollisionMask(a) & (1 << b)) != 0;
}

// One receiver-independent record of a touching pair of colliders.
struct RawContact {
    btVector3 point;
    btVector3 normal;  // towards collider a
    float separation;
    float impulse;
};
struct PairRec {
    uint64_t key = 0;
    int sub = 0;
    Collider* a = nullptr;  // the lower instance id
    Collider* b = nullptr;
    Rigidbody* ra = nullptr;
    Rigidbody* rb = nullptr;
    bool trigger = false;
    bool dead = false;
    bool announced = false;
    int count = 0;
    RawContact pts[8];
    btVector3 va{0, 0, 0}, vb{0, 0, 0};
};
inline uint64_t PairKey(int a, int b) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
}

enum class Event : uint8_t { CollisionEnter, CollisionStay, CollisionExit, TriggerEnter, TriggerExit };

}  // namespace detail

using detail::BodyEntry;
using detail::ColliderEntry;
using detail::Event;
using detail::ObjTag;
using detail::PairRec;
using detail::RawContact;

struct PhysicsWorld::Impl : public btOverlapFilterCallback {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    // Entries live as long as their components, so that pooled objects switched off and on again
    // reuse their Bullet objects; the lists below hold the enabled ones, in the order enabled.
    std::vector<std::unique_ptr<BodyEntry>> bodyStore;
    std::vector<std::unique_ptr<ColliderEntry>> colliderStore;
    std::vector<BodyEntry*> bodies;
    std::vector<ColliderEntry*> colliders;
    bool attachDirty = false;
    bool bodiesDirty = false;
    bool aabbsStale = true;
    Vec3 gravity{0, -9.81f, 0};

    std::vector<PairRec> pairs;     // touching after the last delivered step
    std::vector<PairRec> oldPairs;  // scratch: the previous set while delivering
    std::vector<PairRec> gathered;  // scratch: every sub-step's pairs of this step
    struct PendingEvent {
        Event ev;
        size_t index;
        bool fromOld;
    };
    std::vector<PendingEvent> events;
    std::vector<PairRec> queuedExits;  // ended by removals while delivering
    int delivering = 0;
    std::vector<std::unique_ptr<Collision>> scratch;  // one per nesting depth
    size_t scratchDepth = 0;
    std::vector<Collider*> explosionColliders;  // scratch of Rigidbody::AddExplosionForce

    struct Mover {
        BodyEntry* be;
        btVector3 disp, mn, mx;  // step displacement and the box swept by it
        btVector3 half;          // half size of the box before the step
    };
    std::vector<Mover> movers;

    PhysicsStats stats;
    int lastSubSteps = 1;
    float lastDt = 0.02f;

    Impl();

    ~Impl() override;

    // ---- filtering --------------------------------------------------------------------------

    struct Side {
        BodyEntry* body = nullptr;
        bool trigger = false;
        bool dynamic = false;
        int layer = 0;
        bool valid = false;
    };
    static Side SideOf(const btCollisionObject* o);

    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;

    // ---- shapes and placement ---------------------------------------------------------------

    static void UpdateColliderShape(ColliderEntry& ce);

    void RemoveOwn(ColliderEntry& ce);

    // A static collider or a trigger: an object of its own (following its body when it has one).
    void PlaceOwn(ColliderEntry& ce);

    void RemoveBodyFromWorld(BodyEntry& be);

    void ApplyConstraints(BodyEntry& be);

    void ApplyGravity(BodyEntry& be);

    void ApplyMass(BodyEntry& be);

    void RebuildBody(BodyEntry& be);

    BodyEntry* FindBodyFor(const Collider* c) const;

    void DetachFromBody(ColliderEntry& ce);

    void Reattach();

    // Pending structure, then transforms written by game code since the last step.
    void Flush();

    void FollowBody(ColliderEntry& ce);

    // ---- the step -----------------------------------------------------------------------------

    void ApplyInputs(float dt);

    static void Aabb(const btCollisionObject* o, btVector3& mn, btVector3& mx);
    static bool Overlap(const btVector3& amn, const btVector3& amx, const btVector3& bmn,
                        const btVector3& bmx);

    // How many sub-steps keep the first contact of every solid pair that may meet in this step
    // shallow (at most kMaxFirstPenetration of the smaller half-size), and keep every trigger pair
    // from being stepped over.
    static float TriggerStride(const btVector3& dir, const btVector3& halfA, const btVector3& halfB);

    int PlanSubSteps(float dt);

    void RestoreFrozen(BodyEntry& be);

    // The collider behind a Bullet object (and a compound child); per contact and per ray hit.
    Collider* ResolveCollider(const btCollisionObject* o, int index) const;

    Rigidbody* BodyOf(const Collider* c) const;

    static btVector3 VelocityOf(const Rigidbody* rb);

    void Gather(int sub);

    void Step(float dt);

    void WriteBack();

    // ---- delivery -----------------------------------------------------------------------------

    Collision& Scratch();

    template <typename Fn>
    static void ForReceivers(Collider* self, Rigidbody* body, Fn&& fn);

    void DeliverSide(const PairRec& p, bool sideA, Event ev);

    void DeliverPair(const PairRec& p, Event ev);

    void Deliver();

    void DrainExits();

    // A collider leaves the simulation: its touching pairs end now.
    void EndContactsOf(const Collider* c);

    // ---- ray casts ------------------------------------------------------------------------------

    struct RayFilter;
};

inline Collider* PhysicsWorld::Impl::ResolveCollider(const btCollisionObject* o, int index) const {
    auto* tag = static_cast<const ObjTag*>(o->getUserPointer());
    if (!tag) return nullptr;
    if (tag->kind == ObjTag::kCollider) return static_cast<const ColliderEntry*>(tag)->col;
    auto* be = static_cast<const BodyEntry*>(tag);
    if (be->noSolid) return nullptr;
    if (be->body->getCollisionShape() != be->compound.get()) return be->solids[0]->col;
    if (index >= 0 && static_cast<size_t>(index) < be->solids.size())
        return be->solids[static_cast<size_t>(index)]->col;
    return nullptr;
}

inline Rigidbody* PhysicsWorld::Impl::BodyOf(const Collider* c) const {
    if (!c->entry_ || !c->entry_->body) return nullptr;
    return c->entry_->body->rb;
}

}  // namespace engine
