#pragma once
// TrajectoryHooks: what the bars and the character take from the aiming (TrajectoryManager): the
// bar's aiming ranges handed over when the bar becomes current, the launch angle the release
// waits for, and the launch point and velocity of the aim the player let go. One set per runtime,
// answered by the scene's TrajectoryManager; tests put their own in. A hook left empty is logged
// where it is needed and the bar or character does nothing there.

#include <functional>

#include "engine/math/Vector3.h"

struct TrajectoryHooks {
    /// TrajectoryManager.ParabolaSetting: the bar's ranges, in this order (world units; the two
    /// steps in world units per screen pixel).
    std::function<void(float minWidth, float maxWidth, float widthStep, float minHeight,
                       float maxHeight, float heightStep)>
        ParabolaSetting;
    /// TrajectoryManager.ShootAngle: the swing angle of the release, degrees forward of straight
    /// down.
    std::function<float()> ShootAngle;
    /// The world position of the first route point of TrajectoryManager.CurrentParabola: where
    /// the guided flight starts.
    std::function<engine::Vector3()> LaunchPosition;
    /// TrajectoryManager.PerfectSpeed: the launch velocity, world units per second.
    std::function<engine::Vector3()> PerfectSpeed;

    /// The hooks of the runtime current on this thread.
    static TrajectoryHooks& Current();
};
