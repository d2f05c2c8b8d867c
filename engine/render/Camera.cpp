#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/base/RuntimeState.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/render/Screen.h"

RAGSWING_ENUM(engine::CameraClearFlags, Skybox, SolidColor, DepthOnly, Nothing)

namespace engine {

namespace {
/// The enabled cameras of one runtime.
struct EnabledCameras {
    std::vector<Camera*> list;
};
}  // namespace

std::vector<Camera*>& Camera::Registry() {
    return RuntimeState::Current().Get<EnabledCameras>().list;
}

void Camera::OnEnable() {
    Registry().push_back(this);
}
void Camera::OnDisable() {
    std::erase(Registry(), this);
}

namespace {
bool Renders(const Camera* c) {
    return c->isActiveAndEnabled() && !c->gameObject()->IsDestroyPending();
}
}  // namespace

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    GetAllCameras(out);
    return out;
}

void Camera::GetAllCameras(std::vector<Camera*>& out) {
    out.clear();
    // Insertion by depth keeps equal depths in the order they were enabled, without the
    // temporary buffer a stable sort asks the heap for (a scene has a handful of cameras).
    for (Camera* c : Registry()) {
        if (!Renders(c)) continue;
        auto at = std::upper_bound(out.begin(), out.end(), c->depth,
                                   [](float d, const Camera* o) { return d < o->depth; });
        out.insert(at, c);
    }
}

Camera* Camera::main() {
    // The first in render order tagged MainCamera, else the first in render order: found in one
    // walk, since game code asks for it many times a frame.
    Camera* tagged = nullptr;
    Camera* first = nullptr;
    for (Camera* c : Registry()) {
        if (!Renders(c)) continue;
        if (!first || c->depth < first->depth) first = c;
        if ((!tagged || c->depth < tagged->depth) && c->CompareTag("MainCamera")) tagged = c;
    }
    return tagged ? tagged : first;
}

int Camera::pixelWidth() const {
    return Screen::width();
}
int Camera::pixelHeight() const {
    return Screen::height();
}
float Camera::aspect() const {
    return float(pixelWidth()) / float(pixelHeight());
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    return Matrix4x4::WorldToCameraFromTRS(transform()->position(), transform()->rotation());
}

Matrix4x4 Camera::projectionMatrix() const {
    float n = std::max(nearClipPlane, 1e-4f), f = std::max(farClipPlane, n + 1e-3f);
    if (orthographic) {
        float h = orthographicSize, w = h * aspect();
        return Matrix4x4::Ortho(-w, w, -h, h, n, f);
    }
    return Matrix4x4::Perspective(verticalFieldOfView(), aspect(), n, f);
}

float Camera::verticalFieldOfView() const {
    const float a = aspect();
    if (!(minAspect > 0) || !(a > 0) || a >= minAspect) return fieldOfView;
    const float half = fieldOfView * 0.5f * Mathf::Deg2Rad;
    const float widened = 2 * std::atan(std::tan(half) * minAspect / a) * Mathf::Rad2Deg;
    return std::min(widened, 170.0f);
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
    // Unproject the pixel at the near and far planes (clip depth -1 and 1).
    Matrix4x4 inv = (projectionMatrix() * worldToCameraMatrix()).inverse();
    float x = 2 * screen.x / pixelWidth() - 1, y = 2 * screen.y / pixelHeight() - 1;
    Vector3 nearPoint = inv.MultiplyPoint({x, y, -1});
    Vector3 farPoint = inv.MultiplyPoint({x, y, 1});
    return Ray(nearPoint, farPoint - nearPoint);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector3 view = worldToCameraMatrix().MultiplyPoint3x4(world);  // looks down -Z
    Vector4 clip = projectionMatrix() * Vector4(view.x, view.y, view.z, 1);
    float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    return {(clip.x / w + 1) * 0.5f, (clip.y / w + 1) * 0.5f, -view.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Vector3 v = WorldToViewportPoint(world);
    return {v.x * pixelWidth(), v.y * pixelHeight(), v.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    Ray r = ScreenPointToRay(screen);
    // The ray starts on the near plane; walk along it until `screen.z` in front of the camera.
    Vector3 fwd = transform()->forward();
    float along = Vector3::Dot(r.direction, fwd);
    Vector3 camPos = transform()->position();
    if (std::abs(along) < 1e-6f) return r.origin;
    float t = (screen.z - Vector3::Dot(r.origin - camPos, fwd)) / along;
    return r.GetPoint(t);
}

void Camera::Reflect(TypeBuilder<Camera>& t) {
    t.Field("fieldOfView", &Camera::fieldOfView)
        .Field("minAspect", &Camera::minAspect)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("depth", &Camera::depth)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("cullingMask", &Camera::cullingMask);
}

RAGSWING_REGISTER_COMPONENT(Camera)

}  // namespace engine
