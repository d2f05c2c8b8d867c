#pragma once
// Rigidbody: puts its object under physics. Colliders on the object and on child objects without
// a body of their own make up its shape. A dynamic body writes its pose to its transform after
// each step; a kinematic one follows its transform (and pushes dynamic bodies out of the way).
// Game code that sets a dynamic body's transform teleports it, keeping its velocity.
//
// Switching the object (or this component) off takes the body out of the world: its contacts end
// with exit hooks at once, and its joints come out too. Switching it on puts it back at its
// transform's pose, at rest (velocity and angular velocity zero), and touching colliders raise
// fresh enter hooks after the next step. Switching isKinematic keeps the pose; a body that stops
// being kinematic starts at rest.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

namespace physics_detail {
struct BodyRecord;
class World;
}  // namespace physics_detail

enum class ForceMode : uint8_t {
    Force,           ///< newtons, applied over the next step
    Acceleration,    ///< world units per second squared, whatever the mass
    Impulse,         ///< newton seconds, at once
    VelocityChange,  ///< world units per second, at once, whatever the mass
};

/// Per-axis freezes (world axes), combined as bits in Rigidbody::constraints.
enum RigidbodyConstraints : int {
    kFreezeNone = 0,
    kFreezePositionX = 1 << 1,
    kFreezePositionY = 1 << 2,
    kFreezePositionZ = 1 << 3,
    kFreezeRotationX = 1 << 4,
    kFreezeRotationY = 1 << 5,
    kFreezeRotationZ = 1 << 6,
    kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
    kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
    kFreezeAll = kFreezePosition | kFreezeRotation,
};

class Rigidbody final : public Component {
    RAGSWING_COMPONENT(Rigidbody, Component)
public:
    ~Rigidbody() override;

    // ---- Settings (also prefab fields) ------------------------------------------------------
    float mass() const { return mass_; }  ///< kilograms
    void SetMass(float kg);
    float drag() const { return drag_; }  ///< linear damping per second (big engines' drag)
    void SetDrag(float value);
    float angularDrag() const { return angularDrag_; }  ///< angular damping per second
    void SetAngularDrag(float value);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool value);
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool value);
    /// RigidbodyConstraints bits.
    int constraints() const { return constraints_; }
    void SetConstraints(int bits);
    bool detectCollisions() const { return detectCollisions_; }
    void SetDetectCollisions(bool value);
    float maxAngularVelocity() const { return maxAngularVelocity_; }  ///< radians per second
    void SetMaxAngularVelocity(float radiansPerSecond);

    /// Local to the object, world units (scaled). Computed from the colliders until set.
    Vector3 centerOfMass() const;
    void SetCenterOfMass(const Vector3& local);
    void ResetCenterOfMass();
    Vector3 worldCenterOfMass() const;

    // ---- State ------------------------------------------------------------------------------
    Vector3 velocity() const;  ///< world units per second
    void SetVelocity(const Vector3& v);
    Vector3 angularVelocity() const;  ///< radians per second, world axes
    void SetAngularVelocity(const Vector3& w);
    /// The body's pose in the physics world (the transform's after write-back).
    Vector3 position() const;
    Quaternion rotation() const;

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3& localForce, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    /// Force at a world point (world units): pushes and turns.
    void AddForceAtPosition(const Vector3& force, const Vector3& position,
                            ForceMode mode = ForceMode::Force);
    /// Moves the body to a world position by the next step: a kinematic body sweeps there
    /// (pushing what is in the way), a dynamic one is placed there.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    /// True while the body is in a physics world (its object on, this component enabled).
    bool isSimulated() const { return record_ != nullptr; }

    static void Reflect(TypeBuilder<Rigidbody>& t);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class physics_detail::World;
    friend struct physics_detail::BodyRecord;

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    int constraints_ = kFreezeNone;
    bool detectCollisions_ = true;
    float maxAngularVelocity_ = -1.0f;  ///< < 0: the project's default
    bool automaticCenterOfMass_ = true;
    Vector3 centerOfMass_;

    // Kept while the body is not in a world.
    Vector3 velocity_;
    Vector3 angularVelocity_;

    physics_detail::BodyRecord* record_ = nullptr;
    physics_detail::World* world_ = nullptr;
};

}  // namespace engine
