// Joints: frames from the bodies' poses, the Bullet constraint for each joint kind, springs and
// breaking.

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/World.h"

namespace engine::physics_detail {

namespace {

// Rotation and position only; scale is left out, so anchors must be multiplied by lossyScale
// before they are used with this pose.
btTransform PoseOf(const Transform* t) {
    return btTransform(ToBt(t->rotation()), ToBt(t->position()));
}

/// A right-handed basis with X along `primary` and Y as close to `secondary` as it can be.
btMatrix3x3 BasisFrom(const Vector3& primary, const Vector3& secondary) {
    // Gram-Schmidt: X is the normalised primary, and Y is the secondary with its part along X
    // removed. A near-zero primary falls back to the X axis, since normalising it would divide by
    // about zero.
    btVector3 x = ToBt(primary);
    if (x.length2() < 1e-12f) x = btVector3(1, 0, 0);
    x.normalize();
    btVector3 y = ToBt(secondary);
    y -= x * x.dot(y);
    // The secondary was parallel to X or zero, as for a hinge whose axis is Vector3::up, which is
    // also the default secondary. Any perpendicular serves then, and btPlaneSpace1 supplies one.
    if (y.length2() < 1e-8f) {
        btVector3 p, q;
        btPlaneSpace1(x, p, q);
        y = p;
    }
    y.normalize();
    btVector3 z = x.cross(y);
    // The constructor takes rows, so this order makes x, y and z the columns.
    return btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
}

Vector3 SecondaryAxisOf(const Joint* j) {
    switch (j->kind()) {
        case Joint::Kind::Configurable:
            return static_cast<const ConfigurableJoint*>(j)->secondaryAxis;
        case Joint::Kind::Character:
            return static_cast<const CharacterJoint*>(j)->swingAxis;
        default:
            return Vector3::up;
    }
}

// Takes object-frame coordinates to the centre-of-mass frame Bullet bodies use: with com (0, 1,
// 0), a joint frame at (0, 3, 0) lands at (0, 2, 0).
btTransform Shift(const Vector3& com) {
    return btTransform(btQuaternion::getIdentity(), -ToBt(com));
}

float Rad(float degrees) {
    return degrees * Mathf::Deg2Rad;
}

// lo and hi count only for Limited. Equal bounds lock the axis in Bullet, so Limited with a limit
// of 0 acts like Locked.
void SetAxisLimit(btGeneric6DofSpring2Constraint* c, int axis, ConfigurableJointMotion m, float lo,
                  float hi) {
    switch (m) {
        case ConfigurableJointMotion::Locked:
            c->setLimit(axis, 0, 0);
            break;
        case ConfigurableJointMotion::Limited:
            c->setLimit(axis, lo, hi);
            break;
        case ConfigurableJointMotion::Free:
            c->setLimit(axis, 1, -1);  // lower above upper: free
            break;
    }
}

}  // namespace

// The joint gets its record even when it cannot be built yet; TryBuildPendingJoints tries it again
// later. The record is owned here until RemoveJoint deletes it.
void World::AddJoint(Joint* j) {
    if (j->record_) return;
    auto* r = new JointRecord();
    r->joint = j;
    r->wantsBody = j->connectedBody() != nullptr;
    j->record_ = r;
    j->world_ = this;
    joints_.push_back(r);
    TryBuildJoint(r);
}

void World::RemoveJoint(Joint* j) {
    JointRecord* r = j->record_;
    if (!r) return;
    UnbuildJoint(r);
    std::erase(joints_, r);
    j->record_ = nullptr;
    j->world_ = nullptr;
    delete r;
}

// Rebuilds the constraint from the component's current settings. Frames kept through the rebuild
// preserve the rest pose; computing them anew takes the bodies' present relative pose instead.
void World::JointChanged(Joint* j, bool connectedBodyChanged) {
    JointRecord* r = j->record_;
    if (!r) return;
    UnbuildJoint(r);
    if (connectedBodyChanged) {
        r->wantsBody = j->connectedBody() != nullptr;
        r->framesKnown = false;
    }
    if (!j->autoConfigureConnectedAnchor() || connectedBodyChanged) r->framesKnown = false;
    TryBuildJoint(r);
}

void World::TryBuildPendingJoints() {
    for (size_t i = 0; i < joints_.size(); ++i)
        if (!joints_[i]->constraint) TryBuildJoint(joints_[i]);
}

void World::RebuildJointsOf(BodyRecord* b) {
    if (b->joints.empty()) return;
    // A copy, because UnbuildJoint erases from b->joints while the loop runs.
    std::vector<JointRecord*> mine = b->joints;
    for (JointRecord* r : mine) UnbuildJoint(r);
    for (JointRecord* r : mine) TryBuildJoint(r);
}

// Leaves inA, inB and framesKnown alone, so a joint built again returns to the same rest pose. The
// constraint must leave the dynamics world before it is deleted, as the world keeps a raw pointer
// to it.
void World::UnbuildJoint(JointRecord* r) {
    if (!r->constraint) return;
    dynamics_->removeConstraint(r->constraint);
    delete r->constraint;
    r->constraint = nullptr;
    if (r->a) std::erase(r->a->joints, r);
    if (r->b) std::erase(r->b->joints, r);
    r->a = r->b = nullptr;
}

// Builds the constraint if everything it needs is present; otherwise the record stays without one
// and a later call can succeed.
void World::TryBuildJoint(JointRecord* r) {
    if (r->constraint) return;
    Joint* j = r->joint;
    // A broken joint loses its constraint before its component is destroyed, so without the
    // pending test the next pass over unbuilt joints could bring it back.
    if (j->IsDestroyPending() || !j->isActiveAndEnabled()) return;
    Rigidbody* self = j->GetComponent<Rigidbody>();
    if (!self || !self->record_ || self->world_ != this) return;
    Rigidbody* other = j->connectedBody();
    // Without wantsBody, a joint whose connected body vanished would be pinned to the world
    // instead.
    if (r->wantsBody && !other) return;  // the connected body is gone
    if (other && (!other->record_ || other->world_ != this)) return;
    if (other == self) {
        Log::Error("Joint on '{}' is connected to its own body; it stays out of the world",
                   j->name());
        return;
    }
    BodyRecord* a = self->record_;
    BodyRecord* b = other ? other->record_ : nullptr;

    if (!r->framesKnown || r->framesFor != other) {
        // The joint frame in this object's space, then where it sits on the connected side.
        const Transform* ta = self->transform();
        btTransform poseA = PoseOf(ta);
        btTransform inA(BasisFrom(j->axis(), SecondaryAxisOf(j)),
                        ToBt(Vector3::Scale(j->anchor(), ta->lossyScale())));
        // Both frames describe the same place and orientation at this moment, which makes the
        // current relative pose the joint's rest pose. With no connected body, poseB is the
        // identity and inB is a world pose.
        btTransform world = poseA * inA;
        btTransform poseB = other ? PoseOf(other->transform()) : btTransform::getIdentity();
        Vector3 scaleB = other ? other->transform()->lossyScale() : Vector3::one;
        btTransform inB = poseB.inverse() * world;
        if (j->autoConfigureConnectedAnchor()) {
            Vector3 o = FromBt(inB.getOrigin());
            // Anchors are stored unscaled, so the offset is divided by the scale: 3 units at scale
            // 2 is stored as 1.5. A zero scale gives 0 rather than a division by zero.
            j->connectedAnchor_ = {scaleB.x != 0 ? o.x / scaleB.x : 0,
                                   scaleB.y != 0 ? o.y / scaleB.y : 0,
                                   scaleB.z != 0 ? o.z / scaleB.z : 0};
        } else {
            // Only the origin comes from the given anchor; the orientation still follows the
            // current poses.
            inB.setOrigin(ToBt(Vector3::Scale(j->connectedAnchor(), scaleB)));
        }
        r->inA = inA;
        r->inB = inB;
        r->framesKnown = true;
        r->framesFor = other;
    }

    btRigidBody& rbA = *a->body;
    btRigidBody& rbB = b ? *b->body : *fixedBody_;
    // The shift is applied at each build and not stored in inA or inB, so a changed centre of mass
    // needs only a rebuild.
    btTransform fa = Shift(a->com) * r->inA;
    btTransform fb = b ? Shift(b->com) * r->inB : r->inB;

    btTypedConstraint* c = nullptr;
    switch (j->kind()) {
        case Joint::Kind::Hinge: {
            auto* hj = static_cast<HingeJoint*>(j);
            // Bullet turns a hinge about its frame's Z axis; ours is X: reorder the axes.
            const btMatrix3x3 toZ(0, 0, 1, 1, 0, 0, 0, 1, 0);
            // The third column of toZ is (1, 0, 0), so the new Z is the old X; the new X and Y are
            // the old Y and Z. This cyclic order keeps the frame right-handed.
            btTransform ha(fa.getBasis() * toZ, fa.getOrigin());
            btTransform hb(fb.getBasis() * toZ, fb.getOrigin());
            auto* h = new btHingeConstraint(rbA, rbB, ha, hb, false);
            if (hj->useLimits)
                h->setLimit(Rad(std::min(hj->limits.min, hj->limits.max)),
                            Rad(std::max(hj->limits.min, hj->limits.max)));
            // Bullet takes a maximum impulse per step, not a force: 100 at a step of 0.02 s
            // becomes 2. The step length is the one known at build time.
            if (hj->useMotor)
                h->enableAngularMotor(true, Rad(hj->motor.targetVelocity),
                                      std::max(hj->motor.force, 0.0f) * lastDt_);
            c = h;
            break;
        }
        case Joint::Kind::Configurable: {
            auto* cj = static_cast<ConfigurableJoint*>(j);
            auto* g = new btGeneric6DofSpring2Constraint(rbA, rbB, fa, fb, RO_XYZ);
            float l = std::fabs(cj->linearLimit);
            SetAxisLimit(g, 0, cj->xMotion, -l, l);
            SetAxisLimit(g, 1, cj->yMotion, -l, l);
            SetAxisLimit(g, 2, cj->zMotion, -l, l);
            SetAxisLimit(g, 3, cj->angularXMotion,
                         Rad(std::min(cj->lowAngularXLimit, cj->highAngularXLimit)),
                         Rad(std::max(cj->lowAngularXLimit, cj->highAngularXLimit)));
            // Y is the middle angle of the XYZ order, which is only unique within 90 degrees
            // either way, so its limit stops at 89.
            float y = Rad(std::min(std::fabs(cj->angularYLimit), 89.0f));
            float z = Rad(std::fabs(cj->angularZLimit));
            SetAxisLimit(g, 4, cj->angularYMotion, -y, y);
            SetAxisLimit(g, 5, cj->angularZMotion, -z, z);
            c = g;
            break;
        }
        case Joint::Kind::Character: {
            auto* ch = static_cast<CharacterJoint*>(j);
            // The cone-twist joint limits twist symmetrically: turn the frames so that the middle
            // of the two twist limits is its zero.
            float lo = std::min(ch->lowTwistLimit, ch->highTwistLimit);
            float hi = std::max(ch->lowTwistLimit, ch->highTwistLimit);
            // Limits of -20 and 70 give a middle of 25 and a half-span of 45: frame A turns by -25
            // degrees about its own X, and 45 is passed as the twist span.
            float mid = Rad((lo + hi) * 0.5f);
            btTransform ta = fa;
            ta.setBasis(fa.getBasis() * btMatrix3x3(btQuaternion(btVector3(1, 0, 0), -mid)));
            auto* ct = new btConeTwistConstraint(rbA, rbB, ta, fb);
            const float minSpan = 0.01f;
            // Spans are half-angles in radians; a limit of 0 becomes 0.01, about 0.57 degrees.
            ct->setLimit(std::max(Rad(std::fabs(ch->swing2Limit)), minSpan),  // about Z
                         std::max(Rad(std::fabs(ch->swing1Limit)), minSpan),  // about Y
                         std::max(Rad((hi - lo) * 0.5f), minSpan));
            c = ct;
            break;
        }
    }
    float bf = j->breakForce();
    // Force times step gives the impulse Bullet compares: 500 at 0.02 s is 10. Zero, negative or
    // infinite forces keep Bullet's default threshold, which is infinite.
    if (bf > 0 && std::isfinite(bf)) c->setBreakingImpulseThreshold(bf * lastDt_);
    // The second argument disables collisions between the linked bodies, hence the negation.
    dynamics_->addConstraint(c, !j->enableCollision());
    r->constraint = c;
    r->a = a;
    r->b = b;
    a->joints.push_back(r);
    if (b) b->joints.push_back(r);
    // A sleeping body would not respond to the new constraint until something else woke it.
    a->body->activate(true);
    if (b) b->body->activate(true);
}

// Applies a damped spring as torque about the hinge axis. The step length is not needed, because
// Bullet integrates applied torques itself.
void World::ApplyHingeSprings(float) {
    for (JointRecord* r : joints_) {
        if (!r->constraint || r->joint->kind() != Joint::Kind::Hinge) continue;
        auto* hj = static_cast<HingeJoint*>(r->joint);
        if (!hj->useSpring) continue;
        auto* h = static_cast<btHingeConstraint*>(r->constraint);
        btRigidBody& a = h->getRigidBodyA();
        btRigidBody& b = h->getRigidBodyB();
        // Column 2 is the frame's Z, where TryBuildJoint put the hinge axis; A's rotation takes it
        // to world space.
        btVector3 axis = a.getWorldTransform().getBasis() * h->getAFrame().getBasis().getColumn(2);
        btScalar angle = h->getHingeAngle();
        btScalar rel = axis.dot(a.getAngularVelocity() - b.getAngularVelocity());
        // The target is converted to radians, so stiffness is torque per radian: spring 10, target
        // 30 degrees, angle 0 and no relative spin give about 5.24.
        btScalar torque =
            hj->spring.spring * (Rad(hj->spring.targetPosition) - angle) - hj->spring.damper * rel;
        a.applyTorque(axis * torque);
        if (!b.isStaticOrKinematicObject()) b.applyTorque(-axis * torque);
        // applyTorque does not wake a body, and waking A at each call also keeps it from falling
        // asleep short of the target.
        a.activate();
    }
}

void World::CheckBrokenJoints() {
    for (size_t i = 0; i < joints_.size(); ++i) {
        JointRecord* r = joints_[i];
        // Bullet disables a constraint whose impulse passes its breaking threshold, so a built but
        // disabled one has broken.
        if (!r->constraint || r->constraint->isEnabled()) continue;
        // Broken: out of the world, and the component goes as in the big engines.
        UnbuildJoint(r);
        Destroy(r->joint);
    }
}

}  // namespace engine::physics_detail
