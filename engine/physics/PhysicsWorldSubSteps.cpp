// The step: inputs of the bodies, how many sub-steps keep fast bodies from passing through each other,
// and the contacts gathered after each sub-step.

#include "engine/physics/internal/PhysicsWorldImpl.h"

#include <algorithm>

namespace engine {

using namespace detail;

void PhysicsWorld::Impl::ApplyInputs(float dt) {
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
                // Starting from the current pose leaves the part without a target as it is: a lone
                // MovePosition keeps the rotation.
                be.kinTarget = be.stepStart;
                if (rb->hasMoveTarget_) be.kinTarget.setOrigin(BV(rb->movePosition_));
                if (rb->hasMoveRotation_) be.kinTarget.setRotation(BQ(rb->moveRotation_));
                be.kinMoving = true;
                rb->hasMoveTarget_ = rb->hasMoveRotation_ = false;
            }
            rb->dirty_ = 0;
            rb->linearPerSecond_ = rb->linearInstant_ = rb->torquePerSecond_ = rb->torqueInstant_ = Vec3{};
            rb->angularPerSecond_ = rb->angularInstant_ = Vec3{};
            rb->requestWake_ = rb->requestSleep_ = false;
            continue;
        }
        // A velocity written since the last step replaces the solver's; otherwise the solver's own
        // is the base.
        Vec3 v = (d & Rigidbody::kDirtyVelocity) ? rb->velocity_ : EV(b->getLinearVelocity());
        Vec3 w = (d & Rigidbody::kDirtyAngularVelocity) ? rb->angularVelocity_ : EV(b->getAngularVelocity());
        // Instant parts count in full, per-second parts by the step length: 10 per second at dt
        // 0.02 adds 0.2.
        Vec3 dv = rb->linearInstant_ + rb->linearPerSecond_ * dt;
        Vec3 torque = rb->torqueInstant_ + rb->torquePerSecond_ * dt;
        Vec3 dw = rb->angularInstant_ + rb->angularPerSecond_ * dt;
        if (torque.SqrLength() > 0) dw += EV(b->getInvInertiaTensorWorld() * BV(torque));
        bool pushed = dv.SqrLength() > 0 || dw.SqrLength() > 0;
        v += dv;
        w += dw;
        // Damping by a linear factor: drag 2 at dt 0.02 keeps 0.96 of the speed. The clamp matters
        // for large drags; 60 would give -0.2 and reverse the motion.
        if (rb->drag_ > 0) v *= std::max(0.0f, 1.0f - rb->drag_ * dt);
        if (rb->angularDrag_ > 0) w *= std::max(0.0f, 1.0f - rb->angularDrag_ * dt);
        float wl = w.Length();
        // A negative limit means no limit. The length is above zero whenever the division runs.
        if (rb->maxAngularVelocity_ >= 0 && wl > rb->maxAngularVelocity_) w *= rb->maxAngularVelocity_ / wl;
        v = rb->MaskLinear(v);
        w = rb->MaskAngular(w);
        b->setLinearVelocity(BV(v));
        b->setAngularVelocity(BV(w));
        rb->linearPerSecond_ = rb->linearInstant_ = rb->torquePerSecond_ = rb->torqueInstant_ = Vec3{};
        rb->angularPerSecond_ = rb->angularInstant_ = Vec3{};
        // Checked first: a sleep request wins over a wake or push recorded for the same step, and
        // the velocities just set are cleared.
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

void PhysicsWorld::Impl::Aabb(const btCollisionObject* o, btVector3& mn, btVector3& mx) {
    o->getCollisionShape()->getAabb(o->getWorldTransform(), mn, mx);
}

bool PhysicsWorld::Impl::Overlap(const btVector3& amn, const btVector3& amx, const btVector3& bmn,
                                 const btVector3& bmx) {
    return amn.x() <= bmx.x() && amx.x() >= bmn.x() && amn.y() <= bmx.y() && amx.y() >= bmn.y() &&
           amn.z() <= bmx.z() && amx.z() >= bmn.z();
}

float PhysicsWorld::Impl::TriggerStride(const btVector3& dir, const btVector3& halfA,
                                        const btVector3& halfB) {
    // The boxes overlap along `dir` over twice the sum of their half sizes in that direction.
    btVector3 h = halfA + halfB;
    // Half sizes of 0.5 and 2 along z, with motion along z, give 2.5. The boxes then overlap for 5
    // units of travel and the stride is 4.5, a little less, so a sub-step lands inside.
    float across = std::fabs(dir.x()) * h.x() + std::fabs(dir.y()) * h.y() + std::fabs(dir.z()) * h.z();
    return 1.8f * across;
}

// Gives each mover the box it sweeps in this step, then looks for the tightest ratio of travel to
// allowed stride, first between movers, then against colliders found by the broadphase. The result
// is the largest need, from 1 to kMaxSubSteps. Travel is taken as a straight line; rotation is not
// counted.
int PhysicsWorld::Impl::PlanSubSteps(float dt) {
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
        // A body with noSolid set has its box built from its triggers that are in the world; with
        // none there it is left out.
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
        // The union of the start and end box: z 0 to 4 moved by 3 sweeps 0 to 7.
        smn.setMin(mn + disp);
        smx.setMax(mx + disp);
        movers.push_back({&be, disp, smn, smx, (mx - mn) * 0.5f});
    }
    int n = 1;
    auto need = [&](float travel, float stride) {
        if (travel <= stride) return;
        // Travel 1 at stride 0.3 needs ceil(3.33) = 4 sub-steps. The floor on the stride avoids a
        // division by zero.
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
        // Sorted by lower z, so the first mover that starts beyond a's end rules out those after
        // it.
        for (size_t j = i + 1; j < movers.size() && movers[j].mn.z() <= a.mx.z(); ++j) {
            const Mover& c = movers[j];
            // What counts is the motion between the two: 0.6 each in the same direction is 0,
            // head-on it is 1.2.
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
            // Kept as a ratio, so one number covers colliders with different strides: 2 travelled
            // at stride 0.5 is 4.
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

btVector3 PhysicsWorld::Impl::VelocityOf(const Rigidbody* rb) {
    if (!rb || !rb->entry_) return {0, 0, 0};
    // Step records preVel before the sub-step is solved, so a collision reports the approach speed
    // and not the speed after the bounce. No body means zero.
    return rb->entry_->preVel;
}

void PhysicsWorld::Impl::Gather(int sub) {
    int nm = dispatcher.getNumManifolds();
    // Records are merged within this sub-step alone; a pair touching in several sub-steps keeps
    // one record for each, and Deliver picks.
    size_t first = gathered.size();
    for (int i = 0; i < nm; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        int np = m->getNumContacts();
        if (np == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        bool trigger =
            (o0->getCollisionFlags() | o1->getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE;
        // Bullet also keeps points that are near but not touching. Triggers need real overlap;
        // solids are accepted up to kSolidTouchDistance.
        float limit = trigger ? 0.0f : kSolidTouchDistance;
        for (int k = 0; k < np; ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            if (p.getDistance() > limit) continue;
            Collider* c0 = ResolveCollider(o0, p.m_index0);
            Collider* c1 = ResolveCollider(o1, p.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            // Ordering by id makes the key independent of Bullet's body order: ids 12 and 7 give a
            // = 7, b = 12 either way round.
            bool swap = c0->GetInstanceID() > c1->GetInstanceID();
            Collider* a = swap ? c1 : c0;
            Collider* b = swap ? c0 : c1;
            uint64_t key = PairKey(a->GetInstanceID(), b->GetInstanceID());
            // Looked up afresh for each point, as emplace_back may move the records.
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

void PhysicsWorld::Impl::Step(float dt) {
    lastDt = dt;
    Flush();
    Vec3 g = Physics::Gravity();
    if (!(g == gravity)) {
        gravity = g;
        world.setGravity(BV(g));
        // Bullet's setGravity also writes to bodies, so each body's own setting is applied again
        // after it.
        for (auto& b : bodies) ApplyGravity(*b);
    }
    ApplyInputs(dt);
    // Reads the velocities and kinematic targets that ApplyInputs has just set, so it has to come
    // second.
    int n = PlanSubSteps(dt);
    lastSubSteps = n;
    float sub = dt / static_cast<float>(n);
    gathered.clear();
    for (int k = 0; k < n; ++k) {
        for (auto& bp : bodies) {
            BodyEntry& be = *bp;
            be.preVel = be.body->getLinearVelocity();
            if (be.kinMoving) {
                // Measured from the start pose, not added up: with n = 4 the fractions are 0.25,
                // 0.5, 0.75 and 1, so the last sub-step lands on the target.
                float f = static_cast<float>(k + 1) / static_cast<float>(n);
                btTransform t;
                t.setOrigin(be.stepStart.getOrigin().lerp(be.kinTarget.getOrigin(), f));
                t.setRotation(be.stepStart.getRotation().slerp(be.kinTarget.getRotation(), f));
                be.body->setWorldTransform(t);
                // A kinematic body is placed, not pushed, so its speed for contacts comes from the
                // whole move: 0.5 in 0.02 s is 25.
                be.preVel = (be.kinTarget.getOrigin() - be.stepStart.getOrigin()) / dt;
            }
        }
        // Zero as the second argument makes Bullet take exactly one step of this length, without
        // its own fixed-step clock.
        world.stepSimulation(sub, 0);
        for (auto& bp : bodies) {
            RestoreFrozen(*bp);
            for (ColliderEntry* t : bp->triggers) FollowBody(*t);
        }
        // Taken after each sub-step, because the next one updates the manifolds.
        Gather(k);
    }
    aabbsStale = true;
    stats.steps++;
    stats.subSteps += n;
    stats.maxSubSteps = std::max(stats.maxSubSteps, n);
    WriteBack();
    // Last, because callbacks may change or remove bodies, and no loop over them is running here.
    Deliver();
}

}  // namespace engine
