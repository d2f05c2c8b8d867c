/*
 * Passes joint components to and from the physics world and lists their fields for reflection.
 * Enabling a joint hands it to the current PhysicsSystem's world; disabling, destroying or
 * deleting it takes it out again through world_. Setters store the new value first and then ask
 * that world to rebuild, so a joint outside a world simply keeps its settings until it is added.
 * The hinge readings go the other way: they come from the Bullet constraint held in record_ and
 * are converted to degrees.
 */
#include "engine/physics/Joint.h"

#include "engine/core/FieldCodec.h"
#include "engine/math/Mathf.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/World.h"

RAGSWING_ENUM(engine::ConfigurableJointMotion, Locked, Limited, Free)

namespace engine {

RAGSWING_REGISTER_COMPONENT(Joint)
RAGSWING_REGISTER_COMPONENT(HingeJoint)
RAGSWING_REGISTER_COMPONENT(ConfigurableJoint)
RAGSWING_REGISTER_COMPONENT(CharacterJoint)

void JointLimits::Reflect(TypeBuilder<JointLimits>& t) {
    t.Field("min", &JointLimits::min).Field("max", &JointLimits::max);
}
void JointSpring::Reflect(TypeBuilder<JointSpring>& t) {
    t.Field("spring", &JointSpring::spring)
        .Field("damper", &JointSpring::damper)
        .Field("targetPosition", &JointSpring::targetPosition);
}
void JointMotor::Reflect(TypeBuilder<JointMotor>& t) {
    t.Field("targetVelocity", &JointMotor::targetVelocity).Field("force", &JointMotor::force);
}

// Strings name the fields without the trailing underscore of the members. Derived joints list just
// their own fields in their own Reflect, so a setting shared by the joint kinds belongs here.
void Joint::Reflect(TypeBuilder<Joint>& t) {
    t.Field("connectedBody", &Joint::connectedBody_)
        .Field("anchor", &Joint::anchor_)
        .Field("axis", &Joint::axis_)
        .Field("autoConfigureConnectedAnchor", &Joint::autoConfigureConnectedAnchor_)
        .Field("connectedAnchor", &Joint::connectedAnchor_)
        .Field("enableCollision", &Joint::enableCollision_)
        .Field("breakForce", &Joint::breakForce_);
}

// Covers a joint deleted while still in a world, which would otherwise be left holding a pointer
// to freed memory.
Joint::~Joint() {
    if (world_) world_->RemoveJoint(this);
}

void Joint::OnEnable() {
    // world_ is not used here because the joint may not belong to a world yet. With no current
    // PhysicsSystem the joint stays outside and isSimulated() is false.
    if (PhysicsSystem* s = PhysicsSystem::Current()) s->world().AddJoint(this);
}
void Joint::OnDisable() {
    if (world_) world_->RemoveJoint(this);
}
void Joint::OnDestroy() {
    if (world_) world_->RemoveJoint(this);
}

bool Joint::isSimulated() const {
    // A record alone is not enough: it can exist without a constraint, and the hinge readings
    // dereference the constraint after this test.
    return record_ && record_->constraint;
}

void Joint::SetConnectedBody(Rigidbody* body) {
    connectedBody_ = body;
    // True marks a change of connected body, unlike the plain settings changes sent by
    // SettingsChanged(), which pass false.
    if (world_) world_->JointChanged(this, true);
}
void Joint::SetAnchor(const Vector3& a) {
    anchor_ = a;
    // Anchor, axis and connected anchor define the joint frames, so each of their setters marks
    // the recorded frames as unknown before asking for the rebuild. Clearing the flag afterwards
    // would let the rebuild see the old state. Break force and collision changes leave the flag
    // alone.
    if (record_) record_->framesKnown = false;
    SettingsChanged();
}
void Joint::SetAxis(const Vector3& a) {
    axis_ = a;
    if (record_) record_->framesKnown = false;
    SettingsChanged();
}
void Joint::SetAutoConfigureConnectedAnchor(bool value) {
    autoConfigureConnectedAnchor_ = value;
}
void Joint::SetConnectedAnchor(const Vector3& a) {
    connectedAnchor_ = a;
    // An explicit anchor turns automatic placement off, as a computed one would otherwise take its
    // place.
    autoConfigureConnectedAnchor_ = false;
    if (record_) record_->framesKnown = false;
    SettingsChanged();
}
void Joint::SetEnableCollision(bool value) {
    enableCollision_ = value;
    SettingsChanged();
}
void Joint::SetBreakForce(float newtons) {
    breakForce_ = newtons;
    SettingsChanged();
}
void Joint::SettingsChanged() {
    if (world_) world_->JointChanged(this, false);
}

// ---- Hinge ------------------------------------------------------------------------------------

void HingeJoint::Reflect(TypeBuilder<HingeJoint>& t) {
    t.Field("useLimits", &HingeJoint::useLimits)
        .Field("limits", &HingeJoint::limits)
        .Field("useSpring", &HingeJoint::useSpring)
        .Field("spring", &HingeJoint::spring)
        .Field("useMotor", &HingeJoint::useMotor)
        .Field("motor", &HingeJoint::motor);
}

float HingeJoint::angle() const {
    if (!isSimulated()) return 0;
    // The cast is unchecked, so it depends on the world building a btHingeConstraint for
    // Kind::Hinge. Bullet reports the angle in radians.
    auto* h = static_cast<btHingeConstraint*>(record_->constraint);
    return h->getHingeAngle() * Mathf::Rad2Deg;
}

float HingeJoint::velocity() const {
    if (!isSimulated()) return 0;
    auto* h = static_cast<btHingeConstraint*>(record_->constraint);
    const btRigidBody& a = h->getRigidBodyA();
    const btRigidBody& b = h->getRigidBodyB();
    // Bullet hinges turn about the Z axis of their frame, hence column 2. Frame A is local to body
    // A, so the body's rotation brings the axis into world space, where the angular velocities are
    // given.
    btVector3 axis = a.getWorldTransform().getBasis() * h->getAFrame().getBasis().getColumn(2);
    // The dot product keeps just the spin about the hinge. If A turns at 2 rad/s about the axis
    // and B is still, the result is about 114.6 degrees per second.
    return axis.dot(a.getAngularVelocity() - b.getAngularVelocity()) * Mathf::Rad2Deg;
}

void ConfigurableJoint::Reflect(TypeBuilder<ConfigurableJoint>& t) {
    t.Field("secondaryAxis", &ConfigurableJoint::secondaryAxis)
        .Field("xMotion", &ConfigurableJoint::xMotion)
        .Field("yMotion", &ConfigurableJoint::yMotion)
        .Field("zMotion", &ConfigurableJoint::zMotion)
        .Field("angularXMotion", &ConfigurableJoint::angularXMotion)
        .Field("angularYMotion", &ConfigurableJoint::angularYMotion)
        .Field("angularZMotion", &ConfigurableJoint::angularZMotion)
        .Field("linearLimit", &ConfigurableJoint::linearLimit)
        .Field("lowAngularXLimit", &ConfigurableJoint::lowAngularXLimit)
        .Field("highAngularXLimit", &ConfigurableJoint::highAngularXLimit)
        .Field("angularYLimit", &ConfigurableJoint::angularYLimit)
        .Field("angularZLimit", &ConfigurableJoint::angularZLimit);
}

void CharacterJoint::Reflect(TypeBuilder<CharacterJoint>& t) {
    t.Field("swingAxis", &CharacterJoint::swingAxis)
        .Field("lowTwistLimit", &CharacterJoint::lowTwistLimit)
        .Field("highTwistLimit", &CharacterJoint::highTwistLimit)
        .Field("swing1Limit", &CharacterJoint::swing1Limit)
        .Field("swing2Limit", &CharacterJoint::swing2Limit);
}

}  // namespace engine
