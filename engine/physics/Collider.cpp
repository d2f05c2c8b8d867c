/*
 * Holds the settings of the collider components and keeps the physics world informed when they
 * change. OnEnable adds a collider to the current world; disabling, destroying or destructing
 * removes it. Setters store their value first and then notify the world if world_ is set, so on an
 * unregistered collider they only store. Shape setters share ShapeChanged(), while trigger and
 * material changes send their own notices. The Reflect methods expose the same fields by name.
 */
#include "engine/physics/Collider.h"

#include <algorithm>

#include "engine/core/FieldCodec.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/World.h"

RAGSWING_ENUM(engine::PhysicMaterialCombine, Average, Minimum, Multiply, Maximum)
RAGSWING_ENUM(engine::CapsuleDirection, X, Y, Z)

namespace engine {

RAGSWING_REGISTER_COMPONENT(Collider)
RAGSWING_REGISTER_COMPONENT(BoxCollider)
RAGSWING_REGISTER_COMPONENT(SphereCollider)
RAGSWING_REGISTER_COMPONENT(CapsuleCollider)
RAGSWING_REGISTER_COMPONENT(MeshCollider)

// ---- Material ---------------------------------------------------------------------------------

void PhysicMaterial::Reflect(TypeBuilder<PhysicMaterial>& t) {
    t.Field("dynamicFriction", &PhysicMaterial::dynamicFriction)
        .Field("staticFriction", &PhysicMaterial::staticFriction)
        .Field("bounciness", &PhysicMaterial::bounciness)
        .Field("frictionCombine", &PhysicMaterial::frictionCombine)
        .Field("bounceCombine", &PhysicMaterial::bounceCombine);
}

float PhysicMaterial::Combine(float a, float b, PhysicMaterialCombine ma,
                              PhysicMaterialCombine mb) {
    // The two materials may ask for different modes, and the larger enum value wins, so reordering
    // the enumerators would change contacts. For 0.2 and 0.6, Average gives 0.4, Minimum 0.2,
    // Multiply 0.12 and Maximum 0.6.
    switch (std::max(ma, mb)) {
        case PhysicMaterialCombine::Average:
            return (a + b) * 0.5f;
        case PhysicMaterialCombine::Minimum:
            return std::min(a, b);
        case PhysicMaterialCombine::Multiply:
            return a * b;
        case PhysicMaterialCombine::Maximum:
            return std::max(a, b);
    }
    // Reached only by a value outside the four enumerators, which is then treated as Average.
    return (a + b) * 0.5f;
}

// ---- Collider ---------------------------------------------------------------------------------

void Collider::Reflect(TypeBuilder<Collider>& t) {
    // These are pointers to the members, not to the setters, so a write through them does not
    // itself run ShapeChanged() or notify the world.
    t.Field("isTrigger", &Collider::isTrigger_)
        .Field("center", &Collider::center_)
        .Field("material", &Collider::material_);
}

Collider::~Collider() {
    // The world is handed this pointer in OnEnable, so it must let go of it before the object's
    // memory goes away.
    if (world_) world_->RemoveCollider(this);
}

void Collider::OnEnable() {
    // With no current physics system the collider stays out of the world until OnEnable runs
    // again.
    if (PhysicsSystem* s = PhysicsSystem::Current()) s->world().AddCollider(this);
}
void Collider::OnDisable() {
    if (world_) world_->RemoveCollider(this);
}
void Collider::OnDestroy() {
    if (world_) world_->RemoveCollider(this);
}

void Collider::SetIsTrigger(bool value) {
    if (isTrigger_ == value) return;
    isTrigger_ = value;
    // The true flag sets this apart from the geometry notice, which passes false.
    if (world_) world_->ColliderChanged(this, true);
}
void Collider::SetCenter(const Vector3& c) {
    center_ = c;
    ShapeChanged();
}
void Collider::SetMaterial(const PhysicMaterial& m) {
    material_ = m;
    if (world_) world_->MaterialChanged(this);
}
void Collider::ShapeChanged() {
    if (world_) world_->ColliderChanged(this, false);
}

Rigidbody* Collider::attachedRigidbody() const {
    // Null when the collider has no record or its record has no body.
    return record_ && record_->body ? record_->body->rb : nullptr;
}

Bounds Collider::bounds() const {
    Bounds b;
    // Without a built shape the result is a default-constructed Bounds, so check for that before
    // using it.
    if (!record_ || !record_->shape) return b;
    btTransform pose(physics_detail::ToBt(transform()->rotation()),
                     physics_detail::ToBt(transform()->position()));
    // The pose holds only rotation and position, so center_ is scaled first, then rotated, then
    // added. With position (10, 0, 0), no rotation, scale (2, 1, 1) and center (1, 0, 0), the
    // origin becomes (12, 0, 0).
    pose.setOrigin(pose.getOrigin() + pose.getBasis() * physics_detail::ToBt(Vector3::Scale(
                                                            center_, transform()->lossyScale())));
    btVector3 mn, mx;
    record_->shape->getAabb(pose, mn, mx);
    b.SetMinMax(physics_detail::FromBt(mn), physics_detail::FromBt(mx));
    return b;
}

// ---- Shapes -----------------------------------------------------------------------------------

void BoxCollider::Reflect(TypeBuilder<BoxCollider>& t) {
    t.Field("size", &BoxCollider::size_);
}
void BoxCollider::SetSize(const Vector3& s) {
    size_ = s;
    ShapeChanged();
}

void SphereCollider::Reflect(TypeBuilder<SphereCollider>& t) {
    t.Field("radius", &SphereCollider::radius_);
}
void SphereCollider::SetRadius(float r) {
    radius_ = r;
    ShapeChanged();
}

void CapsuleCollider::Reflect(TypeBuilder<CapsuleCollider>& t) {
    t.Field("radius", &CapsuleCollider::radius_)
        .Field("height", &CapsuleCollider::height_)
        .Field("direction", &CapsuleCollider::direction_);
}
void CapsuleCollider::SetRadius(float r) {
    radius_ = r;
    ShapeChanged();
}
void CapsuleCollider::SetHeight(float h) {
    height_ = h;
    ShapeChanged();
}
void CapsuleCollider::SetDirection(CapsuleDirection d) {
    direction_ = d;
    ShapeChanged();
}

void MeshCollider::Reflect(TypeBuilder<MeshCollider>& t) {
    t.Field("vertices", &MeshCollider::vertices_)
        .Field("triangles", &MeshCollider::triangles_)
        .Field("convex", &MeshCollider::convex_)
        .Field("inflateMesh", &MeshCollider::inflateMesh_)
        .Field("skinWidth", &MeshCollider::skinWidth_);
}
void MeshCollider::SetMesh(std::span<const Vector3> vertices, std::span<const int> triangles) {
    // Both arrays are copied before the single notice, so the world is never told of new vertices
    // paired with old indices. The spans must not point into this collider's own arrays.
    vertices_.assign(vertices.begin(), vertices.end());
    triangles_.assign(triangles.begin(), triangles.end());
    ShapeChanged();
}
void MeshCollider::SetConvex(bool value) {
    convex_ = value;
    ShapeChanged();
}
void MeshCollider::SetInflateMesh(bool value) {
    inflateMesh_ = value;
    ShapeChanged();
}
void MeshCollider::SetSkinWidth(float w) {
    // A negative width is stored as 0.
    skinWidth_ = std::max(0.0f, w);
    ShapeChanged();
}

}  // namespace engine
