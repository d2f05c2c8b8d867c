#pragma once
// The ragdoll-and-stage scene that the physics tests, the physics benchmark and the physics
// sample share: an eleven-part ragdoll (parts in the game's body-part order) and a stage of static
// boxes, kinematic movers and triggers. The numbers live in the tables below so that the raw
// Bullet benchmark builds exactly the same bodies and joints.

#include <array>
#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"

namespace engine {
class GameObject;
class Rigidbody;
class Joint;
}  // namespace engine

namespace engine::physics_testing {

inline constexpr int kRagdollParts = 11;

enum class PartJoint : uint8_t { None, Hinge, Character };

/// One body part. Its object sits at the joint to its parent part; the capsule hangs from there.
struct RagdollPartDef {
    const char* name;
    int parent;             ///< index of the parent part; -1 for the hip (child of the root)
    Vector3 localPosition;  ///< from the parent part's object, world units
    Vector3 capsuleCenter;  ///< world units, in the part's object
    float radius, height;   ///< world units
    CapsuleDirection direction;
    float mass;  ///< kilograms
    PartJoint joint;
    Vector3 axis;          ///< hinge axis, or twist axis of a character joint
    Vector3 swingAxis;     ///< character joints
    float low, high;       ///< degrees: hinge limits, or twist limits
    float swing1, swing2;  ///< degrees, character joints
};

/// Hip, LeftLeg, LeftKnee, RightLeg, RightKnee, Spine, LeftArm, LeftForeArm, Head, RightArm,
/// RightForeArm.
std::span<const RagdollPartDef> RagdollParts();

struct Ragdoll {
    GameObject* root = nullptr;
    std::array<Rigidbody*, kRagdollParts> parts{};
    std::array<Joint*, kRagdollParts> joints{};  ///< null for the hip
};

/// Builds the ragdoll with its hip at `hipPosition`: a body-less root with the parts below, every
/// part tagged "Player".
Ragdoll BuildRagdoll(const Vector3& hipPosition, bool kinematic = false);

struct StageBox {
    Vector3 position;  ///< world units
    Vector3 size;      ///< world units
    float yaw;         ///< degrees about +Y
};
struct StageMover {
    Vector3 origin;     ///< world units
    Vector3 size;       ///< world units
    Vector3 amplitude;  ///< world units
    float period;       ///< seconds
};

struct StageLayout {
    std::vector<StageBox> statics;   ///< the floor first
    std::vector<StageMover> movers;  ///< kinematic boxes moved by game code every step
    std::vector<StageBox> triggers;
};
/// About 40 static boxes, 5 movers and 3 triggers around the ragdoll's fall below (0, 4, 0).
const StageLayout& Layout();
/// Where a mover stands at game time `seconds`.
Vector3 MoverPosition(const StageMover& m, double seconds);

struct Stage {
    GameObject* root = nullptr;
    std::vector<GameObject*> movers;
    std::vector<Collider*> triggers;
};
Stage BuildStage();

/// Moves its object along a sine every fixed step (game code moving a kinematic body).
class Oscillator final : public Component {
    RAGSWING_COMPONENT(Oscillator, Component)
public:
    StageMover path;
    void FixedUpdate() override;
};

}  // namespace engine::physics_testing
