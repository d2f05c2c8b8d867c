#pragma once
// CameraViewManager: turns a ViewType into the follow camera's offset from what it follows, using
// the axes of the bar the character was thrown from. The axes stay until another bar becomes
// current, so a trampoline or cannon that changes the view mid-flight still measures from the
// bar the flight started on.

#include "engine/math/Vector3.h"
#include "game/base/SceneSingleton.h"
#include "game/flight/ViewType.h"

class CameraViewManager : public SceneSingleton<CameraViewManager> {
    RAGSWING_COMPONENT(CameraViewManager, SceneSingleton<CameraViewManager>)
public:
    /// Weights of an offset (scene data): x and z weigh the bar's back and right axes (which one
    /// each depends on the view type), y weighs the bar's up axis.
    engine::Vector3 flyCameraAngle{2, 1, 1};
    /// Length of every follow offset, world units (scene data).
    float flyCameraDistance = 10;
    /// The current bar centre's negated forward axis.
    engine::Vector3 back = engine::Vector3::back;
    /// The current bar centre's right axis.
    engine::Vector3 right = engine::Vector3::right;
    /// The current bar centre's up axis.
    engine::Vector3 up = engine::Vector3::up;

    /// Takes the axes of the bar that became current, given by its centre (the bar's
    /// HorizontalBarCenter: right is the swing axis, forward the throw direction). A missing
    /// centre is logged and keeps the axes of the previous bar.
    void SetCurrentHorizontalBar(engine::Transform* horizontalBarCenter);
    /// The follow camera's offset from its target for `viewType`, world units: the weighted axes
    /// of the table below, normalised and scaled to flyCameraDistance. Zero for a value outside
    /// the enum (the camera then closes in on the target).
    engine::Vector3 GetFlyCameraDistance(ViewType viewType) const;

    static void Reflect(engine::TypeBuilder<CameraViewManager>& t);
};
