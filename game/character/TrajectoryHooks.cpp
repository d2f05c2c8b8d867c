/*
 * Builds the default aiming hooks and keeps one set per runtime. Each default looks up
 * TrajectoryManager when it is called, not when it is built, so it follows whichever instance
 * exists then.
 */
#include "game/character/TrajectoryHooks.h"

#include "engine/base/RuntimeState.h"
#include "engine/core/Transform.h"
#include "game/flight/TrajectoryManager.h"

namespace {
/// The hooks of one runtime, answered by the scene's TrajectoryManager unless a caller (a test, a
/// tool) puts its own in.
struct Hooks {
    TrajectoryHooks hooks;
    Hooks() {
        hooks.ParabolaSetting = [](float minWidth, float maxWidth, float widthStep,
                                   float minHeight, float maxHeight, float heightStep) {
            if (TrajectoryManager* aim = TrajectoryManager::instance())
                aim->ParabolaSetting(minWidth, maxWidth, widthStep, minHeight, maxHeight,
                                     heightStep);
        };
        // Without a manager the release still gets a usable angle, 45 degrees.
        hooks.ShootAngle = [] {
            TrajectoryManager* aim = TrajectoryManager::instance();
            return aim ? aim->ShootAngle() : 45.0f;
        };
        hooks.LaunchPosition = [] {
            TrajectoryManager* aim = TrajectoryManager::instance();
            // A missing manager and an unset first point both end as null here and give the zero
            // vector.
            engine::Transform* start = aim ? aim->CurrentParabola().Points()[0].get() : nullptr;
            return start ? start->position() : engine::Vector3::zero;
        };
        hooks.PerfectSpeed = [] {
            TrajectoryManager* aim = TrajectoryManager::instance();
            return aim ? aim->PerfectSpeed() : engine::Vector3::zero;
        };
    }
};
}  // namespace

// Returns a reference into the runtime's own set, so a hook assigned through it stays for later
// callers.
TrajectoryHooks& TrajectoryHooks::Current() {
    return engine::RuntimeState::Current().Get<Hooks>().hooks;
}
