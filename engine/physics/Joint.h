#pragma once
// Joints between the body on this object and a connected body (or the world when none). The
// joint's zero pose is the bodies' relative pose when it is first built. With
// autoConfigureConnectedAnchor (the default) the connected anchor is computed from the current
// poses so that both anchors meet; switch it off to use connectedAnchor as given.
//
// A joint is in the world while its object is on, it is enabled and both bodies are in the world;
// destroying or switching off either body takes it out, and it comes back with them. Changing the
// connected body at run time rebuilds it from the current poses.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"

namespace engine {

class Rigidbody;

namespace physics_detail {
struct JointRecord;
class World;
}  // namespace physics_detail

struct JointLimits {
    float min = 0.0f;  ///< degrees
    float max = 0.0f;  ///< degrees
    static const char* RecordName() { return "JointLimits"; }
    static void Reflect(TypeBuilder<JointLimits>& t);
};

struct JointSpring {
    float spring = 0.0f;          ///< newton metres per radian
    float damper = 0.0f;          ///< newton metre seconds per radian
    float targetPosition = 0.0f;  ///< degrees
    static const char* RecordName() { return "JointSpring"; }
    static void Reflect(TypeBuilder<JointSpring>& t);
};

struct JointMotor {
    float targetVelocity = 0.0f;  ///< degrees per second
    float force = 0.0f;           ///< newton metres, the most the motor may apply
    static const char* RecordName() { return "JointMotor"; }
    static void Reflect(TypeBuilder<JointMotor>& t);
};

class Joint : public Component {
    RAGSWING_COMPONENT(Joint, Component)
public:
    ~Joint() override;

    Rigidbody* connectedBody() const { return connectedBody_.get(); }
    /// Rebuilds the joint against the new body (null: the world).
    void SetConnectedBody(Rigidbody* body);
    /// Local to this object, world units before scale.
    const Vector3& anchor() const { return anchor_; }
    void SetAnchor(const Vector3& a);
    /// Local to this object: the hinge axis, the twist axis of the other joints.
    const Vector3& axis() const { return axis_; }
    void SetAxis(const Vector3& a);
    bool autoConfigureConnectedAnchor() const { return autoConfigureConnectedAnchor_; }
    void SetAutoConfigureConnectedAnchor(bool value);
    /// Local to the connected body's object (world units), or world when connected to the world.
    const Vector3& connectedAnchor() const { return connectedAnchor_; }
    void SetConnectedAnchor(const Vector3& a);
    /// Whether the two joined bodies collide with each other (default false).
    bool enableCollision() const { return enableCollision_; }
    void SetEnableCollision(bool value);
    /// Newtons; the joint breaks (and is destroyed) when its force exceeds this. 0 or infinity:
    /// never.
    float breakForce() const { return breakForce_; }
    void SetBreakForce(float newtons);

    /// True while the joint is built in a world.
    bool isSimulated() const;
    /// Rebuilds the joint with its current settings (set the public fields, then call this).
    void Apply() { SettingsChanged(); }

    static void Reflect(TypeBuilder<Joint>& t);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    enum class Kind : uint8_t { Hinge, Configurable, Character };
    virtual Kind kind() const = 0;

protected:
    /// Rebuilds the joint after a change of its settings.
    void SettingsChanged();

private:
    friend class physics_detail::World;
    Ref<Rigidbody> connectedBody_;
    Vector3 anchor_;
    Vector3 axis_{1.0f, 0.0f, 0.0f};
    bool autoConfigureConnectedAnchor_ = true;
    Vector3 connectedAnchor_;
    bool enableCollision_ = false;
    float breakForce_ = 0.0f;

protected:
    physics_detail::JointRecord* record_ = nullptr;
    physics_detail::World* world_ = nullptr;
};

/// Turns about one axis, with optional limits, spring and motor.
class HingeJoint final : public Joint {
    RAGSWING_COMPONENT(HingeJoint, Joint)
public:
    bool useLimits = false;
    JointLimits limits;
    bool useSpring = false;
    JointSpring spring;
    bool useMotor = false;
    JointMotor motor;

    /// Degrees, this body's turn about the axis relative to the connected one since the joint was
    /// built (0 when not simulated).
    float angle() const;
    /// Degrees per second about the axis, relative to the connected body.
    float velocity() const;

    Kind kind() const override { return Kind::Hinge; }
    static void Reflect(TypeBuilder<HingeJoint>& t);
};

enum class ConfigurableJointMotion : uint8_t { Locked, Limited, Free };

/// Each linear and angular axis locked, limited or free. The axes: axis (X), secondaryAxis (Y) and
/// their cross product (Z), in this object's space.
class ConfigurableJoint final : public Joint {
    RAGSWING_COMPONENT(ConfigurableJoint, Joint)
public:
    Vector3 secondaryAxis{0.0f, 1.0f, 0.0f};
    ConfigurableJointMotion xMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion yMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion zMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularXMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularYMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularZMotion = ConfigurableJointMotion::Free;
    float linearLimit = 0.0f;        ///< world units either way on every limited axis
    float lowAngularXLimit = 0.0f;   ///< degrees
    float highAngularXLimit = 0.0f;  ///< degrees
    float angularYLimit = 0.0f;      ///< degrees either way (at most 90)
    float angularZLimit = 0.0f;      ///< degrees either way

    Kind kind() const override { return Kind::Configurable; }
    static void Reflect(TypeBuilder<ConfigurableJoint>& t);
};

/// A ball joint for limbs: twist about axis between two limits, and swing within an elliptic cone
/// (swing1 about swingAxis, swing2 about the third axis).
class CharacterJoint final : public Joint {
    RAGSWING_COMPONENT(CharacterJoint, Joint)
public:
    Vector3 swingAxis{0.0f, 1.0f, 0.0f};
    float lowTwistLimit = -20.0f;  ///< degrees
    float highTwistLimit = 70.0f;  ///< degrees
    float swing1Limit = 40.0f;     ///< degrees
    float swing2Limit = 40.0f;     ///< degrees

    Kind kind() const override { return Kind::Character; }
    static void Reflect(TypeBuilder<CharacterJoint>& t);
};

}  // namespace engine
