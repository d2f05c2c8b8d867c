#pragma once
// Physics: the world-wide calls game code makes, as in the big engines: gravity, ray casts,
// overlap queries and the layer collision matrix. Each call goes to the physics world of the
// running Runtime (created on first use, see PhysicsSystem.h).

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

/// A set of layers as bits (bit n = layer n).
struct LayerMask {
    int32_t value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int32_t v) : value(v) {}
    constexpr operator int32_t() const { return value; }
    constexpr bool Contains(int layer) const {
        return layer >= 0 && layer < 32 && ((static_cast<uint32_t>(value) >> layer) & 1u);
    }

    /// The layer with this name in the project's layers file, or -1.
    static int NameToLayer(std::string_view name);
    /// The name of layer 0..31, or "" when unnamed.
    static const std::string& LayerToName(int layer);
    /// The mask of the named layers; unknown names are logged and left out.
    static LayerMask GetMask(std::initializer_list<std::string_view> names);
};

/// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction : uint8_t {
    UseGlobal,  ///< follow Physics::queriesHitTriggers (true unless changed, as in the big engines)
    Ignore,
    Collide,
};

struct RaycastHit {
    Vector3 point;       ///< world units
    Vector3 normal;      ///< unit, world
    float distance = 0;  ///< world units from the ray's origin
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  ///< the collider's body, or null for a static collider
    Transform* transform() const;    ///< the body's transform, else the collider's
};

class Physics {
public:
    /// Every layer but "Ignore Raycast" (layer 2), as in the big engines.
    static constexpr int32_t kDefaultRaycastLayers = ~(1 << 2);
    static constexpr int32_t kAllLayers = -1;
    static constexpr float kMaxRayDistance = 1.0e6f;  ///< world units; longer rays are cut here

    /// World units per second squared.
    static Vector3 gravity();
    static void SetGravity(const Vector3& g);

    /// Whether queries with UseGlobal report triggers (default true).
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool value);

    /// Closest hit along the ray up to maxDistance (world units).
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = kMaxRayDistance,
                        int32_t layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kMaxRayDistance,
                        int32_t layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction,
                        float maxDistance = kMaxRayDistance,
                        int32_t layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Every hit along the ray, nearest first.
    static std::vector<RaycastHit> RaycastAll(
        const Ray& ray, float maxDistance = kMaxRayDistance,
        int32_t layerMask = kDefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// As RaycastAll into caller storage (no allocation); returns how many were written, nearest
    /// first.
    static int RaycastNonAlloc(
        const Ray& ray, std::span<RaycastHit> results, float maxDistance = kMaxRayDistance,
        int32_t layerMask = kDefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Colliders overlapping a sphere (centre and radius in world units).
    static std::vector<Collider*> OverlapSphere(
        const Vector3& center, float radius, int32_t layerMask = kAllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool CheckSphere(const Vector3& center, float radius, int32_t layerMask = kAllLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    /// The layer collision matrix: colliders on two ignored layers never touch or trigger.
    /// Starts from the project's layers file; changes last for this world.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
};

}  // namespace engine
