/*
 * Registers bodies and colliders with the physics world, decides which pairs may touch, and
 * answers ray casts. Registration only records an entry and raises dirty flags; the Bullet objects
 * are built later, when Flush runs. The stores own the entries and keep them while a component is
 * disabled, whereas the bodies and colliders lists hold just the active ones. Bullet's user
 * pointers lead back to these entries, so an entry must leave the Bullet world before it is freed.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <chrono>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/physics/BulletHeap.h"
#include "engine/physics/internal/PhysicsWorldImpl.h"
#include "engine/scene/GameObject.h"

namespace engine {

using namespace detail;

namespace {
// Copy of the last world's figures, which lets LastStats answer once no world exists.
PhysicsStats g_lastStats;
}  // namespace

PhysicsWorld::Impl::Impl() {
    // Bullet's objects come from the free lists set up before main() (the call links them in).
    static_cast<void>(detail::BulletHeapInstalled());
    detail::BulletHeapReserve();
    // Room for the contacts of a crowded race, so that a busy moment grows no list.
    for (auto* list : {&pairs, &oldPairs, &gathered, &queuedExits}) list->reserve(1024);
    events.reserve(1024);
    movers.reserve(256);
    // Contact receivers rarely nest deeper than a few levels (a hit that destroys a car that hits
    // another); each level's contact list holds a pair's whole manifold.
    for (int depth = 0; depth < 4; ++depth) {
        scratch.push_back(std::make_unique<Collision>());
        // Sized from the capacity of a pair record's point array, so filling in a full manifold
        // doesn't allocate.
        scratch.back()->contacts.reserve(std::size(PairRec{}.pts));
    }
    explosionColliders.reserve(64);
    world.setGravity(BV(gravity));
    // With this callback set, Bullet asks needBroadphaseCollision about a new pair instead of
    // comparing group and mask bits.
    world.getPairCache()->setOverlapFilterCallback(this);
    // Bullet's own continuous collision pass is off; fast bodies are handled by splitting the step
    // into sub-steps.
    world.getDispatchInfo().m_useContinuous = false;
}

// Bullet's world holds plain pointers to these objects, so they are taken out of it before the
// stores that own them are destroyed.
PhysicsWorld::Impl::~Impl() {
    for (auto& b : bodyStore) {
        if (b->inWorld) world.removeRigidBody(b->body.get());
        b->inWorld = false;
    }
    for (auto& c : colliderStore) {
        if (c->ownInWorld) world.removeCollisionObject(c->own.get());
        c->ownInWorld = false;
    }
}

// Turns a Bullet object into the facts the pair filter needs. A tag of kind kBody stands for the
// solids of a body; any other tag is a collider with its own object, either a static one or a
// trigger, which may still belong to a body. An object without a tag yields a default Side.
PhysicsWorld::Impl::Side PhysicsWorld::Impl::SideOf(const btCollisionObject* o) {
    auto* tag = static_cast<ObjTag*>(o->getUserPointer());
    Side s;
    if (!tag) return s;
    if (tag->kind == ObjTag::kBody) {
        auto* b = static_cast<BodyEntry*>(tag);
        s.body = b;
        s.dynamic = !b->kinematic;
        s.layer = b->layer;
        // A body without solids carries just a placeholder shape, which must not touch anything.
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

bool PhysicsWorld::Impl::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    Side a = SideOf(static_cast<btCollisionObject*>(p0->m_clientObject));
    Side b = SideOf(static_cast<btCollisionObject*>(p1->m_clientObject));
    if (!a.valid || !b.valid) return false;
    // A body's trigger has its own Bullet object, so without this test it would report its own
    // body's solids.
    if (a.body && a.body == b.body) return false;
    if (!LayersCollide(a.layer, b.layer)) return false;
    // Two solids need a dynamic side: a kinematic body against a static wall makes no pair. With a
    // trigger involved, a body of either kind on one side is enough, so a kinematic body entering
    // a static trigger passes, while two static triggers don't.
    if (!a.trigger && !b.trigger) return a.dynamic || b.dynamic;
    return a.body != nullptr || b.body != nullptr;
}

// Collects the results of one ray test in one of two modes: closest keeps a single hit, all
// gathers a list. Just one of the two pointers is expected to be set, and closest wins if both
// are.
struct PhysicsWorld::Impl::RayFilter : btCollisionWorld::RayResultCallback {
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
    // Coarse test per Bullet object. The solids of one body can sit on different layers, so the
    // body passes if one of them is acceptable, and addSingleResult then checks the collider that
    // was really hit.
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
        // For a compound shape Bullet puts the child's index in m_triangleIndex; -1 means there
        // was no child information.
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = impl->ResolveCollider(o, child);
        // Returning the unchanged fraction drops this hit without shortening the ray, so colliders
        // behind it can still be found.
        if (!c || !c->entry_ || !Accept(c->entry_)) return m_closestHitFraction;
        if (closest && r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        btVector3 n =
            normalInWorldSpace ? r.m_hitNormalLocal : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        RaycastHit hit;
        hit.collider = c;
        hit.point = EV(from.lerp(to, r.m_hitFraction));
        hit.normal = EV(n.normalized());
        // The fraction runs from 0 to 1 along the ray: 0.2 on a ray 50 long is a distance of 10.
        hit.distance = (to - from).length() * r.m_hitFraction;
        hit.rigidbody = impl->BodyOf(c);
        hit.transform = c->transform();
        found = true;
        m_collisionObject = o;
        if (closest) {
            // Shortening the fraction lets Bullet skip what lies farther away. In the other mode
            // it stays at its start value, so distant hits are still reported.
            m_closestHitFraction = r.m_hitFraction;
            *closest = hit;
        } else {
            all->push_back(hit);
        }
        return m_closestHitFraction;
    }
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {
    current_ = this;
}

PhysicsWorld::~PhysicsWorld() {
    // The figures must be copied before impl_ goes, since they live in it.
    g_lastStats = impl_->stats;
    impl_.reset();
    // If a newer world has already become current, it stays so.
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
    // A step of zero or negative length is not simulated and doesn't count in the timing figures.
    if (dt <= 0) return;
    auto t0 = std::chrono::steady_clock::now();
    impl_->Step(dt);
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    impl_->stats.stepSeconds += s;
    impl_->stats.maxStepSeconds = std::max(impl_->stats.maxStepSeconds, s);
}

std::vector<Collider*>& PhysicsWorld::ColliderScratch() {
    return impl_->explosionColliders;
}

// The entry is created on the first call and reused when the body is enabled again. The Bullet
// body itself is built at the next Flush, because shapeDirty is set.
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
        // Room for a car's colliders, so that parts attached later in its life grow no list.
        e->solids.reserve(8);
        e->triggers.reserve(8);
        be = e.get();
        rb->entry_ = be;
        impl_->bodyStore.push_back(std::move(e));
    }
    be->active = true;
    be->shapeDirty = true;
    impl_->bodies.push_back(be);
    // Colliders on this object or below it may now belong to this body, so attachments are worked
    // out again.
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
        // An unplaced collider is picked up by the next Reattach, which gives it to a body higher
        // up or makes it static.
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

// RemoveBody needs entry_, so the pointer is cleared after it and before the entry is freed.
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
    // Comes last because it can run exit callbacks: by then the collider is inactive and out of
    // the world for code that calls back in.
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

// The cached body is used while attachments are up to date. Otherwise the parents are searched,
// first for an active registered body and then for a Rigidbody component that the world doesn't
// simulate yet.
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
    // A dirty collider is taken out and placed again by Reattach, which makes Bullet filter its
    // pairs anew.
    for (auto& c : impl_->colliders) c->dirty = true;
    impl_->attachDirty = true;
    impl_->bodiesDirty = true;
}

// Move targets are world positions, so the shift is subtracted: a target at x = 1005 with dx =
// 1000 becomes 5. Flush then copies the moved transforms into Bullet without touching velocities.
void PhysicsWorld::ShiftOrigin(float dx, float dy, float dz) {
    for (BodyEntry* be : impl_->bodies)
        if (be->rb && be->rb->hasMoveTarget_)
            be->rb->movePosition_ = be->rb->movePosition_ - Vec3(dx, dy, dz);
    impl_->Flush();
}

void PhysicsWorld::SyncTransforms() {
    impl_->Flush();
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask, bool hitTriggers,
                           RaycastHit* closest, std::vector<RaycastHit>* all) {
    impl_->stats.raycasts++;
    Vec3 dir = direction.Normalized();
    // The negated comparison also turns away a NaN distance. The cast has been counted by this
    // point.
    if (dir.SqrLength() == 0 || !(maxDistance > 0)) return false;
    impl_->Flush();
    // Ray tests go through the bounding boxes, which are refreshed just when something moved since
    // the last refresh.
    if (impl_->aabbsStale) {
        impl_->world.updateAabbs();
        impl_->aabbsStale = false;
    }
    // The default distance is infinite, and the end point handed to Bullet has to be finite.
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
    // Bullet reports hits in the order of its search tree, not by distance.
    if (all)
        std::sort(all->begin(), all->end(),
                  [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return cb.found;
}

}  // namespace engine
