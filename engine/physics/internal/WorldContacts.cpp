// Contacts: which pairs may touch (the event matrix and the layer matrix), what touched in a step,
// and the enter/stay/exit hooks that follow.
//
// A pair of colliders is keyed by their instance ids (lower first), so the pairs of a step sort
// the same way in every run and the hooks go out in a fixed order: trigger hooks first, then
// collision hooks, each in key order; for each pair the lower id's objects hear first.
//
// Only what someone hears costs anything: a hook goes to the components whose type overrides it
// (HookBits), an object none of whose components has the hook is passed over, and the contact
// points of a pair are gathered only when one side hears its collision. Which hooks are heard is
// settled when the step's events are made: a component added by another contact hook hears its
// pairs from the next step on, as a component added during a frame hook waits for the next frame.

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/World.h"

namespace engine::physics_detail {

namespace {

uint64_t KeyOf(int lower, int higher) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(lower)) << 32) |
           static_cast<uint32_t>(higher);
}

// Enter, stay and exit are consecutive bits in HookBits, in the order of World::Phase.
static_assert(kHookTriggerStay == kHookTriggerEnter << 1 &&
              kHookTriggerExit == kHookTriggerEnter << 2 &&
              kHookCollisionStay == kHookCollisionEnter << 1 &&
              kHookCollisionExit == kHookCollisionEnter << 2);

uint32_t HookOf(bool trigger, int phase) {
    return (trigger ? kHookTriggerEnter : kHookCollisionEnter) << phase;
}

/// The contact hooks of the objects that hear what happens to a collider: its own and its body's.
uint32_t HooksHeardBy(const Collider* c) {
    uint32_t hooks = c->gameObject()->hookMask();
    if (const Rigidbody* body = c->attachedRigidbody()) hooks |= body->gameObject()->hookMask();
    return hooks;
}
uint32_t HooksHeardBy(const ColliderRecord* r) {
    uint32_t hooks = r->gameObject->hookMask();
    if (r->body) hooks |= r->body->gameObject->hookMask();
    return hooks;
}

}  // namespace

bool World::MayEverMeet(const ObjectRecord* a, const ObjectRecord* b) {
    if (a->isTrigger() || b->isTrigger()) {
        // A trigger reports any collider that has a body, kinematic included.
        return a->body || b->body;
    }
    // Collisions need a dynamic body on at least one side.
    return a->isDynamic() || b->isDynamic();
}

void World::SyncFilter(ObjectRecord& r) const {
    btBroadphaseProxy* proxy = r.object ? r.object->getBroadphaseHandle() : nullptr;
    if (!proxy) return;  // not in the world: synced when it goes in
    const bool detects = !r.body || r.body->rb->detectCollisions();
    const int layer = r.layer & 31;
    proxy->m_collisionFilterGroup = detects ? static_cast<int>(1u << layer) : 0;
    proxy->m_collisionFilterMask =
        detects ? static_cast<int>(settings_.collisionMasks[static_cast<size_t>(layer)]) : 0;
}

void World::SyncFilters(BodyRecord* b) const {
    SyncFilter(b->obj);
    for (ColliderRecord* r : b->triggers) SyncFilter(r->own);
}

void World::SetLayersCollide(int a, int b, bool collide) {
    settings_.SetLayersCollide(a, b, collide);
    for (BodyRecord* body : bodies_) SyncFilters(body);
    for (const Bodyless& x : bodyless_) SyncFilter(x.record->own);
}

void World::CollectContacts() {
    // One hit per touching manifold; a compound body's manifold holds points of several of its
    // colliders, so there each point is a hit of its own.
    hits_.clear();
    points_.clear();
    const int manifolds = dispatcher_->getNumManifolds();
    uint32_t seq = 0;
    auto add = [&](const btPersistentManifold* m, const ObjectRecord* r0, const ObjectRecord* r1,
                   int index0, int index1, int point) {
        ColliderRecord* c0 = r0->RecordAt(index0);
        ColliderRecord* c1 = r1->RecordAt(index1);
        if (!c0 || !c1 || c0 == c1) return;
        Hit h;
        h.seq = seq++;
        h.manifold = m;
        h.point = point;
        h.swapped = c1->id < c0->id;
        h.a = h.swapped ? c1 : c0;
        h.b = h.swapped ? c0 : c1;
        h.key = KeyOf(h.a->id, h.b->id);
        h.trigger = r0->isTrigger() || r1->isTrigger();
        hits_.push_back(h);
    };
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        if (n == 0) continue;
        auto* r0 = static_cast<const ObjectRecord*>(m->getBody0()->getUserPointer());
        auto* r1 = static_cast<const ObjectRecord*>(m->getBody1()->getUserPointer());
        if (!r0 || !r1) continue;
        if (!r0->compound && !r1->compound) {
            add(m, r0, r1, 0, 0, -1);
            continue;
        }
        for (int k = 0; k < n; ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            add(m, r0, r1, p.m_index0, p.m_index1, k);
        }
    }
    std::sort(hits_.begin(), hits_.end(), [](const Hit& x, const Hit& y) {
        return x.key != y.key ? x.key < y.key : x.seq < y.seq;
    });

    // Group the hits by pair and compare with the pairs of the last step.
    nextPairs_.clear();
    events_.clear();
    auto makeEvent = [](const Pair& pair, Phase phase, uint32_t hooks) {
        Event e{};
        e.pair = pair;
        e.phase = phase;
        e.alive = true;
        e.heard = (hooks & HookOf(pair.trigger, static_cast<int>(phase))) != 0;
        return e;
    };
    auto makeExit = [&](const Pair& pair) {
        return makeEvent(pair, Phase::Exit, HooksHeardBy(pair.a) | HooksHeardBy(pair.b));
    };
    size_t prev = 0;
    auto exitUpTo = [&](uint64_t key) {
        while (prev < pairs_.size() && pairs_[prev].key < key)
            events_.push_back(makeExit(pairs_[prev++]));
    };
    for (size_t i = 0; i < hits_.size();) {
        size_t j = i;
        while (j < hits_.size() && hits_[j].key == hits_[i].key) ++j;
        const Hit& first = hits_[i];
        Pair pair{first.key, first.a->collider, first.b->collider, first.trigger};
        exitUpTo(pair.key);
        bool known = prev < pairs_.size() && pairs_[prev].key == pair.key;
        if (known) ++prev;
        Event e = makeEvent(pair, known ? Phase::Stay : Phase::Enter,
                            HooksHeardBy(first.a) | HooksHeardBy(first.b));
        if (e.heard && !pair.trigger) {
            const BodyRecord* bodyA = first.a->body;
            const BodyRecord* bodyB = first.b->body;
            Vector3 va = bodyA ? bodyA->startVelocity : Vector3::zero;
            Vector3 vb = bodyB ? bodyB->startVelocity : Vector3::zero;
            e.relativeVelocity = vb - va;
            GatherPoints(e, &hits_[i], j - i);
        }
        events_.push_back(e);
        nextPairs_.push_back(pair);
        i = j;
    }
    exitUpTo(~uint64_t{0});
    while (prev < pairs_.size())  // the largest key itself
        events_.push_back(makeExit(pairs_[prev++]));
    pairs_.swap(nextPairs_);
}

void World::GatherPoints(Event& e, const Hit* hits, size_t count) {
    e.first = static_cast<uint32_t>(points_.size());
    Vector3 impulse;
    for (size_t h = 0; h < count; ++h) {
        const Hit& hit = hits[h];
        const int from = hit.point < 0 ? 0 : hit.point;
        const int to = hit.point < 0 ? hit.manifold->getNumContacts() : hit.point + 1;
        for (int k = from; k < to; ++k) {
            const btManifoldPoint& p = hit.manifold->getContactPoint(k);
            Point pt;
            pt.point = FromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
            pt.normal = FromBt(p.m_normalWorldOnB);  // from the second object towards the first
            if (hit.swapped) pt.normal = -pt.normal;
            pt.separation = p.getDistance();
            impulse += pt.normal * p.getAppliedImpulse();
            points_.push_back(pt);
        }
    }
    e.count = static_cast<uint32_t>(points_.size()) - e.first;
    e.impulse = impulse;
}

void World::DispatchEvents() {
    if (shuttingDown_) return;
    for (int pass = 0; pass < 2; ++pass) {
        const bool triggers = pass == 0;
        for (size_t i = 0; i < events_.size(); ++i) {
            if (!events_[i].alive || events_[i].pair.trigger != triggers) continue;
            Event e = events_[i];  // a hook may end contacts and mark this one
            Deliver(e);
        }
    }
    events_.clear();
}

void World::EndContactsOf(const Collider* c) {
    for (Event& e : events_)
        if (e.pair.a == c || e.pair.b == c) e.alive = false;
    if (pairs_.empty()) return;
    struct Ended {
        Pair pair;
        Ref<Collider> a, b;
    };
    std::vector<Ended> ended;
    std::erase_if(pairs_, [&](const Pair& p) {
        if (p.a != c && p.b != c) return false;
        ended.push_back({p, Ref<Collider>(p.a), Ref<Collider>(p.b)});
        return true;
    });
    if (shuttingDown_) return;
    for (const Ended& x : ended) {
        if (!x.a || !x.b) continue;  // destroyed by an earlier exit hook
        Event e{};
        e.pair = x.pair;
        e.phase = Phase::Exit;
        e.alive = true;
        e.heard = true;  // asked again of each side as it is sent
        Deliver(e);
    }
}

void World::Deliver(const Event& e) {
    if (!e.heard) return;
    Ref<Collider> a(e.pair.a), b(e.pair.b);
    if (e.pair.trigger) {
        SendTrigger(e.phase, a.get(), b.get());
        if (a && b) SendTrigger(e.phase, b.get(), a.get());
    } else {
        SendCollision(e.phase, a.get(), b.get(), e, true);
        if (a && b) SendCollision(e.phase, b.get(), a.get(), e, false);
    }
}

namespace {
/// The objects that hear a contact of `receiver` through `hook`: its own object and its body's
/// (each null when none of its components has the hook).
struct Listeners {
    GameObject* own = nullptr;
    GameObject* body = nullptr;
    Listeners(const Collider* receiver, uint32_t hook) {
        GameObject* go = receiver->gameObject();
        if (go->hookMask() & hook) own = go;
        if (const Rigidbody* rb = receiver->attachedRigidbody()) {
            GameObject* bo = rb->gameObject();
            if (bo != go && (bo->hookMask() & hook)) body = bo;
        }
    }
    bool any() const { return own || body; }
};
}  // namespace

void World::SendTrigger(Phase phase, Collider* receiver, Collider* other) {
    if (!receiver || !other) return;
    const uint32_t hook = HookOf(true, static_cast<int>(phase));
    Listeners to(receiver, hook);
    if (!to.any()) return;
    Ref<Collider> otherRef(other);
    Ref<GameObject> bodyRef(to.body);
    if (to.own) SendToObject(to.own, hook, other, nullptr);
    if (to.body && bodyRef && otherRef) SendToObject(to.body, hook, other, nullptr);
}

void World::SendCollision(Phase phase, Collider* receiver, Collider* other, const Event& e,
                          bool sideA) {
    if (!receiver || !other) return;
    const uint32_t hook = HookOf(false, static_cast<int>(phase));
    Listeners to(receiver, hook);
    if (!to.any()) return;
    Collision col;
    col.collider = other;
    col.rigidbody = other->attachedRigidbody();
    col.gameObject = other->gameObject();
    col.transform = other->transform();
    col.relativeVelocity = sideA ? e.relativeVelocity : -e.relativeVelocity;
    col.impulse = sideA ? e.impulse : -e.impulse;
    const size_t base = contactScratch_.size();
    if (phase != Phase::Exit) {
        for (uint32_t k = 0; k < e.count; ++k) {
            const Point& p = points_[e.first + k];
            ContactPoint cp;
            cp.point = p.point;
            cp.normal = sideA ? p.normal : -p.normal;
            cp.separation = p.separation;
            cp.thisCollider = receiver;
            cp.otherCollider = other;
            contactScratch_.push_back(cp);
        }
    }
    col.contacts =
        std::span<const ContactPoint>(contactScratch_.data() + base, contactScratch_.size() - base);
    Ref<Collider> otherRef(other);
    Ref<GameObject> bodyRef(to.body);
    if (to.own) SendToObject(to.own, hook, other, &col);
    if (to.body && bodyRef && otherRef) SendToObject(to.body, hook, other, &col);
    contactScratch_.resize(base);
}

void World::SendToObject(GameObject* go, uint32_t hook, Collider* other, const Collision* col) {
    // Hooks may end contacts (and so send exits) while this runs: each depth has its own list,
    // reached by index because a deeper call may grow the outer vector.
    const size_t depth = static_cast<size_t>(dispatchDepth_);
    if (depth >= hookScratch_.size()) hookScratch_.emplace_back();
    hookScratch_[depth].clear();
    // Hooks reach every component of the object that has the hook, enabled or not.
    for (Component* c : go->components())
        if (c->engineState.hookMask & hook) hookScratch_[depth].emplace_back(c);
    Ref<Collider> otherRef(other);
    ++dispatchDepth_;
    for (size_t i = 0; i < hookScratch_[depth].size(); ++i) {
        Component* c = hookScratch_[depth][i].get();
        if (!c || c->engineState.destroyed) continue;
        if (!otherRef) break;
        switch (hook) {
            case kHookTriggerEnter:
                c->OnTriggerEnter(other);
                break;
            case kHookTriggerStay:
                c->OnTriggerStay(other);
                break;
            case kHookTriggerExit:
                c->OnTriggerExit(other);
                break;
            case kHookCollisionEnter:
                c->OnCollisionEnter(*col);
                break;
            case kHookCollisionStay:
                c->OnCollisionStay(*col);
                break;
            case kHookCollisionExit:
                c->OnCollisionExit(*col);
                break;
        }
    }
    --dispatchDepth_;
    hookScratch_[depth].clear();
}

}  // namespace engine::physics_detail
