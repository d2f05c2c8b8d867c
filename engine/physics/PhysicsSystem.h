#pragma once
// PhysicsSystem: the physics world of one Runtime, stepped once per fixed step (0.02 s) right
// after the FixedUpdate hooks: poses of moved kinematic bodies, teleported dynamic bodies and
// moved static colliders go in, one Bullet step runs (no sub-steps), dynamic bodies write their
// poses back, then trigger hooks and collision hooks go out (see Lifecycle.h for the frame).
//
// A Runtime gets its world on first use: the first physics component woken in it (or the first
// Physics:: call) installs one with the project's settings. Install it yourself to choose the
// settings, e.g. in tests: `engine::Runtime rt; engine::PhysicsSystem::Install(rt, settings);`.
//
// Contacts and switching off: whatever takes a collider out of the world (disabling it or its
// body's object, destroying it) ends its contacts at once with exit hooks to both sides; when it
// comes back, touching colliders raise fresh enter hooks after the next step. Bodies come back
// at rest.

#include <memory>

#include "engine/core/Runtime.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/physics/PhysicsSettings.h"

namespace engine {

namespace physics_detail {
class World;
}

/// Receives the debug lines of the physics world (shapes in wireframe, contact normals).
class PhysicsDebugDraw {
public:
    virtual ~PhysicsDebugDraw() = default;
    /// From and to in world units.
    virtual void Line(const Vector3& from, const Vector3& to, const Color& color) = 0;
};

class PhysicsSystem final : public RuntimeSystem {
public:
    explicit PhysicsSystem(const PhysicsSettings& settings);
    ~PhysicsSystem() override;

    /// The runtime's physics world, installed now with `settings` (or the project's) if it has
    /// none yet.
    static PhysicsSystem& Install(Runtime& runtime, const PhysicsSettings* settings = nullptr);
    /// The running Runtime's world (installed on first use), or null when no Runtime runs.
    static PhysicsSystem* Current();

    int order() const override { return 100; }
    void OnPhysicsStep(float dt) override;
    void OnShutdown() override;

    Vector3 gravity() const;  ///< world units per second squared
    void SetGravity(const Vector3& g);

    /// Draws every shape and contact point of the world.
    void DebugDraw(PhysicsDebugDraw& sink, bool shapes = true, bool contacts = true);

    struct Stats {
        int bodies = 0, colliders = 0, joints = 0, touchingPairs = 0;
    };
    Stats stats() const;

    physics_detail::World& world() { return *world_; }

private:
    std::unique_ptr<physics_detail::World> world_;
};

}  // namespace engine
