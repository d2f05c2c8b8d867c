#pragma once
// Colliders: the shapes of physics objects. A collider belongs to the nearest Rigidbody at or
// above its object (colliders on child objects join that body's shape); a collider with no body
// above it is static, and moving its transform moves it in the world. A trigger collider never
// pushes: it reports overlaps through OnTriggerEnter/Stay/Exit.
//
// Disabling a collider (or switching its object off, or destroying it) takes it out of the world
// at once and ends its contacts with exit hooks; enabling it again raises fresh enter hooks after
// the next step.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector3.h"

namespace engine {

class Rigidbody;

namespace physics_detail {
struct ColliderRecord;
class World;
}  // namespace physics_detail

/// How two colliders' material values combine; when they differ the later mode in this list wins
/// (Average < Minimum < Multiply < Maximum), as in the big engines.
enum class PhysicMaterialCombine : uint8_t { Average, Minimum, Multiply, Maximum };

/// Surface values of a collider (a plain record: prefabs write it inline).
struct PhysicMaterial {
    float dynamicFriction = 0.6f;  ///< 0..1+, friction while sliding (the solver's coefficient)
    float staticFriction = 0.6f;   ///< 0..1+, kept for content; the solver uses dynamicFriction
    float bounciness = 0.0f;       ///< 0 no bounce .. 1 full bounce
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

    static const char* RecordName() { return "PhysicMaterial"; }
    static void Reflect(TypeBuilder<PhysicMaterial>& t);
    static float Combine(float a, float b, PhysicMaterialCombine ma, PhysicMaterialCombine mb);
};

class Collider : public Component {
    RAGSWING_COMPONENT(Collider, Component)
public:
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool value);
    /// Local to the object, world units before scale.
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& c);
    const PhysicMaterial& material() const { return material_; }
    void SetMaterial(const PhysicMaterial& m);

    /// The body this collider belongs to, or null when static (or not in a world).
    Rigidbody* attachedRigidbody() const;
    /// World-space box around the collider (empty when not in a world).
    Bounds bounds() const;
    bool isSimulated() const { return record_ != nullptr; }

    static void Reflect(TypeBuilder<Collider>& t);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    enum class Shape : uint8_t { Box, Sphere, Capsule, Mesh };
    virtual Shape shape() const = 0;

protected:
    /// Rebuilds this collider's shape in the world after a change of size.
    void ShapeChanged();

private:
    friend class physics_detail::World;
    bool isTrigger_ = false;
    Vector3 center_;
    PhysicMaterial material_;
    physics_detail::ColliderRecord* record_ = nullptr;
    physics_detail::World* world_ = nullptr;
};

class BoxCollider final : public Collider {
    RAGSWING_COMPONENT(BoxCollider, Collider)
public:
    const Vector3& size() const { return size_; }  ///< world units before scale
    void SetSize(const Vector3& s);
    Shape shape() const override { return Shape::Box; }
    static void Reflect(TypeBuilder<BoxCollider>& t);

private:
    Vector3 size_{1.0f, 1.0f, 1.0f};
};

class SphereCollider final : public Collider {
    RAGSWING_COMPONENT(SphereCollider, Collider)
public:
    float radius() const { return radius_; }  ///< world units before scale (largest axis)
    void SetRadius(float r);
    Shape shape() const override { return Shape::Sphere; }
    static void Reflect(TypeBuilder<SphereCollider>& t);

private:
    float radius_ = 0.5f;
};

/// Axis of a capsule in its object's space.
enum class CapsuleDirection : uint8_t { X, Y, Z };

class CapsuleCollider final : public Collider {
    RAGSWING_COMPONENT(CapsuleCollider, Collider)
public:
    float radius() const { return radius_; }  ///< world units before scale
    void SetRadius(float r);
    /// End to end, caps included, world units before scale; never less than 2 × radius.
    float height() const { return height_; }
    void SetHeight(float h);
    CapsuleDirection direction() const { return direction_; }
    void SetDirection(CapsuleDirection d);
    Shape shape() const override { return Shape::Capsule; }
    static void Reflect(TypeBuilder<CapsuleCollider>& t);

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    CapsuleDirection direction_ = CapsuleDirection::Y;
};

/// A mesh as a collider: convex (its hull; any body) or a triangle soup (static or kinematic
/// objects only; on a dynamic body the hull stands in, with a warning).
class MeshCollider final : public Collider {
    RAGSWING_COMPONENT(MeshCollider, Collider)
public:
    /// Vertices in the object's space (world units before scale) and triangles as index triples.
    void SetMesh(std::span<const Vector3> vertices, std::span<const int> triangles);
    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<int>& triangles() const { return triangles_; }
    bool convex() const { return convex_; }
    void SetConvex(bool value);
    /// Thickens a flat convex mesh (a single triangle, a quad) by skinWidth on every side.
    bool inflateMesh() const { return inflateMesh_; }
    void SetInflateMesh(bool value);
    float skinWidth() const { return skinWidth_; }  ///< world units
    void SetSkinWidth(float w);
    Shape shape() const override { return Shape::Mesh; }
    static void Reflect(TypeBuilder<MeshCollider>& t);

private:
    friend class physics_detail::World;
    std::vector<Vector3> vertices_;
    std::vector<int> triangles_;
    bool convex_ = false;
    bool inflateMesh_ = false;
    float skinWidth_ = 0.01f;
};

}  // namespace engine
