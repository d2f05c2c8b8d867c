/*
 * Ties one physics world to a Runtime: Install makes the system on first use, and the Runtime's
 * step and shutdown calls are passed on to the World behind world_, which does the work.
 */
#include "engine/physics/PhysicsSystem.h"

#include "engine/physics/internal/World.h"

namespace engine {

PhysicsSystem::PhysicsSystem(const PhysicsSettings& settings)
    : world_(std::make_unique<physics_detail::World>(settings)) {}

PhysicsSystem::~PhysicsSystem() = default;

PhysicsSystem& PhysicsSystem::Install(Runtime& runtime, const PhysicsSettings* settings) {
    // The first settings win: a runtime that already has a world returns it, and the argument is
    // ignored.
    if (auto* existing = runtime.GetSystem<PhysicsSystem>()) return *existing;
    return *runtime.EmplaceSystem<PhysicsSystem>(settings ? *settings : PhysicsSettings::Project());
}

PhysicsSystem* PhysicsSystem::Current() {
    Runtime* rt = Runtime::Current();
    // Installs with the project's settings if need be, so null means just that no Runtime is
    // running.
    return rt ? &Install(*rt) : nullptr;
}

void PhysicsSystem::OnPhysicsStep(float dt) {
    world_->Step(dt);
}

void PhysicsSystem::OnShutdown() {
    world_->Shutdown();
}

Vector3 PhysicsSystem::gravity() const {
    return world_->gravity();
}

void PhysicsSystem::SetGravity(const Vector3& g) {
    world_->SetGravity(g);
}

void PhysicsSystem::DebugDraw(PhysicsDebugDraw& sink, bool shapes, bool contacts) {
    world_->DebugDraw(sink, shapes, contacts);
}

PhysicsSystem::Stats PhysicsSystem::stats() const {
    Stats s;
    s.bodies = static_cast<int>(world_->bodyCount());
    s.colliders = static_cast<int>(world_->colliderCount());
    s.joints = static_cast<int>(world_->jointCount());
    s.touchingPairs = static_cast<int>(world_->contactPairCount());
    return s;
}

}  // namespace engine
