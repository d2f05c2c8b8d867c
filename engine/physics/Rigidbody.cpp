/*
 * Gives game code control over one physics body by storing settings and passing them to Bullet.
 * World::AddBody sets record_ and world_ when the component is enabled, and RemoveBody clears
 * them, so the methods that touch Bullet check them first. Without a record, velocities are kept
 * in fields for the next AddBody, moves go straight to the transform and forces are dropped.
 * Setters store their value before they call BodySettingsChanged, which reads it back; true as its
 * second argument asks for a full rebuild of the body.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/core/FieldCodec.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/internal/World.h"

namespace engine {

RAGSWING_REGISTER_COMPONENT(Rigidbody)

void Rigidbody::Reflect(TypeBuilder<Rigidbody>& t) {
    t.Field("mass", &Rigidbody::mass_)
        .Field("drag", &Rigidbody::drag_)
        .Field("angularDrag", &Rigidbody::angularDrag_)
        .Field("useGravity", &Rigidbody::useGravity_)
        .Field("isKinematic", &Rigidbody::isKinematic_)
        .Field("constraints", &Rigidbody::constraints_)
        .Field("detectCollisions", &Rigidbody::detectCollisions_)
        .Field("maxAngularVelocity", &Rigidbody::maxAngularVelocity_)
        .Field("automaticCenterOfMass", &Rigidbody::automaticCenterOfMass_)
        .Field("centerOfMass", &Rigidbody::centerOfMass_)
        .Method("WakeUp", &Rigidbody::WakeUp)
        .Method("Sleep", &Rigidbody::Sleep)
        .Method("SetIsKinematic", &Rigidbody::SetIsKinematic);
}

// RemoveBody clears world_, so whichever of OnDisable, OnDestroy and the destructor comes first
// does the work and the others find null.
Rigidbody::~Rigidbody() {
    if (world_) world_->RemoveBody(this);
}

void Rigidbody::OnEnable() {
    if (PhysicsSystem* s = PhysicsSystem::Current()) s->world().AddBody(this);
}

void Rigidbody::OnDisable() {
    if (world_) world_->RemoveBody(this);
}

void Rigidbody::OnDestroy() {
    if (world_) world_->RemoveBody(this);
}

// ---- Settings ---------------------------------------------------------------------------------

void Rigidbody::SetMass(float kg) {
    // Bullet takes mass 0 for an immovable object, so zero and negative values become a tiny mass
    // instead.
    mass_ = kg > 0 ? kg : 1e-7f;
    if (world_) world_->BodySettingsChanged(this, true);
}
void Rigidbody::SetDrag(float value) {
    drag_ = std::max(0.0f, value);
    if (world_) world_->BodySettingsChanged(this, false);
}
void Rigidbody::SetAngularDrag(float value) {
    angularDrag_ = std::max(0.0f, value);
    if (world_) world_->BodySettingsChanged(this, false);
}
void Rigidbody::SetUseGravity(bool value) {
    useGravity_ = value;
    // Bullet does not move a sleeping body, so without the wake-up a resting one would not react
    // to the change.
    if (record_) record_->body->activate(true);
    if (world_) world_->BodySettingsChanged(this, false);
}
void Rigidbody::SetIsKinematic(bool value) {
    if (isKinematic_ == value) return;
    isKinematic_ = value;
    // Out of a world the stored velocities are dropped here; in a world, BodySettingsChanged
    // zeroes those of the Bullet body.
    if (!world_) velocity_ = angularVelocity_ = Vector3::zero;
    if (world_) world_->BodySettingsChanged(this, true);
}
void Rigidbody::SetConstraints(int bits) {
    constraints_ = bits & kFreezeAll;
    if (world_) world_->BodySettingsChanged(this, false);
}
void Rigidbody::SetDetectCollisions(bool value) {
    detectCollisions_ = value;
    if (!record_) return;
    world_->BodySettingsChanged(this, false);
    record_->body->activate(true);
}
void Rigidbody::SetMaxAngularVelocity(float radiansPerSecond) {
    // Needs no call to the world, because WriteBack reads the cap after the step. The clamp also
    // keeps out negative values, which stand for the project's default.
    maxAngularVelocity_ = std::max(0.0f, radiansPerSecond);
}

Vector3 Rigidbody::centerOfMass() const {
    return record_ ? record_->com : centerOfMass_;
}
void Rigidbody::SetCenterOfMass(const Vector3& local) {
    centerOfMass_ = local;
    automaticCenterOfMass_ = false;
    if (world_) world_->BodySettingsChanged(this, true);
}
void Rigidbody::ResetCenterOfMass() {
    automaticCenterOfMass_ = true;
    if (world_) world_->BodySettingsChanged(this, true);
}
Vector3 Rigidbody::worldCenterOfMass() const {
    // Bullet's origin for a body is its centre of mass, not the object's origin.
    if (record_) return physics_detail::FromBt(record_->body->getWorldTransform().getOrigin());
    return transform()->TransformPoint(centerOfMass_);
}

// ---- State ------------------------------------------------------------------------------------

Vector3 Rigidbody::velocity() const {
    if (!record_) return velocity_;
    if (record_->kinematic) return physics_detail::FromBt(record_->body->getLinearVelocity());
    return physics_detail::FromBt(record_->body->getLinearVelocity());
}
void Rigidbody::SetVelocity(const Vector3& v) {
    if (!record_) {
        velocity_ = v;
        return;
    }
    if (record_->kinematic) return;
    // The linear factor is 0 on frozen axes, so (3, 4, 0) with Y frozen becomes (3, 0, 0). A zero
    // velocity does not wake the body, so stopping a sleeping one leaves it asleep.
    record_->body->setLinearVelocity(physics_detail::ToBt(v) * record_->body->getLinearFactor());
    if (v.sqrMagnitude() > 0) record_->body->activate(true);
}
Vector3 Rigidbody::angularVelocity() const {
    if (!record_) return angularVelocity_;
    return physics_detail::FromBt(record_->body->getAngularVelocity());
}
void Rigidbody::SetAngularVelocity(const Vector3& w) {
    if (!record_) {
        angularVelocity_ = w;
        return;
    }
    if (record_->kinematic) return;
    record_->body->setAngularVelocity(physics_detail::ToBt(w) * record_->body->getAngularFactor());
    if (w.sqrMagnitude() > 0) record_->body->activate(true);
}
Vector3 Rigidbody::position() const {
    if (!record_) return transform()->position();
    return physics_detail::FromBt(record_->ObjectPose().getOrigin());
}
Quaternion Rigidbody::rotation() const {
    if (!record_) return transform()->rotation();
    return physics_detail::FromBt(record_->ObjectPose().getRotation());
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (!record_ || record_->kinematic) return;
    btRigidBody* b = record_->body;
    btVector3 f = physics_detail::ToBt(force);
    // For a mass of 2, a step of 0.02 s and a value of 10, the speed gained is 0.1 with Force, 0.2
    // with Acceleration, 5 with Impulse and 10 with VelocityChange. The first two add to a force
    // that Bullet applies during the next step; the others change the velocity at once.
    switch (mode) {
        case ForceMode::Force:
            b->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            b->applyCentralForce(f * mass_);
            break;
        case ForceMode::Impulse:
            b->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            b->setLinearVelocity(b->getLinearVelocity() + f * b->getLinearFactor());
            break;
    }
    b->activate(true);
}

void Rigidbody::AddRelativeForce(const Vector3& localForce, ForceMode mode) {
    AddForce(transform()->TransformDirection(localForce), mode);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (!record_ || record_->kinematic) return;
    btRigidBody* b = record_->body;
    btVector3 t = physics_detail::ToBt(torque);
    switch (mode) {
        case ForceMode::Force:
            b->applyTorque(t);
            break;
        case ForceMode::Acceleration: {
            // torque = I·α, with I the world inertia (the inverse of Bullet's inverse tensor).
            btMatrix3x3 inv = b->getInvInertiaTensorWorld();
            // A tensor with no inverse gives no torque to apply, so the call then adds nothing.
            if (std::fabs(inv.determinant()) > 1e-20f) b->applyTorque(inv.inverse() * t);
            break;
        }
        case ForceMode::Impulse:
            b->applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            b->setAngularVelocity(b->getAngularVelocity() + t * b->getAngularFactor());
            break;
    }
    b->activate(true);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
    if (!record_ || record_->kinematic) return;
    btRigidBody* b = record_->body;
    // Bullet wants the lever arm from the centre of mass, in world axes. A force through that
    // point turns nothing.
    btVector3 rel = physics_detail::ToBt(position) - b->getWorldTransform().getOrigin();
    btVector3 f = physics_detail::ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            b->applyForce(f, rel);
            break;
        case ForceMode::Acceleration:
            b->applyForce(f * mass_, rel);
            break;
        case ForceMode::Impulse:
            b->applyImpulse(f, rel);
            break;
        case ForceMode::VelocityChange:
            // An impulse of mass times f changes the linear velocity by f; the spin it adds still
            // depends on the inertia.
            b->applyImpulse(f * mass_, rel);
            break;
    }
    b->activate(true);
}

void Rigidbody::MovePosition(const Vector3& p) {
    if (!record_) {
        transform()->SetPosition(p);
        return;
    }
    // Only noted here. PushPoses applies it at the start of the next step, so of several calls
    // before that the last one counts.
    record_->hasMovePosition = true;
    record_->movePosition = p;
}

void Rigidbody::MoveRotation(const Quaternion& q) {
    if (!record_) {
        transform()->SetRotation(q);
        return;
    }
    record_->hasMoveRotation = true;
    record_->moveRotation = q.normalized();
}

bool Rigidbody::IsSleeping() const {
    return record_ && !record_->kinematic && record_->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::Sleep() {
    if (!record_ || record_->kinematic) return;
    // Cleared first, so that the body does not carry on with its old motion when something wakes
    // it.
    record_->body->setLinearVelocity(btVector3(0, 0, 0));
    record_->body->setAngularVelocity(btVector3(0, 0, 0));
    record_->body->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (record_) record_->body->activate(true);
}

}  // namespace engine
