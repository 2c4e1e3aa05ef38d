// Contact delivery: the pairs of a step become enter, stay and exit callbacks, once per pair.

#include "engine/physics/internal/PhysicsWorldImpl.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/scene/GameObject.h"

namespace engine {

using namespace detail;

// The pool is a stack indexed by scratchDepth: a callback that causes another delivery gets the
// next Collision, so the one it was handed is not overwritten. The entries are heap objects, so
// growing the vector does not move those still in use. The depth rises by one at a time, so one
// push is enough.
Collision& PhysicsWorld::Impl::Scratch() {
    if (scratchDepth >= scratch.size()) scratch.push_back(std::make_unique<Collision>());
    return *scratch[scratchDepth];
}

template <typename Fn>
void PhysicsWorld::Impl::ForReceivers(Collider* self, Rigidbody* body, Fn&& fn) {
    GameObject* objs[2] = {self ? self->gameObject() : nullptr, nullptr};
    // A body on the collider's own object adds no second receiver, or its components would hear
    // the event twice.
    if (body && !body->IsDestroyed() && body->gameObject() != objs[0]) objs[1] = body->gameObject();
    for (GameObject* go : objs) {
        if (!go || go->IsDestroyed() || !go->ActiveInHierarchy()) continue;
        const auto& comps = go->Components();
        // By index, with the size read anew on each turn, because a callback may add components
        // and reallocate the list.
        for (size_t i = 0; i < comps.size(); ++i) {
            Component* c = comps[i].get();
            if (c->IsDestroyed() || !c->Awoken()) continue;
            fn(c);
            // The callback may have destroyed or deactivated its own object; the components after
            // it then hear nothing.
            if (go->IsDestroyed() || !go->ActiveInHierarchy()) break;
        }
    }
}

void PhysicsWorld::Impl::DeliverSide(const PairRec& p, bool sideA, Event ev) {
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
    // Velocity of the other as seen from self, taken from before the sub-step: self at 10 and
    // other at 4 along z give -6.
    col.relativeVelocity = EV(vo - vs);
    col.contacts.clear();
    btVector3 impulse(0, 0, 0);
    if (ev != Event::CollisionExit) {
        for (int i = 0; i < p.count; ++i) {
            const RawContact& rc = p.pts[i];
            // Gather stores the normal pointing from b towards a, so it is flipped for side b and
            // points at the receiver on both sides.
            btVector3 n = sideA ? rc.normal : -rc.normal;
            col.contacts.push_back({EV(rc.point), EV(n), self, other, rc.separation});
            impulse += n * rc.impulse;
        }
    }
    col.impulse = EV(impulse);
    // Raised before the callbacks run, so that a nested DeliverSide takes another scratch entry;
    // lowered once they are done.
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

void PhysicsWorld::Impl::DeliverPair(const PairRec& p, Event ev) {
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

void PhysicsWorld::Impl::Deliver() {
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
        // A new pair stays unannounced until its enter is about to go out. If an earlier callback
        // ends it first, EndContactsOf then queues no exit for an enter nobody heard.
        rec.announced = existed;
        rec.dead = false;
        pairs.push_back(rec);
        i = j;
    }
    events.clear();
    size_t a = 0, b = 0;
    // Merge of two lists sorted by key: old keys {3, 5} and new keys {5, 9} give exit 3, stay 5,
    // enter 9 (no stay for 5 if it is a trigger).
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
    // While this is above zero, EndContactsOf marks pairs dead instead of erasing them, so the
    // indices held in events stay valid.
    ++delivering;
    for (const PendingEvent& e : events) {
        if (e.fromOld) {
            DeliverPair(oldPairs[e.index], e.ev);
            continue;
        }
        PairRec& p = pairs[e.index];
        if (p.dead) continue;
        // Set before the callbacks: if one of them ends this very contact, EndContactsOf still
        // queues the matching exit.
        p.announced = true;
        DeliverPair(p, e.ev);
    }
    --delivering;
    // The counter has to be back down first, as DrainExits returns at once while a delivery is
    // running.
    DrainExits();
    if (std::any_of(pairs.begin(), pairs.end(), [](const PairRec& p) { return p.dead; }))
        std::erase_if(pairs, [](const PairRec& p) { return p.dead; });
}

void PhysicsWorld::Impl::DrainExits() {
    if (delivering > 0) return;
    ++delivering;
    // Exit callbacks can queue more exits, which this loop picks up in turn; the record is copied
    // because a push may move the vector.
    for (size_t i = 0; i < queuedExits.size(); ++i) {
        PairRec p = queuedExits[i];
        DeliverPair(p, p.trigger ? Event::TriggerExit : Event::CollisionExit);
    }
    queuedExits.clear();
    --delivering;
}

void PhysicsWorld::Impl::EndContactsOf(const Collider* c) {
    bool any = false;
    for (PairRec& p : pairs) {
        if (p.dead || (p.a != c && p.b != c)) continue;
        p.dead = true;
        if (p.announced && !Application::IsQuitting()) {
            queuedExits.push_back(p);
            any = true;
        }
    }
    // Erasing during a delivery would shift the pairs that a running Deliver still indexes.
    if (delivering == 0) std::erase_if(pairs, [](const PairRec& p) { return p.dead; });
    if (any) DrainExits();
}

}  // namespace engine
