/*
 * Turns a view type into a camera offset laid out along the current bar's axes.
 * SetCurrentHorizontalBar copies those axes, so it has to run before GetFlyCameraDistance for the
 * offsets to fit the bar, and again if the bar turns.
 */
#include "game/flight/CameraViewManager.h"

#include "engine/base/Log.h"

RAGSWING_REGISTER_COMPONENT(CameraViewManager)

using engine::Vector3;

void CameraViewManager::Reflect(engine::TypeBuilder<CameraViewManager>& t) {
    t.Field("flyCameraAngle", &CameraViewManager::flyCameraAngle)
        .Field("flyCameraDistance", &CameraViewManager::flyCameraDistance);
}

void CameraViewManager::SetCurrentHorizontalBar(engine::Transform* horizontalBarCenter) {
    if (!horizontalBarCenter) {
        engine::Log::Error(
            "CameraViewManager: a bar without a centre became current; the follow "
            "views keep the previous bar's axes");
        return;
    }
    back = -horizontalBarCenter->forward();
    right = horizontalBarCenter->right();
    up = horizontalBarCenter->up();
}

Vector3 CameraViewManager::GetFlyCameraDistance(ViewType viewType) const {
    // These act as weights, not angles: ay always goes up, while ax goes along back for Forward
    // and Backward and along right for the other three.
    const float ax = flyCameraAngle.x, ay = flyCameraAngle.y, az = flyCameraAngle.z;
    Vector3 offset;
    switch (viewType) {
        case ViewType::Forward:
            offset = back * ax + right * az + up * ay;
            break;
        case ViewType::HalfForward:
            offset = back * az + right * ax + up * ay;
            break;
        case ViewType::Middle:
            offset = right * ax + up * ay;
            break;
        case ViewType::HalfBackward:
            offset = -back * az + right * ax + up * ay;
            break;
        case ViewType::Backward:
            offset = -back * ax + right * az + up * ay;
            break;
        default:
            return Vector3::zero;
    }
    // normalized() leaves a zero offset at zero.
    return offset.normalized() * flyCameraDistance;
}
