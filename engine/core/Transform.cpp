/*
 * Keeps a tree of local poses and derives world poses from it on demand. Setters write the local
 * position, rotation or scale and call MarkDirty, which flags the subtree; world getters call
 * UpdateWorld, which recomputes stale cached values from the parent downwards. World setters first
 * convert their input into the parent's space, so the local pose stays the source of truth.
 * Re-parenting updates the child lists, the scene's root list and the hierarchy version counters
 * together, then marks the moved subtree stale and tells the scene.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

RAGSWING_REGISTER_COMPONENT(Transform)

// ---- Caching
// -------------------------------------------------------------------------------------------

void Transform::MarkDirty() {
    // Stop early only where the subtree already knows: its cache is stale and the change is
    // flagged.
    if (worldDirty_ && hasChanged) return;
    // The flag has to go down to the children because UpdateWorld returns at once on a transform
    // that is not stale, without looking at its parent. A child left unflagged would keep serving
    // its old world pose after the parent moved.
    worldDirty_ = true;
    hasChanged = true;
    for (Transform* c : children_) c->MarkDirty();
}

// Const getters land here, so a read may write the cached fields of this transform and of its
// stale ancestors. The parent is refreshed first, since the lines below read its cached fields
// directly.
void Transform::UpdateWorld() const {
    if (!worldDirty_) return;
    if (parent_) {
        parent_->UpdateWorld();
        // The rotation is carried as its own quaternion product and not extracted from the matrix,
        // where scale is mixed in. Normalizing at each level keeps rounding errors from growing
        // down a deep tree.
        worldRotation_ = (parent_->worldRotation_ * localRotation_).normalized();
        worldPosition_ = parent_->localToWorld_.MultiplyPoint3x4(localPosition_);
        localToWorld_ =
            parent_->localToWorld_ * Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    } else {
        worldRotation_ = localRotation_;
        worldPosition_ = localPosition_;
        localToWorld_ = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    }
    worldDirty_ = false;
}

// ---- Local pose
// ----------------------------------------------------------------------------------------

Vector3 Transform::localEulerAngles() const {
    return localRotation_.eulerAngles();
}
void Transform::SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const Quaternion& q) {
    // Repeated small rotations, as from Rotate, feed the stored value back in; normalizing on each
    // write keeps it a unit quaternion.
    localRotation_ = q.normalized();
    MarkDirty();
}
void Transform::SetLocalScale(const Vector3& s) {
    localScale_ = s;
    MarkDirty();
}
void Transform::SetLocalEulerAngles(const Vector3& d) {
    SetLocalRotation(Quaternion::Euler(d));
}
void Transform::SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q) {
    localPosition_ = p;
    localRotation_ = q.normalized();
    MarkDirty();
}

// ---- World pose
// ----------------------------------------------------------------------------------------

Vector3 Transform::position() const {
    UpdateWorld();
    return worldPosition_;
}
Quaternion Transform::rotation() const {
    UpdateWorld();
    return worldRotation_;
}
Vector3 Transform::eulerAngles() const {
    return rotation().eulerAngles();
}
Vector3 Transform::lossyScale() const {
    // The big engines' lossy scale: the scale part of the world matrix measured in this
    // transform's own rotated axes, keeping the signs of the local scales.
    if (!parent_) return localScale_;
    // The result is the component-wise product of the local scales up to the root, and rotations
    // do not enter into it. A parent scale of (2, 1, 1) and a local scale of (3, 1, 1) give (6, 1,
    // 1).
    Vector3 ps = parent_->lossyScale();
    return Vector3::Scale(ps, localScale_);
}
void Transform::SetPosition(const Vector3& p) {
    if (parent_)
        localPosition_ = parent_->InverseTransformPoint(p);
    else
        localPosition_ = p;
    MarkDirty();
}
void Transform::SetRotation(const Quaternion& q) {
    if (parent_)
        localRotation_ = (Quaternion::Inverse(parent_->rotation()) * q).normalized();
    else
        localRotation_ = q.normalized();
    MarkDirty();
}
void Transform::SetEulerAngles(const Vector3& d) {
    SetRotation(Quaternion::Euler(d));
}
// Both setters need just the parent's pose, not this transform's, so the first does not disturb
// the second. The second MarkDirty stops at once, because the first has already flagged this
// transform and nothing has refreshed it in between.
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::right() const {
    return rotation() * Vector3::right;
}
Vector3 Transform::up() const {
    return rotation() * Vector3::up;
}
Vector3 Transform::forward() const {
    return rotation() * Vector3::forward;
}
// The rotation is built from the world up axis and not from the current rotation, so any earlier
// twist around dir is lost.
void Transform::SetUp(const Vector3& dir) {
    SetRotation(Quaternion::FromToRotation(Vector3::up, dir));
}
void Transform::SetForward(const Vector3& dir) {
    SetRotation(Quaternion::LookRotation(dir, Vector3::up));
}

// Returns a reference to the cache: a later refresh overwrites the matrix behind it. Copy it to
// compare the poses before and after a move.
const Matrix4x4& Transform::localToWorldMatrix() const {
    UpdateWorld();
    return localToWorld_;
}
Matrix4x4 Transform::worldToLocalMatrix() const {
    return localToWorldMatrix().inverse();
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    return localToWorldMatrix().MultiplyPoint3x4(p);
}
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    // Walk down from the root so a zero scale somewhere does not poison unrelated axes.
    Vector3 local = parent_ ? parent_->InverseTransformPoint(p) : p;
    local = Quaternion::Inverse(localRotation_) * (local - localPosition_);
    // An axis with zero scale maps to 0 instead of dividing by zero. Without rotation, a transform
    // at x = 10 with scale 2 turns the world x of 14 into (14 - 10) / 2 = 2.
    auto safeDiv = [](float a, float s) { return s != 0.0f ? a / s : 0.0f; };
    return Vector3(safeDiv(local.x, localScale_.x), safeDiv(local.y, localScale_.y),
                   safeDiv(local.z, localScale_.z));
}
// Applies rotation alone, so the length is kept; TransformVector goes through the matrix and
// scales too. With a uniform scale of 2, a unit vector comes out with length 1 here and length 2
// there.
Vector3 Transform::TransformDirection(const Vector3& d) const {
    return rotation() * d;
}
Vector3 Transform::InverseTransformDirection(const Vector3& d) const {
    return Quaternion::Inverse(rotation()) * d;
}
Vector3 Transform::TransformVector(const Vector3& v) const {
    return localToWorldMatrix().MultiplyVector(v);
}
Vector3 Transform::InverseTransformVector(const Vector3& v) const {
    return worldToLocalMatrix().MultiplyVector(v);
}

// In Self space the delta follows the transform's own axes but is measured in world units, because
// TransformDirection ignores scale.
void Transform::Translate(const Vector3& delta, Space relativeTo) {
    if (relativeTo == Space::Self)
        SetPosition(position() + TransformDirection(delta));
    else
        SetPosition(position() + delta);
}
// The side of the multiplication picks the axes: the extra rotation on the right turns about the
// transform's own axes, on the left about the world's.
void Transform::Rotate(const Vector3& eulerDegrees, Space relativeTo) {
    Quaternion e = Quaternion::Euler(eulerDegrees);
    if (relativeTo == Space::Self)
        SetLocalRotation(localRotation_ * e);
    else
        SetRotation(e * rotation());
}
void Transform::Rotate(const Vector3& axis, float angle, Space relativeTo) {
    if (relativeTo == Space::Self)
        SetLocalRotation(localRotation_ * Quaternion::AngleAxis(angle, axis));
    else
        SetRotation(Quaternion::AngleAxis(angle, axis) * rotation());
}
void Transform::RotateAround(const Vector3& point, const Vector3& axis, float angle) {
    Quaternion q = Quaternion::AngleAxis(angle, axis);
    Vector3 pos = position();
    // The offset from the pivot is rotated and added back: around the origin, 180 degrees about y
    // takes (1, 0, 0) to (-1, 0, 0). The same turn is then applied to the rotation, so the object
    // keeps its facing relative to the pivot.
    SetPosition(point + q * (pos - point));
    SetRotation(q * rotation());
}
void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
    Vector3 dir = target - position();
    // A target closer than about 1e-6 units gives no usable direction, so the rotation stays as it
    // is.
    if (dir.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(dir, worldUp));
}
void Transform::LookAt(const Transform* target, const Vector3& worldUp) {
    if (target) LookAt(target->position(), worldUp);
}

// ---- Hierarchy
// -----------------------------------------------------------------------------------------

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

// A negative index, or one at or past the end, appends. This does not unlink the child from a
// former parent or mark its pose stale; SetParent does both around this call.
void Transform::AttachChild(Transform* child, int index) {
    if (index < 0 || index >= static_cast<int>(children_.size()))
        children_.push_back(child);
    else
        children_.insert(children_.begin() + index, child);
    child->parent_ = this;
    HierarchyChanged();
}

void Transform::DetachChild(Transform* child) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) children_.erase(it);
    child->parent_ = nullptr;
    HierarchyChanged();
}

// Bumps the counter here and on each ancestor, so a change deep in a tree shows in the version of
// its root as well.
void Transform::HierarchyChanged() {
    for (Transform* t = this; t; t = t->parent_) ++t->hierarchyVersion_;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // IsChildOf also returns true for the transform itself, so this refuses self-parenting too.
    if (newParent && newParent->IsChildOf(this)) return;  // would make a cycle
    GameObject* go = gameObject();
    if (newParent && newParent->gameObject()->scene() != go->scene())
        return;  // objects stay in their scene
    if (go->engineDestroying_ || (newParent && newParent->gameObject()->engineDestroying_)) {
        // A tree being destroyed goes as a whole: nothing leaves it or joins it on the way.
        Log::Warning("'{}' cannot be re-parented while it or its new parent is being destroyed",
                     go->name());
        return;
    }
    Vector3 wp;
    Quaternion wr;
    Vector3 ws;
    // The world pose must be read before the links change, as it is computed through the old
    // parent. Without worldPositionStays the local values are kept and the object takes its place
    // relative to the new parent.
    if (worldPositionStays) {
        wp = position();
        wr = rotation();
        ws = lossyScale();
    }
    Scene* scene = go->scene();
    if (parent_)
        parent_->DetachChild(this);
    else if (scene)
        scene->RemoveRoot(go);
    if (newParent)
        newParent->AttachChild(this);
    else if (scene)
        scene->AddRoot(go);
    if (worldPositionStays) {
        localPosition_ = newParent ? newParent->InverseTransformPoint(wp) : wp;
        localRotation_ =
            newParent ? (Quaternion::Inverse(newParent->rotation()) * wr).normalized() : wr;
        Vector3 ps = newParent ? newParent->lossyScale() : Vector3::one;
        // Unlike in InverseTransformPoint, a zero parent scale leaves the wanted world scale as
        // the local one, so the object's own scale is not wiped out. Otherwise a world scale of 6
        // under a parent scale of 3 becomes a local 2.
        auto safeDiv = [](float a, float s) { return s != 0.0f ? a / s : a; };
        localScale_ = Vector3(safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z));
    }
    worldDirty_ = false;  // force the propagation below
    MarkDirty();
    // Comes last, so the scene sees the final links and pose.
    if (scene) scene->OnActiveChanged(go);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= static_cast<int>(children_.size())) return nullptr;
    return children_[index];
}

// Each path segment is matched against direct children, and the first match is taken with no going
// back: for "a/b" with two children named "a", just the first is searched for "b". An empty path
// returns this transform, and a missing segment returns null.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->gameObject()->name() == part) {
                next = c;
                break;
            }
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    const std::vector<Transform*>* list = nullptr;
    if (parent_) list = &parent_->children_;
    // A root has no parent list, so its index comes from the scene's root order, or is 0 without a
    // scene.
    if (!list) {
        Scene* s = gameObject()->scene();
        if (!s) return 0;
        const auto& roots = s->rootObjects();
        auto it = std::find(roots.begin(), roots.end(), gameObject());
        return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
    }
    auto it = std::find(list->begin(), list->end(), this);
    return static_cast<int>(it - list->begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& list = parent_->children_;
    list.erase(std::find(list.begin(), list.end(), this));
    // Clamped after the erase, so the upper limit is the last slot: with three children, an index
    // of 3 becomes 2. SetAsLastSibling relies on this when it passes the full child count.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
    parent_->HierarchyChanged();  // Find takes the first child of a name
}

void Transform::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

// Each child leaves through SetParent with its world pose kept, so the scene's root list stays in
// step. Taking the last child first means that no other entries shift in the vector.
void Transform::DetachChildren() {
    if (gameObject()->engineDestroying_) return;
    while (!children_.empty()) children_.back()->SetParent(nullptr, true);
}

}  // namespace engine
