#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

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

}  // namespace detail

using detail::BodyEntry;
using detail::ColliderEntry;
using detail::ObjTag;

namespace {

constexpr int kMaxSubSteps = 32;
// A first contact may sink at most this fraction of the smaller half-size of the two boxes.
constexpr float kMaxFirstPenetration = 0.3f;
// Solid contacts count while the surfaces are this close; triggers only when they overlap.
constexpr float kSolidTouchDistance = 0.01f;
constexpr float kMaxRayLength = 1e5f;

btVector3 BV(Vec3 v) {
    return {v.x, v.y, v.z};
}
Vec3 EV(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion BQ(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
Quat EQ(const btQuaternion& q) {
    return Quat{q.x(), q.y(), q.z(), q.w()}.Normalized();
}
Vec3 Abs(Vec3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}
bool NearlyEqual(Vec3 a, Vec3 b, float eps = 1e-5f) {
    return (a - b).SqrLength() <= eps * eps;
}

btTransform PoseOf(const Transform* t) {
    return btTransform(BQ(t->Rotation()), BV(t->Position()));
}
btTransform ColliderPose(const Collider* c) {
    const Transform* t = c->transform();
    return btTransform(BQ(t->Rotation()), BV(t->TransformPoint(c->ShapeCenter())));
}
bool SameTransform(const btTransform& a, const btTransform& b) {
    if ((a.getOrigin() - b.getOrigin()).length2() > 1e-8f) return false;
    btQuaternion qa = a.getRotation(), qb = b.getRotation();
    return std::fabs(std::fabs(qa.dot(qb)) - 1.0f) < 1e-6f;
}
bool IsIdentity(const btTransform& t) {
    return SameTransform(t, btTransform::getIdentity());
}

bool LayersCollide(int a, int b) {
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
uint64_t PairKey(int a, int b) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
}

enum class Event : uint8_t { CollisionEnter, CollisionStay, CollisionExit, TriggerEnter, TriggerExit };

PhysicsStats g_lastStats;

}  // namespace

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

    struct Mover {
        BodyEntry* be;
        btVector3 disp, mn, mx;  // step displacement and the box swept by it
        btVector3 half;          // half size of the box before the step
    };
    std::vector<Mover> movers;

    PhysicsStats stats;
    int lastSubSteps = 1;
    float lastDt = 0.02f;

    Impl() {
        world.setGravity(BV(gravity));
        world.getPairCache()->setOverlapFilterCallback(this);
        world.getDispatchInfo().m_useContinuous = false;
    }

    ~Impl() override {
        for (auto& b : bodyStore) {
            if (b->inWorld) world.removeRigidBody(b->body.get());
            b->inWorld = false;
        }
        for (auto& c : colliderStore) {
            if (c->ownInWorld) world.removeCollisionObject(c->own.get());
            c->ownInWorld = false;
        }
    }

    // ---- filtering --------------------------------------------------------------------------

    struct Side {
        BodyEntry* body = nullptr;
        bool trigger = false;
        bool dynamic = false;
        int layer = 0;
        bool valid = false;
    };
    static Side SideOf(const btCollisionObject* o) {
        auto* tag = static_cast<ObjTag*>(o->getUserPointer());
        Side s;
        if (!tag) return s;
        if (tag->kind == ObjTag::kBody) {
            auto* b = static_cast<BodyEntry*>(tag);
            s.body = b;
            s.dynamic = !b->kinematic;
            s.layer = b->layer;
            s.valid = !b->noSolid;
        } else {
            auto* c = static_cast<ColliderEntry*>(tag);
            s.body = c->body;
            s.trigger = c->trigger;
            s.dynamic = c->body && !c->body->kinematic;
            s.layer = c->layer;
            s.valid = true;
        }
        return s;
    }

    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        Side a = SideOf(static_cast<btCollisionObject*>(p0->m_clientObject));
        Side b = SideOf(static_cast<btCollisionObject*>(p1->m_clientObject));
        if (!a.valid || !b.valid) return false;
        if (a.body && a.body == b.body) return false;
        if (!LayersCollide(a.layer, b.layer)) return false;
        if (!a.trigger && !b.trigger) return a.dynamic || b.dynamic;
        return a.body != nullptr || b.body != nullptr;
    }

    // ---- shapes and placement ---------------------------------------------------------------

    static void UpdateColliderShape(ColliderEntry& ce) {
        const Transform* t = ce.col->transform();
        Vec3 s = Abs(t->LossyScale());
        Vec3 half = Scale(ce.col->ShapeSize(), s) * 0.5f;
        half = {std::max(half.x, 0.005f), std::max(half.y, 0.005f), std::max(half.z, 0.005f)};
        ce.minHalf = std::min(half.x, std::min(half.y, half.z));
        if (!ce.shape || (ce.shape->getHalfExtentsWithMargin() - BV(half)).length2() > 1e-12f) {
            ce.shape = std::make_unique<btBoxShape>(BV(half));
            ce.shape->setMargin(std::min(0.04f, 0.5f * ce.minHalf));
        }
        ce.scale = s;
        ce.layer = ce.col->gameObject()->Layer();
    }

    void RemoveOwn(ColliderEntry& ce) {
        if (ce.ownInWorld) world.removeCollisionObject(ce.own.get());
        ce.ownInWorld = false;
        aabbsStale = true;
    }

    // A static collider or a trigger: an object of its own (following its body when it has one).
    void PlaceOwn(ColliderEntry& ce) {
        RemoveOwn(ce);
        if (!ce.own) {
            ce.own = std::make_unique<btCollisionObject>();
            ce.own->setUserPointer(static_cast<ObjTag*>(&ce));
        }
        UpdateColliderShape(ce);
        ce.own->setCollisionShape(ce.shape.get());
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (ce.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        ce.own->setCollisionFlags(flags);
        ce.own->setFriction(0.6f);
        btTransform pose = ColliderPose(ce.col);
        if (ce.body) {
            btTransform bodyPose =
                ce.body->inWorld ? ce.body->body->getWorldTransform() : PoseOf(ce.body->rb->transform());
            ce.local = bodyPose.inverse() * pose;
        }
        ce.own->setWorldTransform(pose);
        ce.own->setInterpolationWorldTransform(pose);
        world.addCollisionObject(ce.own.get(), 1, -1);
        ce.ownInWorld = true;
        ce.version = ce.col->transform()->Version();
        aabbsStale = true;
    }

    void RemoveBodyFromWorld(BodyEntry& be) {
        if (be.inWorld) world.removeRigidBody(be.body.get());
        be.inWorld = false;
        for (ColliderEntry* t : be.triggers) RemoveOwn(*t);
        aabbsStale = true;
    }

    void ApplyConstraints(BodyEntry& be) {
        RigidbodyConstraints c = be.rb->constraints_;
        using RC = RigidbodyConstraints;
        btVector3 lin(HasFlag(c, RC::FreezePositionX) ? 0 : 1, HasFlag(c, RC::FreezePositionY) ? 0 : 1,
                      HasFlag(c, RC::FreezePositionZ) ? 0 : 1);
        btVector3 ang(HasFlag(c, RC::FreezeRotationX) ? 0 : 1, HasFlag(c, RC::FreezeRotationY) ? 0 : 1,
                      HasFlag(c, RC::FreezeRotationZ) ? 0 : 1);
        be.body->setLinearFactor(lin);
        be.body->setAngularFactor(ang);
    }

    void ApplyGravity(BodyEntry& be) {
        btRigidBody* b = be.body.get();
        if (be.rb->useGravity_ && !be.kinematic) {
            b->setFlags(b->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            b->setGravity(BV(gravity));
        } else {
            b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            b->setGravity(btVector3(0, 0, 0));
        }
    }

    void ApplyMass(BodyEntry& be) {
        btRigidBody* b = be.body.get();
        if (be.kinematic) {
            b->setMassProps(0, btVector3(0, 0, 0));
            // Zero mass marks the body static; a kinematic body must stay in the moving set.
            b->setCollisionFlags((b->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                 btCollisionObject::CF_KINEMATIC_OBJECT);
            b->forceActivationState(DISABLE_DEACTIVATION);
        } else {
            float m = be.rb->EffectiveMass();
            btVector3 inertia(0, 0, 0);
            b->getCollisionShape()->calculateLocalInertia(m, inertia);
            b->setMassProps(m, inertia);
            b->setCollisionFlags(b->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                                            btCollisionObject::CF_STATIC_OBJECT));
            if (b->getActivationState() == DISABLE_DEACTIVATION) b->forceActivationState(ACTIVE_TAG);
        }
        b->updateInertiaTensor();
    }

    void RebuildBody(BodyEntry& be) {
        Rigidbody* rb = be.rb;
        RemoveBodyFromWorld(be);
        btTransform pose = PoseOf(rb->transform());
        btTransform inv = pose.inverse();
        for (ColliderEntry* c : be.solids) {
            UpdateColliderShape(*c);
            c->local = inv * ColliderPose(c->col);
            c->version = c->col->transform()->Version();
        }
        btCollisionShape* shape = nullptr;
        be.noSolid = be.solids.empty();
        if (be.noSolid) {
            if (!be.dummy) be.dummy = std::make_unique<btSphereShape>(0.1f);
            shape = be.dummy.get();
        } else if (be.solids.size() == 1 && IsIdentity(be.solids[0]->local)) {
            shape = be.solids[0]->shape.get();
        } else {
            if (!be.compound)
                be.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(be.solids.size()));
            while (be.compound->getNumChildShapes() > 0)
                be.compound->removeChildShapeByIndex(be.compound->getNumChildShapes() - 1);
            for (ColliderEntry* c : be.solids) be.compound->addChildShape(c->local, c->shape.get());
            shape = be.compound.get();
        }
        be.minHalf = 0.5f;
        bool first = true;
        for (ColliderEntry* c : be.solids.empty() ? be.triggers : be.solids) {
            be.minHalf = first ? c->minHalf : std::min(be.minHalf, c->minHalf);
            first = false;
        }
        be.kinematic = rb->isKinematic_;
        if (!be.body) {
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, shape, btVector3(1, 1, 1));
            be.body = std::make_unique<btRigidBody>(info);
            be.body->setUserPointer(static_cast<ObjTag*>(&be));
        } else {
            be.body->setCollisionShape(shape);
        }
        be.body->setFriction(0.6f);
        be.body->setRestitution(0.0f);
        be.body->setDamping(0, 0);
        ApplyMass(be);
        be.body->setCenterOfMassTransform(pose);
        be.body->setInterpolationWorldTransform(pose);
        ApplyConstraints(be);
        if (!be.kinematic) {
            be.body->setLinearVelocity(BV(rb->MaskLinear(rb->velocity_)));
            be.body->setAngularVelocity(BV(rb->MaskAngular(rb->angularVelocity_)));
        } else {
            be.body->setLinearVelocity(btVector3(0, 0, 0));
            be.body->setAngularVelocity(btVector3(0, 0, 0));
        }
        world.addRigidBody(be.body.get(), 1, -1);
        ApplyGravity(be);
        be.inWorld = true;
        be.layer = rb->gameObject()->Layer();
        be.scale = rb->transform()->LossyScale();
        be.version = rb->transform()->Version();
        for (ColliderEntry* t : be.triggers) PlaceOwn(*t);
        be.shapeDirty = false;
        rb->dirty_ &=
            ~(Rigidbody::kDirtyMass | Rigidbody::kDirtyKinematic | Rigidbody::kDirtyConstraints |
              Rigidbody::kDirtyGravity | Rigidbody::kDirtyVelocity | Rigidbody::kDirtyAngularVelocity);
        if (!be.kinematic) be.body->activate(true);
        aabbsStale = true;
    }

    BodyEntry* FindBodyFor(const Collider* c) const {
        for (Transform* t = c->transform(); t; t = t->Parent())
            if (auto* rb = t->gameObject()->GetComponent<Rigidbody>())
                if (rb->entry_ && rb->entry_->active) return rb->entry_;
        return nullptr;
    }

    void DetachFromBody(ColliderEntry& ce) {
        if (!ce.body) return;
        BodyEntry& be = *ce.body;
        RemoveBodyFromWorld(be);
        std::erase(be.solids, &ce);
        std::erase(be.triggers, &ce);
        be.shapeDirty = true;
        bodiesDirty = true;
        ce.body = nullptr;
    }

    void Reattach() {
        attachDirty = false;
        for (auto& cep : colliders) {
            ColliderEntry& ce = *cep;
            BodyEntry* nb = FindBodyFor(ce.col);
            bool trig = ce.col->IsTrigger();
            if (ce.placed && !ce.dirty && nb == ce.body && trig == ce.trigger) continue;
            DetachFromBody(ce);
            RemoveOwn(ce);
            ce.trigger = trig;
            ce.dirty = false;
            ce.placed = true;
            ce.body = nb;
            if (nb) {
                (trig ? nb->triggers : nb->solids).push_back(&ce);
                RemoveBodyFromWorld(*nb);
                nb->shapeDirty = true;
                bodiesDirty = true;
                if (trig) UpdateColliderShape(ce);
            } else {
                PlaceOwn(ce);
            }
        }
    }

    // Pending structure, then transforms written by game code since the last step.
    void Flush() {
        if (attachDirty) Reattach();
        if (bodiesDirty) {
            bodiesDirty = false;
            for (auto& b : bodies)
                if (b->shapeDirty || !b->inWorld) RebuildBody(*b);
        }
        for (auto& bp : bodies) {
            BodyEntry& be = *bp;
            Transform* t = be.rb->transform();
            if (be.rb->gameObject()->Layer() != be.layer) {
                RebuildBody(be);
                continue;
            }
            bool rebuild = false;
            if (t->Version() != be.version) {
                if (!NearlyEqual(t->LossyScale(), be.scale)) {
                    RebuildBody(be);
                    continue;
                }
                btTransform pose = PoseOf(t);
                be.body->setCenterOfMassTransform(pose);
                be.body->setInterpolationWorldTransform(pose);
                if (!be.kinematic) be.body->activate(true);
                be.version = t->Version();
                aabbsStale = true;
            }
            const btTransform& pose = be.body->getWorldTransform();
            auto checkChild = [&](ColliderEntry* c) {
                Transform* ct = c->col->transform();
                if (c->col->gameObject()->Layer() != c->layer) rebuild = true;
                if (ct->Version() == c->version) return;
                if (!NearlyEqual(Abs(ct->LossyScale()), c->scale)) rebuild = true;
                btTransform local = pose.inverse() * ColliderPose(c->col);
                if (!SameTransform(local, c->local)) {
                    rebuild = true;
                    attachDirty = true;  // it may have moved to another parent
                }
                c->version = ct->Version();
            };
            for (ColliderEntry* c : be.solids) checkChild(c);
            for (ColliderEntry* c : be.triggers) checkChild(c);
            if (rebuild) {
                RebuildBody(be);
                continue;
            }
            for (ColliderEntry* c : be.triggers) FollowBody(*c);
        }
        for (auto& cp : colliders) {
            ColliderEntry& ce = *cp;
            if (ce.body || !ce.ownInWorld) continue;
            Transform* t = ce.col->transform();
            if (ce.col->gameObject()->Layer() != ce.layer) {
                PlaceOwn(ce);
                continue;
            }
            if (t->Version() == ce.version) continue;
            if (FindBodyFor(ce.col)) {
                // Moved under a body: it becomes part of it at the next flush.
                attachDirty = true;
                ce.version = t->Version();
                continue;
            }
            if (!NearlyEqual(Abs(t->LossyScale()), ce.scale)) {
                PlaceOwn(ce);
                continue;
            }
            btTransform pose = ColliderPose(ce.col);
            ce.own->setWorldTransform(pose);
            ce.own->setInterpolationWorldTransform(pose);
            ce.version = t->Version();
            aabbsStale = true;
        }
    }

    void FollowBody(ColliderEntry& ce) {
        if (!ce.ownInWorld || !ce.body || !ce.body->inWorld) return;
        btTransform pose = ce.body->body->getWorldTransform() * ce.local;
        ce.own->setWorldTransform(pose);
        ce.own->setInterpolationWorldTransform(pose);
    }

    // ---- the step -----------------------------------------------------------------------------

    void ApplyInputs(float dt) {
        for (auto& bp : bodies) {
            BodyEntry& be = *bp;
            Rigidbody* rb = be.rb;
            btRigidBody* b = be.body.get();
            be.stepStart = b->getWorldTransform();
            be.kinMoving = false;
            unsigned d = rb->dirty_;
            if (d & Rigidbody::kDirtyMass) ApplyMass(be);
            if (d & Rigidbody::kDirtyConstraints) ApplyConstraints(be);
            if (d & Rigidbody::kDirtyGravity) ApplyGravity(be);
            if (be.kinematic) {
                if (rb->hasMoveTarget_ || rb->hasMoveRotation_) {
                    be.kinTarget = be.stepStart;
                    if (rb->hasMoveTarget_) be.kinTarget.setOrigin(BV(rb->movePosition_));
                    if (rb->hasMoveRotation_) be.kinTarget.setRotation(BQ(rb->moveRotation_));
                    be.kinMoving = true;
                    rb->hasMoveTarget_ = rb->hasMoveRotation_ = false;
                }
                rb->dirty_ = 0;
                rb->linearPerSecond_ = rb->linearInstant_ = rb->torquePerSecond_ = rb->torqueInstant_ =
                    Vec3{};
                rb->angularPerSecond_ = rb->angularInstant_ = Vec3{};
                rb->requestWake_ = rb->requestSleep_ = false;
                continue;
            }
            Vec3 v = (d & Rigidbody::kDirtyVelocity) ? rb->velocity_ : EV(b->getLinearVelocity());
            Vec3 w =
                (d & Rigidbody::kDirtyAngularVelocity) ? rb->angularVelocity_ : EV(b->getAngularVelocity());
            Vec3 dv = rb->linearInstant_ + rb->linearPerSecond_ * dt;
            Vec3 torque = rb->torqueInstant_ + rb->torquePerSecond_ * dt;
            Vec3 dw = rb->angularInstant_ + rb->angularPerSecond_ * dt;
            if (torque.SqrLength() > 0) dw += EV(b->getInvInertiaTensorWorld() * BV(torque));
            bool pushed = dv.SqrLength() > 0 || dw.SqrLength() > 0;
            v += dv;
            w += dw;
            if (rb->drag_ > 0) v *= std::max(0.0f, 1.0f - rb->drag_ * dt);
            if (rb->angularDrag_ > 0) w *= std::max(0.0f, 1.0f - rb->angularDrag_ * dt);
            float wl = w.Length();
            if (rb->maxAngularVelocity_ >= 0 && wl > rb->maxAngularVelocity_)
                w *= rb->maxAngularVelocity_ / wl;
            v = rb->MaskLinear(v);
            w = rb->MaskAngular(w);
            b->setLinearVelocity(BV(v));
            b->setAngularVelocity(BV(w));
            rb->linearPerSecond_ = rb->linearInstant_ = rb->torquePerSecond_ = rb->torqueInstant_ = Vec3{};
            rb->angularPerSecond_ = rb->angularInstant_ = Vec3{};
            if (rb->requestSleep_) {
                b->setActivationState(ISLAND_SLEEPING);
                b->setLinearVelocity(btVector3(0, 0, 0));
                b->setAngularVelocity(btVector3(0, 0, 0));
            } else if (rb->requestWake_ || pushed ||
                       (d & (Rigidbody::kDirtyVelocity | Rigidbody::kDirtyAngularVelocity))) {
                b->activate(true);
            }
            rb->requestWake_ = rb->requestSleep_ = false;
            rb->dirty_ = 0;
        }
    }

    static void Aabb(const btCollisionObject* o, btVector3& mn, btVector3& mx) {
        o->getCollisionShape()->getAabb(o->getWorldTransform(), mn, mx);
    }
    static bool Overlap(const btVector3& amn, const btVector3& amx, const btVector3& bmn,
                        const btVector3& bmx) {
        return amn.x() <= bmx.x() && amx.x() >= bmn.x() && amn.y() <= bmx.y() && amx.y() >= bmn.y() &&
               amn.z() <= bmx.z() && amx.z() >= bmn.z();
    }

    // How many sub-steps keep the first contact of every solid pair that may meet in this step
    // shallow (at most kMaxFirstPenetration of the smaller half-size), and keep every trigger pair
    // from being stepped over.
    static float TriggerStride(const btVector3& dir, const btVector3& halfA, const btVector3& halfB) {
        // The boxes overlap along `dir` over twice the sum of their half sizes in that direction.
        btVector3 h = halfA + halfB;
        float across = std::fabs(dir.x()) * h.x() + std::fabs(dir.y()) * h.y() + std::fabs(dir.z()) * h.z();
        return 1.8f * across;
    }

    int PlanSubSteps(float dt) {
        movers.clear();
        for (auto& bp : bodies) {
            BodyEntry& be = *bp;
            btRigidBody* b = be.body.get();
            btVector3 disp;
            if (be.kinematic) {
                if (!be.kinMoving) continue;
                disp = be.kinTarget.getOrigin() - be.stepStart.getOrigin();
            } else {
                if (!b->isActive()) continue;
                disp = b->getLinearVelocity() * dt;
            }
            btVector3 mn, mx;
            if (!be.noSolid) {
                Aabb(b, mn, mx);
            } else {
                bool any = false;
                for (ColliderEntry* t : be.triggers) {
                    if (!t->ownInWorld) continue;
                    btVector3 a, c;
                    Aabb(t->own.get(), a, c);
                    if (!any) {
                        mn = a;
                        mx = c;
                    } else {
                        mn.setMin(a);
                        mx.setMax(c);
                    }
                    any = true;
                }
                if (!any) continue;
            }
            btVector3 smn = mn, smx = mx;
            smn.setMin(mn + disp);
            smx.setMax(mx + disp);
            movers.push_back({&be, disp, smn, smx, (mx - mn) * 0.5f});
        }
        int n = 1;
        auto need = [&](float travel, float stride) {
            if (travel <= stride) return;
            int k = static_cast<int>(std::ceil(travel / std::max(stride, 1e-4f)));
            n = std::max(n, std::min(k, kMaxSubSteps));
        };
        // Sweep along z (the road): only movers whose swept boxes overlap in z are compared.
        std::sort(movers.begin(), movers.end(), [](const Mover& x, const Mover& y) {
            return x.mn.z() < y.mn.z() ||
                   (x.mn.z() == y.mn.z() && x.be->rb->GetInstanceID() < y.be->rb->GetInstanceID());
        });
        for (size_t i = 0; i < movers.size(); ++i) {
            const Mover& a = movers[i];
            for (size_t j = i + 1; j < movers.size() && movers[j].mn.z() <= a.mx.z(); ++j) {
                const Mover& c = movers[j];
                btVector3 rel = a.disp - c.disp;
                float rel2 = rel.length2();
                if (rel2 < 1e-8f) continue;
                bool triggerPair = a.be->noSolid || c.be->noSolid;
                float stride = kMaxFirstPenetration * std::min(a.be->minHalf, c.be->minHalf);
                if (!triggerPair && rel2 <= stride * stride) continue;
                if (!Overlap(a.mn, a.mx, c.mn, c.mx)) continue;
                if (!LayersCollide(a.be->layer, c.be->layer)) continue;
                float travel = std::sqrt(rel2);
                if (triggerPair) stride = TriggerStride(rel / travel, a.half, c.half);
                need(travel, stride);
            }
        }
        struct StaticProbe : btBroadphaseAabbCallback {
            const Mover* m = nullptr;
            btVector3 dir;
            float travel = 0;
            float worst = 0;  // travel / stride of the tightest static in reach
            bool process(const btBroadphaseProxy* proxy) override {
                auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                auto* tag = static_cast<const ObjTag*>(o->getUserPointer());
                if (!tag || tag->kind != ObjTag::kCollider) return true;
                auto* ce = static_cast<const ColliderEntry*>(tag);
                if (ce->body || !LayersCollide(m->be->layer, ce->layer)) return true;
                float stride;
                if (ce->trigger || m->be->noSolid) {
                    btVector3 mn, mx;
                    Aabb(o, mn, mx);
                    stride = TriggerStride(dir, m->half, (mx - mn) * 0.5f);
                } else {
                    stride = kMaxFirstPenetration * std::min(m->be->minHalf, ce->minHalf);
                }
                worst = std::max(worst, travel / std::max(stride, 1e-4f));
                return true;
            }
        };
        for (const Mover& m : movers) {
            float d = m.disp.length();
            if (d < 1e-4f) continue;
            StaticProbe probe;
            probe.m = &m;
            probe.travel = d;
            probe.dir = m.disp / d;
            broadphase.aabbTest(m.mn, m.mx, probe);
            if (probe.worst > 1)
                n = std::max(n, std::min(static_cast<int>(std::ceil(probe.worst)), kMaxSubSteps));
        }
        return n;
    }

    void RestoreFrozen(BodyEntry& be) {
        RigidbodyConstraints c = be.rb->constraints_;
        if (c == RigidbodyConstraints::None || be.kinematic) return;
        btTransform& t = be.body->getWorldTransform();
        btVector3 o = t.getOrigin();
        const btVector3& s = be.stepStart.getOrigin();
        using RC = RigidbodyConstraints;
        if (HasFlag(c, RC::FreezePositionX)) o.setX(s.x());
        if (HasFlag(c, RC::FreezePositionY)) o.setY(s.y());
        if (HasFlag(c, RC::FreezePositionZ)) o.setZ(s.z());
        t.setOrigin(o);
        if (HasFlag(c, RC::FreezeRotation)) t.setBasis(be.stepStart.getBasis());
        be.body->setInterpolationWorldTransform(t);
    }

    Collider* ResolveCollider(const btCollisionObject* o, int index) const {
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

    Rigidbody* BodyOf(const Collider* c) const {
        if (!c->entry_ || !c->entry_->body) return nullptr;
        return c->entry_->body->rb;
    }

    static btVector3 VelocityOf(const Rigidbody* rb) {
        if (!rb || !rb->entry_) return {0, 0, 0};
        return rb->entry_->preVel;
    }

    void Gather(int sub) {
        int nm = dispatcher.getNumManifolds();
        size_t first = gathered.size();
        for (int i = 0; i < nm; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            int np = m->getNumContacts();
            if (np == 0) continue;
            const btCollisionObject* o0 = m->getBody0();
            const btCollisionObject* o1 = m->getBody1();
            bool trigger = (o0->getCollisionFlags() | o1->getCollisionFlags()) &
                           btCollisionObject::CF_NO_CONTACT_RESPONSE;
            float limit = trigger ? 0.0f : kSolidTouchDistance;
            for (int k = 0; k < np; ++k) {
                const btManifoldPoint& p = m->getContactPoint(k);
                if (p.getDistance() > limit) continue;
                Collider* c0 = ResolveCollider(o0, p.m_index0);
                Collider* c1 = ResolveCollider(o1, p.m_index1);
                if (!c0 || !c1 || c0 == c1) continue;
                bool swap = c0->GetInstanceID() > c1->GetInstanceID();
                Collider* a = swap ? c1 : c0;
                Collider* b = swap ? c0 : c1;
                uint64_t key = PairKey(a->GetInstanceID(), b->GetInstanceID());
                PairRec* rec = nullptr;
                for (size_t q = first; q < gathered.size(); ++q)
                    if (gathered[q].key == key) {
                        rec = &gathered[q];
                        break;
                    }
                if (!rec) {
                    gathered.emplace_back();
                    rec = &gathered.back();
                    rec->key = key;
                    rec->sub = sub;
                    rec->a = a;
                    rec->b = b;
                    rec->ra = BodyOf(a);
                    rec->rb = BodyOf(b);
                    rec->trigger = trigger;
                    rec->va = VelocityOf(rec->ra);
                    rec->vb = VelocityOf(rec->rb);
                }
                if (rec->count < 8) {
                    RawContact& rc = rec->pts[rec->count++];
                    rc.point = (p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f;
                    // Bullet's normal points from body1 towards body0.
                    rc.normal = swap ? -p.m_normalWorldOnB : p.m_normalWorldOnB;
                    rc.separation = p.getDistance();
                    rc.impulse = p.getAppliedImpulse();
                }
            }
        }
    }

    void Step(float dt) {
        lastDt = dt;
        Flush();
        Vec3 g = Physics::Gravity();
        if (!(g == gravity)) {
            gravity = g;
            world.setGravity(BV(g));
            for (auto& b : bodies) ApplyGravity(*b);
        }
        ApplyInputs(dt);
        int n = PlanSubSteps(dt);
        lastSubSteps = n;
        float sub = dt / static_cast<float>(n);
        gathered.clear();
        for (int k = 0; k < n; ++k) {
            for (auto& bp : bodies) {
                BodyEntry& be = *bp;
                be.preVel = be.body->getLinearVelocity();
                if (be.kinMoving) {
                    float f = static_cast<float>(k + 1) / static_cast<float>(n);
                    btTransform t;
                    t.setOrigin(be.stepStart.getOrigin().lerp(be.kinTarget.getOrigin(), f));
                    t.setRotation(be.stepStart.getRotation().slerp(be.kinTarget.getRotation(), f));
                    be.body->setWorldTransform(t);
                    be.preVel = (be.kinTarget.getOrigin() - be.stepStart.getOrigin()) / dt;
                }
            }
            world.stepSimulation(sub, 0);
            for (auto& bp : bodies) {
                RestoreFrozen(*bp);
                for (ColliderEntry* t : bp->triggers) FollowBody(*t);
            }
            Gather(k);
        }
        aabbsStale = true;
        stats.steps++;
        stats.subSteps += n;
        stats.maxSubSteps = std::max(stats.maxSubSteps, n);
        WriteBack();
        Deliver();
    }

    void WriteBack() {
        for (auto& bp : bodies) {
            BodyEntry& be = *bp;
            Rigidbody* rb = be.rb;
            btRigidBody* b = be.body.get();
            bool active = b->isActive() || be.kinMoving;
            rb->sleeping_ = !be.kinematic && !b->isActive();
            if (!active) continue;
            const btTransform& t = b->getWorldTransform();
            Transform* tr = rb->transform();
            tr->SetPositionAndRotation(EV(t.getOrigin()), EQ(t.getRotation()));
            be.version = tr->Version();
            for (ColliderEntry* c : be.solids) c->version = c->col->transform()->Version();
            for (ColliderEntry* c : be.triggers) c->version = c->col->transform()->Version();
            if (be.kinematic) {
                rb->velocity_ =
                    be.kinMoving ? EV(be.kinTarget.getOrigin() - be.stepStart.getOrigin()) / lastDt : Vec3{};
            } else {
                rb->velocity_ = EV(b->getLinearVelocity());
                rb->angularVelocity_ = EV(b->getAngularVelocity());
            }
        }
    }

    // ---- delivery -----------------------------------------------------------------------------

    Collision& Scratch() {
        if (scratchDepth >= scratch.size()) scratch.push_back(std::make_unique<Collision>());
        return *scratch[scratchDepth];
    }

    template <typename Fn>
    static void ForReceivers(Collider* self, Rigidbody* body, Fn&& fn) {
        GameObject* objs[2] = {self ? self->gameObject() : nullptr, nullptr};
        if (body && !body->IsDestroyed() && body->gameObject() != objs[0]) objs[1] = body->gameObject();
        for (GameObject* go : objs) {
            if (!go || go->IsDestroyed() || !go->ActiveInHierarchy()) continue;
            const auto& comps = go->Components();
            for (size_t i = 0; i < comps.size(); ++i) {
                Component* c = comps[i].get();
                if (c->IsDestroyed() || !c->Awoken()) continue;
                fn(c);
                if (go->IsDestroyed() || !go->ActiveInHierarchy()) break;
            }
        }
    }

    void DeliverSide(const PairRec& p, bool sideA, Event ev) {
        Collider* self = sideA ? p.a : p.b;
        Collider* other = sideA ? p.b : p.a;
        Rigidbody* selfBody = sideA ? p.ra : p.rb;
        Rigidbody* otherBody = sideA ? p.rb : p.ra;
        if (ev == Event::TriggerEnter || ev == Event::TriggerExit) {
            ForReceivers(self, selfBody, [&](Component* c) {
                if (ev == Event::TriggerEnter)
                    c->OnTriggerEnter(other);
                else
                    c->OnTriggerExit(other);
            });
            return;
        }
        Collision& col = Scratch();
        col.collider = other;
        col.rigidbody = otherBody && !otherBody->IsDestroyed() ? otherBody : nullptr;
        col.gameObject = col.rigidbody ? col.rigidbody->gameObject() : other->gameObject();
        col.transform = col.gameObject->transform();
        btVector3 vs = sideA ? p.va : p.vb, vo = sideA ? p.vb : p.va;
        col.relativeVelocity = EV(vo - vs);
        col.contacts.clear();
        btVector3 impulse(0, 0, 0);
        if (ev != Event::CollisionExit) {
            for (int i = 0; i < p.count; ++i) {
                const RawContact& rc = p.pts[i];
                btVector3 n = sideA ? rc.normal : -rc.normal;
                col.contacts.push_back({EV(rc.point), EV(n), self, other, rc.separation});
                impulse += n * rc.impulse;
            }
        }
        col.impulse = EV(impulse);
        ++scratchDepth;
        ForReceivers(self, selfBody, [&](Component* c) {
            if (ev == Event::CollisionEnter)
                c->OnCollisionEnter(col);
            else if (ev == Event::CollisionStay)
                c->OnCollisionStay(col);
            else
                c->OnCollisionExit(col);
        });
        --scratchDepth;
    }

    void DeliverPair(const PairRec& p, Event ev) {
        switch (ev) {
            case Event::CollisionEnter:
                stats.collisionEnter++;
                break;
            case Event::CollisionStay:
                stats.collisionStay++;
                break;
            case Event::CollisionExit:
                stats.collisionExit++;
                break;
            case Event::TriggerEnter:
                stats.triggerEnter++;
                break;
            case Event::TriggerExit:
                stats.triggerExit++;
                break;
        }
        DeliverSide(p, true, ev);
        DeliverSide(p, false, ev);
    }

    void Deliver() {
        // One record per pair: the first sub-step's contact for a new pair, the last one's otherwise.
        // (key, sub-step) is unique: a plain sort is deterministic and needs no buffer.
        std::sort(gathered.begin(), gathered.end(), [](const PairRec& x, const PairRec& y) {
            return x.key < y.key || (x.key == y.key && x.sub < y.sub);
        });
        oldPairs.clear();
        oldPairs.swap(pairs);
        size_t oi = 0;
        for (size_t i = 0; i < gathered.size();) {
            size_t j = i;
            while (j < gathered.size() && gathered[j].key == gathered[i].key) ++j;
            uint64_t key = gathered[i].key;
            while (oi < oldPairs.size() && oldPairs[oi].key < key) ++oi;
            bool existed = oi < oldPairs.size() && oldPairs[oi].key == key;
            PairRec rec = existed ? gathered[j - 1] : gathered[i];
            rec.announced = existed;
            rec.dead = false;
            pairs.push_back(rec);
            i = j;
        }
        events.clear();
        size_t a = 0, b = 0;
        while (a < oldPairs.size() || b < pairs.size()) {
            if (b >= pairs.size() || (a < oldPairs.size() && oldPairs[a].key < pairs[b].key)) {
                const PairRec& o = oldPairs[a];
                if (!o.dead && o.announced)
                    events.push_back({o.trigger ? Event::TriggerExit : Event::CollisionExit, a, true});
                ++a;
            } else if (a >= oldPairs.size() || pairs[b].key < oldPairs[a].key) {
                events.push_back({pairs[b].trigger ? Event::TriggerEnter : Event::CollisionEnter, b, false});
                ++b;
            } else {
                const PairRec& o = oldPairs[a];
                PairRec& nw = pairs[b];
                if (o.trigger != nw.trigger) {
                    // The same two colliders went from touching to triggering (or back).
                    if (o.announced)
                        events.push_back({o.trigger ? Event::TriggerExit : Event::CollisionExit, a, true});
                    nw.announced = false;
                    events.push_back({nw.trigger ? Event::TriggerEnter : Event::CollisionEnter, b, false});
                } else if (!nw.trigger) {
                    events.push_back({Event::CollisionStay, b, false});
                }
                ++a;
                ++b;
            }
        }
        ++delivering;
        for (const PendingEvent& e : events) {
            if (e.fromOld) {
                DeliverPair(oldPairs[e.index], e.ev);
                continue;
            }
            PairRec& p = pairs[e.index];
            if (p.dead) continue;
            p.announced = true;
            DeliverPair(p, e.ev);
        }
        --delivering;
        DrainExits();
        if (std::any_of(pairs.begin(), pairs.end(), [](const PairRec& p) { return p.dead; }))
            std::erase_if(pairs, [](const PairRec& p) { return p.dead; });
    }

    void DrainExits() {
        if (delivering > 0) return;
        ++delivering;
        for (size_t i = 0; i < queuedExits.size(); ++i) {
            PairRec p = queuedExits[i];
            DeliverPair(p, p.trigger ? Event::TriggerExit : Event::CollisionExit);
        }
        queuedExits.clear();
        --delivering;
    }

    // A collider leaves the simulation: its touching pairs end now.
    void EndContactsOf(const Collider* c) {
        bool any = false;
        for (PairRec& p : pairs) {
            if (p.dead || (p.a != c && p.b != c)) continue;
            p.dead = true;
            if (p.announced && !Application::IsQuitting()) {
                queuedExits.push_back(p);
                any = true;
            }
        }
        if (delivering == 0) std::erase_if(pairs, [](const PairRec& p) { return p.dead; });
        if (any) DrainExits();
    }

    // ---- ray casts ------------------------------------------------------------------------------

    struct RayFilter : btCollisionWorld::RayResultCallback {
        int mask = -1;
        bool hitTriggers = true;
        btVector3 from, to;
        RaycastHit* closest = nullptr;
        std::vector<RaycastHit>* all = nullptr;
        const Impl* impl = nullptr;
        bool found = false;

        bool Accept(const ColliderEntry* ce) const {
            if (ce->trigger && !hitTriggers) return false;
            return (mask & (1 << ce->layer)) != 0;
        }
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            auto* tag = static_cast<const ObjTag*>(o->getUserPointer());
            if (!tag) return false;
            if (tag->kind == ObjTag::kCollider) return Accept(static_cast<const ColliderEntry*>(tag));
            auto* be = static_cast<const BodyEntry*>(tag);
            if (be->noSolid) return false;
            for (const ColliderEntry* ce : be->solids)
                if (Accept(ce)) return true;
            return false;
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            const btCollisionObject* o = r.m_collisionObject;
            int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            Collider* c = impl->ResolveCollider(o, child);
            if (!c || !c->entry_ || !Accept(c->entry_)) return m_closestHitFraction;
            if (closest && r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
            btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                             : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            RaycastHit hit;
            hit.collider = c;
            hit.point = EV(from.lerp(to, r.m_hitFraction));
            hit.normal = EV(n.normalized());
            hit.distance = (to - from).length() * r.m_hitFraction;
            hit.rigidbody = impl->BodyOf(c);
            hit.transform = c->transform();
            found = true;
            m_collisionObject = o;
            if (closest) {
                m_closestHitFraction = r.m_hitFraction;
                *closest = hit;
            } else {
                all->push_back(hit);
            }
            return m_closestHitFraction;
        }
    };
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {
    current_ = this;
}

PhysicsWorld::~PhysicsWorld() {
    g_lastStats = impl_->stats;
    impl_.reset();
    if (current_ == this) current_ = nullptr;
}

void PhysicsWorld::Shutdown() {
    g_lastStats = impl_->stats;
}

const PhysicsStats& PhysicsWorld::Stats() const {
    return impl_->stats;
}
int PhysicsWorld::LastSubSteps() const {
    return impl_->lastSubSteps;
}
PhysicsStats PhysicsWorld::LastStats() {
    if (current_) return current_->impl_->stats;
    return g_lastStats;
}

void PhysicsWorld::FixedStep(float dt) {
    if (dt <= 0) return;
    auto t0 = std::chrono::steady_clock::now();
    impl_->Step(dt);
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    impl_->stats.stepSeconds += s;
    impl_->stats.maxStepSeconds = std::max(impl_->stats.maxStepSeconds, s);
}

void PhysicsWorld::AddBody(Rigidbody* rb) {
    BodyEntry* be = rb->entry_;
    if (be && be->active) return;
    if (rb->gameObject()->GetComponent<Rigidbody>() != rb) {
        Log::Warningf("'", rb->gameObject()->Name(),
                      "' has more than one Rigidbody; only the first one simulates");
        return;
    }
    if (!be) {
        auto e = std::make_unique<BodyEntry>();
        e->rb = rb;
        be = e.get();
        rb->entry_ = be;
        impl_->bodyStore.push_back(std::move(e));
    }
    be->active = true;
    be->shapeDirty = true;
    impl_->bodies.push_back(be);
    impl_->attachDirty = true;
    impl_->bodiesDirty = true;
    impl_->stats.bodies = static_cast<int>(impl_->bodies.size());
}

void PhysicsWorld::RemoveBody(Rigidbody* rb) {
    BodyEntry* be = rb->entry_;
    if (!be || !be->active) return;
    impl_->RemoveBodyFromWorld(*be);
    // Keep what the body was doing, so that re-enabling it carries on.
    if (be->body && !be->kinematic) {
        rb->velocity_ = EV(be->body->getLinearVelocity());
        rb->angularVelocity_ = EV(be->body->getAngularVelocity());
    }
    for (ColliderEntry* c : be->solids) {
        c->body = nullptr;
        c->placed = false;
    }
    for (ColliderEntry* c : be->triggers) {
        c->body = nullptr;
        c->placed = false;
    }
    be->solids.clear();
    be->triggers.clear();
    be->active = false;
    std::erase(impl_->bodies, be);
    impl_->attachDirty = true;
    impl_->stats.bodies = static_cast<int>(impl_->bodies.size());
}

void PhysicsWorld::ForgetBody(Rigidbody* rb) {
    BodyEntry* be = rb->entry_;
    if (!be) return;
    RemoveBody(rb);
    rb->entry_ = nullptr;
    std::erase_if(impl_->bodyStore, [be](const std::unique_ptr<BodyEntry>& p) { return p.get() == be; });
}

void PhysicsWorld::BodyChanged(Rigidbody* rb) {
    if (!rb->entry_ || !rb->entry_->active) return;
    rb->entry_->shapeDirty = true;
    impl_->bodiesDirty = true;
}

void PhysicsWorld::AddCollider(Collider* c) {
    ColliderEntry* ce = c->entry_;
    if (ce && ce->active) return;
    if (!ce) {
        auto e = std::make_unique<ColliderEntry>();
        e->col = c;
        ce = e.get();
        c->entry_ = ce;
        impl_->colliderStore.push_back(std::move(e));
    }
    ce->active = true;
    ce->placed = false;
    ce->dirty = true;
    ce->trigger = c->IsTrigger();
    ce->layer = c->gameObject()->Layer();
    impl_->colliders.push_back(ce);
    impl_->attachDirty = true;
    impl_->stats.colliders = static_cast<int>(impl_->colliders.size());
}

void PhysicsWorld::RemoveCollider(Collider* c) {
    ColliderEntry* ce = c->entry_;
    if (!ce || !ce->active) return;
    impl_->DetachFromBody(*ce);
    impl_->RemoveOwn(*ce);
    ce->active = false;
    ce->placed = false;
    std::erase(impl_->colliders, ce);
    impl_->stats.colliders = static_cast<int>(impl_->colliders.size());
    impl_->EndContactsOf(c);
}

void PhysicsWorld::ForgetCollider(Collider* c) {
    ColliderEntry* ce = c->entry_;
    if (!ce) return;
    RemoveCollider(c);
    c->entry_ = nullptr;
    std::erase_if(impl_->colliderStore,
                  [ce](const std::unique_ptr<ColliderEntry>& p) { return p.get() == ce; });
}

void PhysicsWorld::ColliderChanged(Collider* c) {
    if (!c->entry_ || !c->entry_->active) return;
    c->entry_->dirty = true;
    impl_->attachDirty = true;
}

Rigidbody* PhysicsWorld::AttachedBody(const Collider* c) const {
    ColliderEntry* ce = c->entry_;
    if (!ce || !ce->active || !ce->placed || impl_->attachDirty) {
        if (BodyEntry* be = impl_->FindBodyFor(c)) return be->rb;
        return c->GetComponentInParent<Rigidbody>();
    }
    return ce->body ? ce->body->rb : nullptr;
}

void PhysicsWorld::LayerMatrixChanged() {
    // Pairs are filtered when they are made: rebuild them all.
    for (auto& b : impl_->bodies) {
        impl_->RemoveBodyFromWorld(*b);
        b->shapeDirty = true;
    }
    for (auto& c : impl_->colliders) c->dirty = true;
    impl_->attachDirty = true;
    impl_->bodiesDirty = true;
}

void PhysicsWorld::SyncTransforms() {
    impl_->Flush();
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask, bool hitTriggers,
                           RaycastHit* closest, std::vector<RaycastHit>* all) {
    impl_->stats.raycasts++;
    Vec3 dir = direction.Normalized();
    if (dir.SqrLength() == 0 || !(maxDistance > 0)) return false;
    impl_->Flush();
    if (impl_->aabbsStale) {
        impl_->world.updateAabbs();
        impl_->aabbsStale = false;
    }
    float len = std::min(maxDistance, kMaxRayLength);
    Impl::RayFilter cb;
    cb.mask = layerMask;
    cb.hitTriggers = hitTriggers;
    cb.from = BV(origin);
    cb.to = BV(origin + dir * len);
    cb.closest = closest;
    cb.all = all;
    cb.impl = impl_.get();
    impl_->world.rayTest(cb.from, cb.to, cb);
    if (all)
        std::sort(all->begin(), all->end(),
                  [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return cb.found;
}

}  // namespace engine
