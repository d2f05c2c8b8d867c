#pragma once
// Camera: renders the scene from its object's transform, looking along the object's +Z.
// All enabled cameras on active objects render each frame, lowest `depth` first. Camera::main()
// is the first of them tagged "MainCamera"; when that object is switched off, main() falls back
// to the next active camera (the bathroom's own camera), so screen rays keep working.

#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

enum class CameraClearFlags : uint8_t { Skybox, SolidColor, DepthOnly, Nothing };

class Camera final : public Component {
    RAGSWING_COMPONENT(Camera, Component)
public:
    float fieldOfView = 60;      ///< vertical, degrees
    /// The narrowest screen (width / height) that `fieldOfView` is meant for; on a narrower one
    /// the vertical field widens so the view keeps that screen's width (a tall phone sees what a
    /// 9:16 one sees, and more sky and ground). 0: the vertical field always holds.
    float minAspect = 0;
    float nearClipPlane = 0.3f;  ///< world units
    float farClipPlane = 1000;   ///< world units
    bool orthographic = false;
    float orthographicSize = 5;  ///< half the view's height, world units
    /// Render order: lower first; a higher camera draws over a lower one.
    float depth = 0;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    /// Bit mask of layers this camera draws.
    uint32_t cullingMask = 0xffffffffu;

    /// The camera game code aims with (see the file comment), or null when no camera is active.
    static Camera* main();
    /// Enabled cameras on active objects, in render order.
    static std::vector<Camera*> allCameras();
    /// The same into `out` (cleared first), so a caller that keeps the list allocates nothing.
    static void GetAllCameras(std::vector<Camera*>& out);

    /// Pixels of the screen this camera covers.
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 projectionMatrix() const;
    /// The vertical field of view in use, degrees: `fieldOfView`, widened on a screen narrower
    /// than `minAspect`.
    float verticalFieldOfView() const;

    /// A ray from the camera through a screen point (pixels, origin bottom left; z ignored).
    Ray ScreenPointToRay(Vector3 screenPoint) const;
    Ray ScreenPointToRay(Vector2 screenPoint) const {
        return ScreenPointToRay(Vector3(screenPoint.x, screenPoint.y, 0));
    }
    /// World point -> screen pixels (origin bottom left); z is the distance in front of the
    /// camera in world units (negative behind it).
    Vector3 WorldToScreenPoint(Vector3 world) const;
    /// Screen pixels and a distance in front of the camera (world units) -> world point.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    /// World point -> viewport (0..1 across the view, origin bottom left; z as above).
    Vector3 WorldToViewportPoint(Vector3 world) const;

    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(TypeBuilder<Camera>& t);

private:
    static std::vector<Camera*>& Registry();
};

}  // namespace engine
