// Body sync: the Bullet objects that mirror bodies and colliders, kept in step with the components.

#include "engine/physics/internal/PhysicsWorldImpl.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace engine {

using namespace detail;

// Computes the world-size box of a collider. A mirrored or zero scale is made usable: size (2, 1,
// 4) with scale (1, -2, 0) gives half extents (1, 1, 0.005). Replacing the shape frees the old
// one, so whatever uses it must be out of the Bullet world first.
void PhysicsWorld::Impl::UpdateColliderShape(ColliderEntry& ce) {
    const Transform* t = ce.col->transform();
    Vec3 s = Abs(t->LossyScale());
    Vec3 half = Scale(ce.col->ShapeSize(), s) * 0.5f;
    half = {std::max(half.x, 0.005f), std::max(half.y, 0.005f), std::max(half.z, 0.005f)};
    ce.minHalf = std::min(half.x, std::min(half.y, half.z));
    // The box is reused while its half extents differ by no more than about a millionth of a unit,
    // which spares an allocation on each rebuild.
    if (!ce.shape || (ce.shape->getHalfExtentsWithMargin() - BV(half)).length2() > 1e-12f) {
        ce.shape = std::make_unique<btBoxShape>(BV(half));
        // The margin lies inside the box, so it must stay smaller than the thinnest half extent:
        // half of 0.005 gives a margin of 0.0025.
        ce.shape->setMargin(std::min(0.04f, 0.5f * ce.minHalf));
    }
    ce.scale = s;
    ce.layer = ce.col->gameObject()->Layer();
}

// The Bullet object is kept for the next PlaceOwn; calling this for a collider that isn't in the
// world is harmless.
void PhysicsWorld::Impl::RemoveOwn(ColliderEntry& ce) {
    if (ce.ownInWorld) world.removeCollisionObject(ce.own.get());
    ce.ownInWorld = false;
    aabbsStale = true;
}

// Gives a static collider or a trigger its own Bullet object at its current pose. It is removed
// first and added again even if already present, so that its pairs are filtered with the present
// layer and trigger state.
void PhysicsWorld::Impl::PlaceOwn(ColliderEntry& ce) {
    RemoveOwn(ce);
    if (!ce.own) {
        ce.own = std::make_unique<btCollisionObject>();
        // The cast to ObjTag matters: SideOf and the ray filter read the pointer back as an ObjTag
        // before going to the entry type.
        ce.own->setUserPointer(static_cast<ObjTag*>(&ce));
    }
    UpdateColliderShape(ce);
    ce.own->setCollisionShape(ce.shape.get());
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    // Contacts with a trigger are still detected, but the solver doesn't push anything because of
    // them.
    if (ce.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    ce.own->setCollisionFlags(flags);
    ce.own->setFriction(0.6f);
    btTransform pose = ColliderPose(ce.col);
    // The offset to the body is what FollowBody later uses to carry the trigger along. The body's
    // Bullet pose is preferred when it is in the world, as FollowBody multiplies by that pose.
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

// Takes out the body together with its triggers, which are separate Bullet objects. The body is
// kept for reuse and comes back through RebuildBody.
void PhysicsWorld::Impl::RemoveBodyFromWorld(BodyEntry& be) {
    if (be.inWorld) world.removeRigidBody(be.body.get());
    be.inWorld = false;
    for (ColliderEntry* t : be.triggers) RemoveOwn(*t);
    aabbsStale = true;
}

void PhysicsWorld::Impl::ApplyConstraints(BodyEntry& be) {
    RigidbodyConstraints c = be.rb->constraints_;
    using RC = RigidbodyConstraints;
    // A factor of 0 cancels what forces and impulses do along a frozen axis, and 1 leaves it
    // alone. Freezing just Y gives (1, 0, 1).
    btVector3 lin(HasFlag(c, RC::FreezePositionX) ? 0 : 1, HasFlag(c, RC::FreezePositionY) ? 0 : 1,
                  HasFlag(c, RC::FreezePositionZ) ? 0 : 1);
    btVector3 ang(HasFlag(c, RC::FreezeRotationX) ? 0 : 1, HasFlag(c, RC::FreezeRotationY) ? 0 : 1,
                  HasFlag(c, RC::FreezeRotationZ) ? 0 : 1);
    be.body->setLinearFactor(lin);
    be.body->setAngularFactor(ang);
}

void PhysicsWorld::Impl::ApplyGravity(BodyEntry& be) {
    btRigidBody* b = be.body.get();
    if (be.rb->useGravity_ && !be.kinematic) {
        b->setFlags(b->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        b->setGravity(BV(gravity));
    } else {
        // Without the flag, adding the body to the world would give it the world's gravity.
        b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b->setGravity(btVector3(0, 0, 0));
    }
}

// Inertia is computed from the shape currently set on the body, so the shape must be assigned
// before this is called.
void PhysicsWorld::Impl::ApplyMass(BodyEntry& be) {
    btRigidBody* b = be.body.get();
    if (be.kinematic) {
        b->setMassProps(0, btVector3(0, 0, 0));
        // Zero mass marks the body static; a kinematic body must stay in the moving set.
        b->setCollisionFlags((b->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                             btCollisionObject::CF_KINEMATIC_OBJECT);
        // A kinematic body must not fall asleep. The forced variant is needed because the plain
        // setter can't leave this state again, which the dynamic branch relies on when a body
        // switches back.
        b->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        float m = be.rb->EffectiveMass();
        btVector3 inertia(0, 0, 0);
        b->getCollisionShape()->calculateLocalInertia(m, inertia);
        b->setMassProps(m, inertia);
        b->setCollisionFlags(b->getCollisionFlags() &
                             ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT));
        if (b->getActivationState() == DISABLE_DEACTIVATION) b->forceActivationState(ACTIVE_TAG);
    }
    b->updateInertiaTensor();
}

// Builds or refreshes the Bullet body from its component and its colliders. The order matters: out
// of the world, collider shapes, body shape, mass, pose, velocity, back into the world, and the
// triggers last. The same Bullet body is reused, so pointers to it stay valid.
void PhysicsWorld::Impl::RebuildBody(BodyEntry& be) {
    Rigidbody* rb = be.rb;
    RemoveBodyFromWorld(be);
    btTransform pose = PoseOf(rb->transform());
    btTransform inv = pose.inverse();
    // Offsets are relative to the body: with an unrotated body at x = 10, a collider at x = 12
    // gets a local x of 2.
    for (ColliderEntry* c : be.solids) {
        UpdateColliderShape(*c);
        c->local = inv * ColliderPose(c->col);
        c->version = c->col->transform()->Version();
    }
    btCollisionShape* shape = nullptr;
    be.noSolid = be.solids.empty();
    // Bullet needs some shape to compute inertia, so a body without solids gets a small sphere.
    // noSolid keeps it out of contacts and ray casts, while the body can still move and carry
    // triggers.
    if (be.noSolid) {
        if (!be.dummy) be.dummy = std::make_unique<btSphereShape>(0.1f);
        shape = be.dummy.get();
    } else if (be.solids.size() == 1 && IsIdentity(be.solids[0]->local)) {
        shape = be.solids[0]->shape.get();
    } else {
        if (!be.compound)
            be.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(be.solids.size()));
        // Children are removed from the end, so no remaining child has to be moved.
        while (be.compound->getNumChildShapes() > 0)
            be.compound->removeChildShapeByIndex(be.compound->getNumChildShapes() - 1);
        for (ColliderEntry* c : be.solids) be.compound->addChildShape(c->local, c->shape.get());
        shape = be.compound.get();
    }
    // Smallest half extent among the solids, or among the triggers if there are no solids: 0.4 and
    // 0.15 give 0.15. A body with no colliders keeps 0.5.
    be.minHalf = 0.5f;
    bool first = true;
    for (ColliderEntry* c : be.solids.empty() ? be.triggers : be.solids) {
        be.minHalf = first ? c->minHalf : std::min(be.minHalf, c->minHalf);
        first = false;
    }
    be.kinematic = rb->isKinematic_;
    if (!be.body) {
        // The mass of 1 is provisional, as ApplyMass sets the real one. There is no motion state
        // because Flush and WriteBack copy poses themselves.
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
        // The component's values carry the motion across the rebuild, with the frozen axes masked
        // out.
        be.body->setLinearVelocity(BV(rb->MaskLinear(rb->velocity_)));
        be.body->setAngularVelocity(BV(rb->MaskAngular(rb->angularVelocity_)));
    } else {
        be.body->setLinearVelocity(btVector3(0, 0, 0));
        be.body->setAngularVelocity(btVector3(0, 0, 0));
    }
    world.addRigidBody(be.body.get(), 1, -1);
    // Runs after the body is added, since adding it can overwrite its gravity.
    ApplyGravity(be);
    be.inWorld = true;
    be.layer = rb->gameObject()->Layer();
    be.scale = rb->transform()->LossyScale();
    be.version = rb->transform()->Version();
    // Placed once inWorld is set, so that PlaceOwn measures their offsets from the new Bullet
    // pose.
    for (ColliderEntry* t : be.triggers) PlaceOwn(*t);
    be.shapeDirty = false;
    // These settings have just been applied in full; other dirty bits are left alone.
    rb->dirty_ &= ~(Rigidbody::kDirtyMass | Rigidbody::kDirtyKinematic | Rigidbody::kDirtyConstraints |
                    Rigidbody::kDirtyGravity | Rigidbody::kDirtyVelocity | Rigidbody::kDirtyAngularVelocity);
    if (!be.kinematic) be.body->activate(true);
    aabbsStale = true;
}

// Walks up from the collider's own object and takes the nearest active body. A disabled Rigidbody
// is passed over, so the collider can join one higher up.
BodyEntry* PhysicsWorld::Impl::FindBodyFor(const Collider* c) const {
    for (Transform* t = c->transform(); t; t = t->Parent())
        if (auto* rb = t->gameObject()->GetComponent<Rigidbody>())
            if (rb->entry_ && rb->entry_->active) return rb->entry_;
    return nullptr;
}

// The body leaves the world at once because its shape may still refer to this collider's box. The
// next Flush builds it again from the colliders that remain.
void PhysicsWorld::Impl::DetachFromBody(ColliderEntry& ce) {
    if (!ce.body) return;
    BodyEntry& be = *ce.body;
    RemoveBodyFromWorld(be);
    std::erase(be.solids, &ce);
    std::erase(be.triggers, &ce);
    be.shapeDirty = true;
    bodiesDirty = true;
    ce.body = nullptr;
}

void PhysicsWorld::Impl::Reattach() {
    attachDirty = false;
    for (auto& cep : colliders) {
        ColliderEntry& ce = *cep;
        BodyEntry* nb = FindBodyFor(ce.col);
        bool trig = ce.col->IsTrigger();
        // An unchanged collider is left alone; rebuilding it would also rebuild its whole body.
        if (ce.placed && !ce.dirty && nb == ce.body && trig == ce.trigger) continue;
        DetachFromBody(ce);
        RemoveOwn(ce);
        ce.trigger = trig;
        ce.dirty = false;
        ce.placed = true;
        ce.body = nb;
        if (nb) {
            (trig ? nb->triggers : nb->solids).push_back(&ce);
            // Solids become part of the body's shape, so the body has to be rebuilt. Flush does
            // that right after this pass.
            RemoveBodyFromWorld(*nb);
            nb->shapeDirty = true;
            bodiesDirty = true;
            // The trigger's own object is placed at the end of RebuildBody, but its minHalf is
            // read before that when the body has no solids.
            if (trig) UpdateColliderShape(ce);
        } else {
            PlaceOwn(ce);
        }
    }
}

// Brings Bullet in line with the scene. Attachments come first because they decide which bodies
// need rebuilding; moved bodies and their children follow, then static colliders. Transform
// versions keep the cost low, as an unchanged version means no pose has to be compared.
void PhysicsWorld::Impl::Flush() {
    if (attachDirty) Reattach();
    if (bodiesDirty) {
        bodiesDirty = false;
        for (auto& b : bodies)
            if (b->shapeDirty || !b->inWorld) RebuildBody(*b);
    }
    for (auto& bp : bodies) {
        BodyEntry& be = *bp;
        Transform* t = be.rb->transform();
        // Pairs are filtered when they are made, so a new layer takes effect by removing and
        // adding the body again.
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
            // Scene code moved the object: the pose jumps there and the velocity is kept. Waking
            // the body lets it react to its new surroundings.
            btTransform pose = PoseOf(t);
            be.body->setCenterOfMassTransform(pose);
            be.body->setInterpolationWorldTransform(pose);
            if (!be.kinematic) be.body->activate(true);
            be.version = t->Version();
            aabbsStale = true;
        }
        const btTransform& pose = be.body->getWorldTransform();
        // A child's version can also change because the body itself moved. Comparing the offset to
        // the body separates that harmless case from a child that moved relative to it, which
        // needs a new shape.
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
        // The body may have been moved just above, and its triggers have separate poses.
        for (ColliderEntry* c : be.triggers) FollowBody(*c);
    }
    for (auto& cp : colliders) {
        ColliderEntry& ce = *cp;
        // Colliders of a body were handled in the loop above; this one is for static colliders
        // with an object in the world.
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
            // Recording the version keeps this search from repeating for the same move.
            ce.version = t->Version();
            continue;
        }
        if (!NearlyEqual(Abs(t->LossyScale()), ce.scale)) {
            // The box has the scale baked in, so a new scale needs a new shape and not just a new
            // pose.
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

// Uses the body's Bullet pose and not the scene transform, so it gives the right place even before
// WriteBack. An unrotated body at x = 30 and an offset of 2 put the trigger at 32.
void PhysicsWorld::Impl::FollowBody(ColliderEntry& ce) {
    if (!ce.ownInWorld || !ce.body || !ce.body->inWorld) return;
    btTransform pose = ce.body->body->getWorldTransform() * ce.local;
    ce.own->setWorldTransform(pose);
    ce.own->setInterpolationWorldTransform(pose);
}

// Puts frozen axes back to exactly where the step started, so small solver corrections can't add
// up to a drift. Position is restored axis by axis, rotation as a whole.
void PhysicsWorld::Impl::RestoreFrozen(BodyEntry& be) {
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
    // Keeps the interpolation pose equal to the corrected one.
    be.body->setInterpolationWorldTransform(t);
}

// Copies the simulated poses and velocities to the components. Sleeping bodies are skipped after
// their sleeping flag is set, which leaves their transforms and versions untouched.
void PhysicsWorld::Impl::WriteBack() {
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
        // Remembering the new versions, here and for the colliders, stops the next Flush from
        // taking this write for a move made by the scene.
        be.version = tr->Version();
        for (ColliderEntry* c : be.solids) c->version = c->col->transform()->Version();
        for (ColliderEntry* c : be.triggers) c->version = c->col->transform()->Version();
        if (be.kinematic) {
            // A kinematic body has no simulated velocity, so it is derived from the distance
            // covered: 0.5 units in a 0.02 s step is 25 units per second, and zero without a move.
            rb->velocity_ =
                be.kinMoving ? EV(be.kinTarget.getOrigin() - be.stepStart.getOrigin()) / lastDt : Vec3{};
        } else {
            rb->velocity_ = EV(b->getLinearVelocity());
            rb->angularVelocity_ = EV(b->getAngularVelocity());
        }
    }
}

}  // namespace engine
