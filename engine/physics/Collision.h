#pragma once
// What a collision hook receives: the other collider, its body and object, the contact points
// and the speed of the impact.

#include <cstdint>
#include <span>

#include "engine/math/Vector3.h"

namespace engine {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

struct ContactPoint {
    Vector3 point;         ///< world units, halfway between the two surfaces
    Vector3 normal;        ///< unit, pointing from the other collider towards this one
    float separation = 0;  ///< world units; negative while the surfaces overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

/// Valid only during the hook call: copy what you need.
struct Collision {
    Collider* collider = nullptr;    ///< the other collider
    Rigidbody* rigidbody = nullptr;  ///< the other collider's body, or null for a static one
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;
    /// Velocity of the other body relative to this one (other − this) at the start of the step
    /// in which the contact was found, world units per second.
    Vector3 relativeVelocity;
    /// Total impulse the solver applied over the contact points this step, newton seconds.
    Vector3 impulse;
    /// The contact points of this step; empty for an exit.
    std::span<const ContactPoint> contacts;

    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int i) const { return contacts[static_cast<size_t>(i)]; }
};

}  // namespace engine
