/*
 * Forwards static physics calls to the world of the current PhysicsSystem, looked up afresh on
 * each call. Without a world, queries report no hits and setters change nothing, while gravity and
 * the layer matrix are read from the project settings instead. Layer names and masks come from
 * those settings whether or not a world exists. The query overloads differ mainly in where results
 * go: one hit, a growing vector, caller storage or a plain yes or no.
 */
#include "engine/physics/Physics.h"

#include "engine/base/Log.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/World.h"

namespace engine {

namespace {
// Null when no system is current, so callers must test the result before using it.
physics_detail::World* CurrentWorld() {
    PhysicsSystem* s = PhysicsSystem::Current();
    return s ? &s->world() : nullptr;
}
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    return PhysicsSettings::Project().NameToLayer(name);
}

const std::string& LayerMask::LayerToName(int layer) {
    // The function returns a reference, so the empty answer needs an object that outlives the
    // call.
    static const std::string none;
    if (layer < 0 || layer >= PhysicsSettings::kLayerCount) return none;
    return PhysicsSettings::Project().layerNames[static_cast<size_t>(layer)];
}

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    int32_t mask = 0;
    for (std::string_view n : names) {
        int layer = NameToLayer(n);
        // A negative layer must not reach the shift below, where it would be undefined behaviour.
        // The remaining names still count, and a list with no known name gives 0, which selects no
        // layer.
        if (layer < 0) {
            Log::Error("LayerMask::GetMask: no layer is named \"{}\"", n);
            continue;
        }
        // The shift is unsigned so that layer 31 can set the top bit. With Default on layer 0 and
        // Water on layer 4, the mask becomes 1 | 16 = 17.
        mask |= static_cast<int32_t>(1u << layer);
    }
    return mask;
}

Transform* RaycastHit::transform() const {
    // The body comes first, so a hit on a child object's collider gives the transform of the body
    // it belongs to. A hit with neither pointer set gives null.
    if (rigidbody) return rigidbody->transform();
    return collider ? collider->transform() : nullptr;
}

Vector3 Physics::gravity() {
    physics_detail::World* w = CurrentWorld();
    return w ? w->gravity() : PhysicsSettings::Project().gravity;
}

void Physics::SetGravity(const Vector3& g) {
    // Changes the live world alone; the project settings keep their value.
    if (auto* w = CurrentWorld()) w->SetGravity(g);
}

bool Physics::queriesHitTriggers() {
    physics_detail::World* w = CurrentWorld();
    return w ? w->queriesHitTriggers() : true;
}

void Physics::SetQueriesHitTriggers(bool value) {
    if (auto* w = CurrentWorld()) w->SetQueriesHitTriggers(value);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance, int32_t layerMask, QueryTriggerInteraction triggers) {
    physics_detail::World* w = CurrentWorld();
    return w && w->Raycast(origin, direction, maxDistance, layerMask, triggers, &hit);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int32_t layerMask,
                      QueryTriggerInteraction triggers) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                      int32_t layerMask, QueryTriggerInteraction triggers) {
    physics_detail::World* w = CurrentWorld();
    // A null hit pointer asks for the yes or no answer without the details of the hit.
    return w && w->Raycast(origin, direction, maxDistance, layerMask, triggers, nullptr);
}

// Shares World::RaycastAll with RaycastNonAlloc. This one passes an empty span and a vector to
// fill; the other passes the caller's span and a null vector.
std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int32_t layerMask,
                                            QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    if (auto* w = CurrentWorld())
        w->RaycastAll(ray.origin, ray.direction, maxDistance, layerMask, triggers, {}, &hits);
    return hits;
}

int Physics::RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> results, float maxDistance,
                             int32_t layerMask, QueryTriggerInteraction triggers) {
    physics_detail::World* w = CurrentWorld();
    // Empty storage returns early because the world call would otherwise receive neither a span
    // with room nor a vector.
    if (!w || results.empty()) return 0;
    return w->RaycastAll(ray.origin, ray.direction, maxDistance, layerMask, triggers, results,
                         nullptr);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius,
                                              int32_t layerMask, QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    if (auto* w = CurrentWorld()) w->OverlapSphere(center, radius, layerMask, triggers, &out);
    return out;
}

bool Physics::CheckSphere(const Vector3& center, float radius, int32_t layerMask,
                          QueryTriggerInteraction triggers) {
    physics_detail::World* w = CurrentWorld();
    // With no output list, just the returned count matters.
    return w && w->OverlapSphere(center, radius, layerMask, triggers, nullptr) > 0;
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) {
        Log::Error("Physics::IgnoreLayerCollision: layers {} and {} must be within 0..31", layer1,
                   layer2);
        return;
    }
    // The world stores whether layers collide, the opposite of ignore, so the value is flipped
    // here and flipped back in GetIgnoreLayerCollision.
    if (auto* w = CurrentWorld()) w->SetLayersCollide(layer1, layer2, !ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    // Layers out of range count as not ignored, and unlike the setter this logs nothing.
    if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) return false;
    physics_detail::World* w = CurrentWorld();
    return w ? !w->LayersCollide(layer1, layer2)
             : !PhysicsSettings::Project().LayersCollide(layer1, layer2);
}

}  // namespace engine
