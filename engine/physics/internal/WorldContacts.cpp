// Contacts: which pairs may touch (the event matrix and the layer matrix), what touched in a step,
// and the enter/stay/exit hooks that follow.
//
// A pair of colliders is keyed by their instance ids (lower first), so the pairs of a step sort
// the same way in every run and the hooks go out in a fixed order: trigger hooks first, then
// collision hooks, each in key order; for each pair the lower id's objects hear first.

#include <algorithm>

#include "engine/core/GameObject.h"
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

}  // namespace

World::Verdict World::Judge(const ObjectRecord* a, const ObjectRecord* b) const {
    if (!settings_.LayersCollide(a->layer, b->layer)) return Verdict::Reject;
    if (a->body && !a->body->rb->detectCollisions()) return Verdict::Reject;
    if (b->body && !b->body->rb->detectCollisions()) return Verdict::Reject;
    if (a->isTrigger() || b->isTrigger()) {
        // A trigger reports any collider that has a body, kinematic included.
        return (a->body || b->body) ? Verdict::Process : Verdict::Reject;
    }
    // Collisions need a dynamic body on at least one side.
    return (a->isDynamic() || b->isDynamic()) ? Verdict::Process : Verdict::Reject;
}

void World::CollectContacts() {
    points_.clear();
    const int manifolds = dispatcher_->getNumManifolds();
    uint32_t seq = 0;
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        if (n == 0) continue;
        auto* r0 = static_cast<const ObjectRecord*>(m->getBody0()->getUserPointer());
        auto* r1 = static_cast<const ObjectRecord*>(m->getBody1()->getUserPointer());
        if (!r0 || !r1) continue;
        for (int k = 0; k < n; ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            Collider* c0 = r0->ColliderAt(p.m_index0);
            Collider* c1 = r1->ColliderAt(p.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            Vector3 mid = FromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
            Vector3 normal = FromBt(p.m_normalWorldOnB);  // from body 1 towards body 0
            int id0 = c0->GetInstanceID(), id1 = c1->GetInstanceID();
            Point pt;
            pt.seq = seq++;
            pt.point = mid;
            pt.separation = p.getDistance();
            pt.impulse = p.getAppliedImpulse();
            if (id0 < id1) {
                pt.key = KeyOf(id0, id1);
                pt.a = c0, pt.b = c1, pt.normal = normal;
                pt.bodyA = r0->body, pt.bodyB = r1->body;
            } else {
                pt.key = KeyOf(id1, id0);
                pt.a = c1, pt.b = c0, pt.normal = -normal;
                pt.bodyA = r1->body, pt.bodyB = r0->body;
            }
            points_.push_back(pt);
        }
    }
    std::sort(points_.begin(), points_.end(), [](const Point& x, const Point& y) {
        return x.key != y.key ? x.key < y.key : x.seq < y.seq;
    });

    // Group the points by pair and compare with the pairs of the last step.
    nextPairs_.clear();
    events_.clear();
    size_t prev = 0;
    auto exitUpTo = [&](uint64_t key) {
        while (prev < pairs_.size() && pairs_[prev].key < key) {
            Event e{};
            e.pair = pairs_[prev++];
            e.phase = Phase::Exit;
            e.alive = true;
            events_.push_back(e);
        }
    };
    for (size_t i = 0; i < points_.size();) {
        size_t j = i;
        Vector3 impulse;
        while (j < points_.size() && points_[j].key == points_[i].key) {
            impulse += points_[j].normal * points_[j].impulse;
            ++j;
        }
        const Point& first = points_[i];
        Pair pair{first.key, first.a, first.b, first.a->isTrigger() || first.b->isTrigger()};
        exitUpTo(pair.key);
        bool known = prev < pairs_.size() && pairs_[prev].key == pair.key;
        if (known) ++prev;
        Event e{};
        e.pair = pair;
        e.phase = known ? Phase::Stay : Phase::Enter;
        e.alive = true;
        e.first = static_cast<uint32_t>(i);
        e.count = static_cast<uint32_t>(j - i);
        Vector3 va = first.bodyA ? first.bodyA->startVelocity : Vector3::zero;
        Vector3 vb = first.bodyB ? first.bodyB->startVelocity : Vector3::zero;
        e.relativeVelocity = vb - va;
        e.impulse = impulse;
        events_.push_back(e);
        nextPairs_.push_back(pair);
        i = j;
    }
    exitUpTo(~uint64_t{0});
    while (prev < pairs_.size()) {  // the largest key itself
        Event e{};
        e.pair = pairs_[prev++];
        e.phase = Phase::Exit;
        e.alive = true;
        events_.push_back(e);
    }
    pairs_.swap(nextPairs_);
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
        Deliver(e);
    }
}

void World::Deliver(const Event& e) {
    Ref<Collider> a(e.pair.a), b(e.pair.b);
    if (e.pair.trigger) {
        SendTrigger(e.phase, a.get(), b.get());
        if (a && b) SendTrigger(e.phase, b.get(), a.get());
    } else {
        SendCollision(e.phase, a.get(), b.get(), e, true);
        if (a && b) SendCollision(e.phase, b.get(), a.get(), e, false);
    }
}

void World::SendTrigger(Phase phase, Collider* receiver, Collider* other) {
    if (!receiver || !other) return;
    Ref<Collider> otherRef(other);
    GameObject* own = receiver->gameObject();
    Rigidbody* body = receiver->attachedRigidbody();
    GameObject* bodyObject = body ? body->gameObject() : nullptr;
    Ref<GameObject> bodyRef(bodyObject);
    SendToObject(own, phase, other, nullptr);
    if (bodyObject && bodyObject != own && bodyRef && otherRef)
        SendToObject(bodyObject, phase, other, nullptr);
}

void World::SendCollision(Phase phase, Collider* receiver, Collider* other, const Event& e,
                          bool sideA) {
    if (!receiver || !other) return;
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
    GameObject* own = receiver->gameObject();
    Rigidbody* body = receiver->attachedRigidbody();
    GameObject* bodyObject = body ? body->gameObject() : nullptr;
    Ref<GameObject> bodyRef(bodyObject);
    SendToObject(own, phase, other, &col);
    if (bodyObject && bodyObject != own && bodyRef && otherRef)
        SendToObject(bodyObject, phase, other, &col);
    contactScratch_.resize(base);
}

void World::SendToObject(GameObject* go, Phase phase, Collider* other, const Collision* col) {
    // Hooks may end contacts (and so send exits) while this runs: each depth has its own list,
    // reached by index because a deeper call may grow the outer vector.
    const size_t depth = static_cast<size_t>(dispatchDepth_);
    if (depth >= hookScratch_.size()) hookScratch_.emplace_back();
    hookScratch_[depth].clear();
    for (Component* c : go->components()) hookScratch_[depth].emplace_back(c);
    Ref<Collider> otherRef(other);
    ++dispatchDepth_;
    // Hooks reach every component of the object, enabled or not.
    for (size_t i = 0; i < hookScratch_[depth].size(); ++i) {
        Component* c = hookScratch_[depth][i].get();
        if (!c || c->engineState.destroyed) continue;
        if (!otherRef) break;
        if (col) {
            switch (phase) {
                case Phase::Enter:
                    c->OnCollisionEnter(*col);
                    break;
                case Phase::Stay:
                    c->OnCollisionStay(*col);
                    break;
                case Phase::Exit:
                    c->OnCollisionExit(*col);
                    break;
            }
        } else {
            switch (phase) {
                case Phase::Enter:
                    c->OnTriggerEnter(other);
                    break;
                case Phase::Stay:
                    c->OnTriggerStay(other);
                    break;
                case Phase::Exit:
                    c->OnTriggerExit(other);
                    break;
            }
        }
    }
    --dispatchDepth_;
    hookScratch_[depth].clear();
}

}  // namespace engine::physics_detail
