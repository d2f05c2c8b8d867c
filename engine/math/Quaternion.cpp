#include "engine/math/Quaternion.h"

#include <cmath>

namespace engine {

namespace {

// Wraps degrees into [0, 360). Values a hair below 360 (from rounding of small negative
// angles) become 0 so that read-back angles of an unrotated axis stay 0 rather than 359.99.
float WrapDegrees(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0.0f) r += 360.0f;
    if (r >= 360.0f - 1e-4f) r = 0.0f;
    return r;
}

}  // namespace

Quaternion Quaternion::FromAxes(Vector3 xa, Vector3 ya, Vector3 za) {
    // Shepperd's method: pick the largest of w, x, y, z to divide by for stability.
    float m00 = xa.x, m10 = xa.y, m20 = xa.z;
    float m01 = ya.x, m11 = ya.y, m21 = ya.z;
    float m02 = za.x, m12 = za.y, m22 = za.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Vector3 Quaternion::eulerAngles() const {
    Quaternion q = normalized();
    float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    // Rotation matrix elements; R = Ry * Rx * Rz gives m12 = -sin x, (m10, m11) = cos x *
    // (sin z, cos z).
    float m00 = 1.0f - (yy + zz), m01 = xy - wz;
    float m10 = xy + wz, m11 = 1.0f - (xx + zz), m12 = yz - wx;
    float m20 = xz - wy, m21 = yz + wx;
    float cosX = std::sqrt(m10 * m10 + m11 * m11);
    float ex = std::atan2(-m12, cosX);
    float ez = cosX > 1e-6f ? std::atan2(m10, m11) : 0.0f;
    // Take y from R * Rz(-z) = Ry * Rx, whose first column is (cos y, 0, -sin y). Using the z
    // actually chosen keeps the triple consistent near gimbal lock, where z is poorly defined.
    float cz = std::cos(ez), sz = std::sin(ez);
    float c00 = cz * m00 - sz * m01;
    float c20 = cz * m20 - sz * m21;
    float ey = std::atan2(-c20, c00);
    return {WrapDegrees(ex * Mathf::Rad2Deg), WrapDegrees(ey * Mathf::Rad2Deg),
            WrapDegrees(ez * Mathf::Rad2Deg)};
}

void Quaternion::ToAngleAxis(float& angleDeg, Vector3& axis) const {
    Quaternion q = normalized();
    float sinHalf = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    if (sinHalf < 1e-12f) {
        angleDeg = 0.0f;
        axis = Vector3::right;
        return;
    }
    angleDeg = 2.0f * std::atan2(sinHalf, q.w) * Mathf::Rad2Deg;
    axis = Vector3(q.x / sinHalf, q.y / sinHalf, q.z / sinHalf);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    Vector3 f = from.normalized(), t = to.normalized();
    if (f.sqrMagnitude() == 0.0f || t.sqrMagnitude() == 0.0f) return Quaternion();
    float d = Vector3::Dot(f, t);
    if (d >= 1.0f - 1e-6f) return Quaternion();
    if (d <= -1.0f + 1e-6f) {
        // Opposite directions: half a turn about an axis perpendicular to from, built from the
        // coordinate axis least aligned with from.
        Vector3 a(Mathf::Abs(f.x), Mathf::Abs(f.y), Mathf::Abs(f.z));
        Vector3 e;
        if (a.x < a.y)
            e = a.x < a.z ? Vector3::right : Vector3::forward;
        else
            e = a.y < a.z ? Vector3::up : Vector3::forward;
        Vector3 axis = Vector3::Cross(e, f).normalized();
        return {axis.x, axis.y, axis.z, 0.0f};
    }
    Vector3 c = Vector3::Cross(f, t);
    return Quaternion(c.x, c.y, c.z, 1.0f + d).normalized();
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    float mag = forward.magnitude();
    if (!(mag >= Vector3::kEpsilon)) return Quaternion();
    Vector3 z = forward / mag;
    Vector3 x = Vector3::Cross(up, z);
    float xMag = x.magnitude();
    // Up (nearly) parallel to forward, or zero: no unique roll, take the shortest turn instead.
    if (!(xMag > Vector3::kEpsilon * up.magnitude()) || xMag == 0.0f)
        return FromToRotation(Vector3::forward, z);
    x = x / xMag;
    Vector3 y = Vector3::Cross(z, x);
    return FromAxes(x, y, z);
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    float dot = Dot(a, b);
    if (dot < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        dot = -dot;
    }
    float wa, wb;
    if (dot > 0.9995f) {
        // Nearly the same rotation: sin(theta) is too small to divide by; lerp is exact enough.
        wa = 1.0f - t;
        wb = t;
    } else {
        float theta = std::acos(Mathf::Min(dot, 1.0f));
        float sinTheta = std::sin(theta);
        wa = std::sin((1.0f - t) * theta) / sinTheta;
        wb = std::sin(t * theta) / sinTheta;
    }
    return Quaternion(a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb,
                      a.w * wa + b.w * wb)
        .normalized();
}

}  // namespace engine
