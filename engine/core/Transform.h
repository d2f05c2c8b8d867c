#pragma once
// Transform: position, rotation and scale of a game object, and its place in the hierarchy.
// World values are cached and recomputed on demand after a change anywhere above.

#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

enum class Space : uint8_t { World, Self };

class Transform final : public Component {
    RAGSWING_COMPONENT(Transform, Component)
public:
    // ---- Local pose (relative to the parent)
    // -----------------------------------------------------
    const Vector3& localPosition() const { return localPosition_; }  ///< world units
    const Quaternion& localRotation() const { return localRotation_; }
    const Vector3& localScale() const { return localScale_; }
    Vector3 localEulerAngles() const;  ///< degrees, [0, 360)
    void SetLocalPosition(const Vector3& p);
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& s);
    void SetLocalEulerAngles(const Vector3& degrees);
    void SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q);

    // ---- World pose
    // --------------------------------------------------------------------------------
    Vector3 position() const;  ///< world units
    Quaternion rotation() const;
    Vector3 eulerAngles() const;  ///< degrees, [0, 360), applied Z, then X, then Y
    Vector3 lossyScale() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    void SetEulerAngles(const Vector3& degrees);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

    Vector3 right() const;    ///< world +X of this transform
    Vector3 up() const;       ///< world +Y
    Vector3 forward() const;  ///< world +Z
    void SetUp(const Vector3& dir);
    void SetForward(const Vector3& dir);

    const Matrix4x4& localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const;

    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const;  ///< rotation only
    Vector3 InverseTransformDirection(const Vector3& d) const;
    Vector3 TransformVector(const Vector3& v) const;  ///< rotation and scale
    Vector3 InverseTransformVector(const Vector3& v) const;

    void Translate(const Vector3& delta, Space relativeTo = Space::Self);
    void Rotate(const Vector3& eulerDegrees, Space relativeTo = Space::Self);
    void Rotate(const Vector3& axis, float angleDegrees, Space relativeTo = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float angleDegrees);
    void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vector3::up);
    void LookAt(const Transform* target, const Vector3& worldUp = Vector3::up);

    // ---- Hierarchy
    // -----------------------------------------------------------------------------------
    Transform* parent() const { return parent_; }
    Transform* root() const;
    /// Re-parents; with worldPositionStays the world pose is kept, else the local pose is.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    /// Finds a descendant by a "Child/Grandchild" path of names (direct children first).
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* ancestor) const;  ///< true for itself too
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    void DetachChildren();
    /// Changes whenever the hierarchy below this transform changes in a way that can change what
    /// Find returns: a descendant added, removed, renamed or reordered. Players that resolve
    /// paths once (animation clips) compare it each frame to know when to resolve them again.
    uint32_t hierarchyVersion() const { return hierarchyVersion_; }

    /// Set whenever this transform's world pose may have changed (itself or any ancestor);
    /// systems that mirror poses (physics, rendering) clear it after reading.
    bool hasChanged = true;

    static void Reflect(TypeBuilder<Transform>&) {}

private:
    friend class GameObject;
    friend class Scene;
    void MarkDirty();
    void UpdateWorld() const;
    void AttachChild(Transform* child, int index = -1);
    void DetachChild(Transform* child);
    /// Bumps the hierarchy version of this transform and of every ancestor.
    void HierarchyChanged();

    Vector3 localPosition_ = Vector3::zero;
    Quaternion localRotation_ = Quaternion::identity;
    Vector3 localScale_ = Vector3::one;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    uint32_t hierarchyVersion_ = 0;

    mutable bool worldDirty_ = true;
    mutable Vector3 worldPosition_;
    mutable Quaternion worldRotation_;
    mutable Matrix4x4 localToWorld_;
};

}  // namespace engine
