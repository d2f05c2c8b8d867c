/*
 * Builds and takes apart 4x4 transforms stored column by column, with the axes in the first three
 * columns and the translation in m[12] to m[14]. TRS is the base for the look-at and camera
 * builders, and the scale and rotation getters read its columns back. Determinant and inverse
 * share one cofactor routine. The projection builders expect a view looking down -Z, which is what
 * the camera builders produce, and map depth to -1..1.
 */
#include "engine/math/Matrix4x4.h"

#include <cmath>

namespace engine {

// Scales first, then rotates, then translates, because each scale factor multiplies a whole
// rotation column. The formula needs a unit quaternion and does not normalize q. For 90 degrees
// about Z, z and w are 0.7071, so zz and wz are both 1 and the first column becomes (0, 1, 0): X
// turns into Y.
Matrix4x4 Matrix4x4::TRS(Vector3 pos, Quaternion q, Vector3 s) {
    float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    Matrix4x4 r;
    r.m[0] = (1.0f - (yy + zz)) * s.x;
    r.m[1] = (xy + wz) * s.x;
    r.m[2] = (xz - wy) * s.x;
    r.m[3] = 0.0f;
    r.m[4] = (xy - wz) * s.y;
    r.m[5] = (1.0f - (xx + zz)) * s.y;
    r.m[6] = (yz + wx) * s.y;
    r.m[7] = 0.0f;
    r.m[8] = (xz + wy) * s.z;
    r.m[9] = (yz - wx) * s.z;
    r.m[10] = (1.0f - (xx + yy)) * s.z;
    r.m[11] = 0.0f;
    r.m[12] = pos.x;
    r.m[13] = pos.y;
    r.m[14] = pos.z;
    r.m[15] = 1.0f;
    return r;
}

namespace {

// Cofactor expansion in double precision. Returns the determinant; inv receives the adjugate.
double Adjugate(const float* m, double* inv) {
    // inv[0], inv[4], inv[8] and inv[12] are the cofactors of m[0] to m[3], already in transposed
    // position. The signs and indices depend on that layout.
    inv[0] = double(m[5]) * m[10] * m[15] - double(m[5]) * m[11] * m[14] -
             double(m[9]) * m[6] * m[15] + double(m[9]) * m[7] * m[14] +
             double(m[13]) * m[6] * m[11] - double(m[13]) * m[7] * m[10];
    inv[4] = -double(m[4]) * m[10] * m[15] + double(m[4]) * m[11] * m[14] +
             double(m[8]) * m[6] * m[15] - double(m[8]) * m[7] * m[14] -
             double(m[12]) * m[6] * m[11] + double(m[12]) * m[7] * m[10];
    inv[8] = double(m[4]) * m[9] * m[15] - double(m[4]) * m[11] * m[13] -
             double(m[8]) * m[5] * m[15] + double(m[8]) * m[7] * m[13] +
             double(m[12]) * m[5] * m[11] - double(m[12]) * m[7] * m[9];
    inv[12] = -double(m[4]) * m[9] * m[14] + double(m[4]) * m[10] * m[13] +
              double(m[8]) * m[5] * m[14] - double(m[8]) * m[6] * m[13] -
              double(m[12]) * m[5] * m[10] + double(m[12]) * m[6] * m[9];
    inv[1] = -double(m[1]) * m[10] * m[15] + double(m[1]) * m[11] * m[14] +
             double(m[9]) * m[2] * m[15] - double(m[9]) * m[3] * m[14] -
             double(m[13]) * m[2] * m[11] + double(m[13]) * m[3] * m[10];
    inv[5] = double(m[0]) * m[10] * m[15] - double(m[0]) * m[11] * m[14] -
             double(m[8]) * m[2] * m[15] + double(m[8]) * m[3] * m[14] +
             double(m[12]) * m[2] * m[11] - double(m[12]) * m[3] * m[10];
    inv[9] = -double(m[0]) * m[9] * m[15] + double(m[0]) * m[11] * m[13] +
             double(m[8]) * m[1] * m[15] - double(m[8]) * m[3] * m[13] -
             double(m[12]) * m[1] * m[11] + double(m[12]) * m[3] * m[9];
    inv[13] = double(m[0]) * m[9] * m[14] - double(m[0]) * m[10] * m[13] -
              double(m[8]) * m[1] * m[14] + double(m[8]) * m[2] * m[13] +
              double(m[12]) * m[1] * m[10] - double(m[12]) * m[2] * m[9];
    inv[2] = double(m[1]) * m[6] * m[15] - double(m[1]) * m[7] * m[14] -
             double(m[5]) * m[2] * m[15] + double(m[5]) * m[3] * m[14] +
             double(m[13]) * m[2] * m[7] - double(m[13]) * m[3] * m[6];
    inv[6] = -double(m[0]) * m[6] * m[15] + double(m[0]) * m[7] * m[14] +
             double(m[4]) * m[2] * m[15] - double(m[4]) * m[3] * m[14] -
             double(m[12]) * m[2] * m[7] + double(m[12]) * m[3] * m[6];
    inv[10] = double(m[0]) * m[5] * m[15] - double(m[0]) * m[7] * m[13] -
              double(m[4]) * m[1] * m[15] + double(m[4]) * m[3] * m[13] +
              double(m[12]) * m[1] * m[7] - double(m[12]) * m[3] * m[5];
    inv[14] = -double(m[0]) * m[5] * m[14] + double(m[0]) * m[6] * m[13] +
              double(m[4]) * m[1] * m[14] - double(m[4]) * m[2] * m[13] -
              double(m[12]) * m[1] * m[6] + double(m[12]) * m[2] * m[5];
    inv[3] = -double(m[1]) * m[6] * m[11] + double(m[1]) * m[7] * m[10] +
             double(m[5]) * m[2] * m[11] - double(m[5]) * m[3] * m[10] -
             double(m[9]) * m[2] * m[7] + double(m[9]) * m[3] * m[6];
    inv[7] = double(m[0]) * m[6] * m[11] - double(m[0]) * m[7] * m[10] -
             double(m[4]) * m[2] * m[11] + double(m[4]) * m[3] * m[10] +
             double(m[8]) * m[2] * m[7] - double(m[8]) * m[3] * m[6];
    inv[11] = -double(m[0]) * m[5] * m[11] + double(m[0]) * m[7] * m[9] +
              double(m[4]) * m[1] * m[11] - double(m[4]) * m[3] * m[9] -
              double(m[8]) * m[1] * m[7] + double(m[8]) * m[3] * m[5];
    inv[15] = double(m[0]) * m[5] * m[10] - double(m[0]) * m[6] * m[9] -
              double(m[4]) * m[1] * m[10] + double(m[4]) * m[2] * m[9] +
              double(m[8]) * m[1] * m[6] - double(m[8]) * m[2] * m[5];
    // Reuses those four cofactors, so the determinant adds only four products. Scaling by 2, 3 and
    // 4 gives inv[0] = 12 and a determinant of 2 * 12 = 24.
    return double(m[0]) * inv[0] + double(m[1]) * inv[4] + double(m[2]) * inv[8] +
           double(m[3]) * inv[12];
}

}  // namespace

float Matrix4x4::determinant() const {
    double adj[16];
    return static_cast<float>(Adjugate(m, adj));
}

bool Matrix4x4::TryInverse(Matrix4x4& result) const {
    // The adjugate is complete before result is written, so result may be this same matrix.
    double adj[16];
    double det = Adjugate(m, adj);
    // Only an exact zero counts as singular. A uniform scale of 1e-5 has a determinant near 1e-15
    // and still inverts.
    if (det == 0.0 || !std::isfinite(det)) {
        result = zero;
        return false;
    }
    double invDet = 1.0 / det;
    for (int i = 0; i < 16; ++i) result.m[i] = static_cast<float>(adj[i] * invDet);
    // Values that fit a double may not fit a float: undoing a scale of 1e-39 would need 1e39.
    if (!result.IsFinite()) {
        result = zero;
        return false;
    }
    return true;
}

// A matrix that can't be inverted gives the zero matrix with no other signal; call TryInverse to
// tell the cases apart.
Matrix4x4 Matrix4x4::inverse() const {
    Matrix4x4 r;
    TryInverse(r);
    return r;
}

Vector3 Matrix4x4::lossyScale() const {
    Vector3 c0(m[0], m[1], m[2]), c1(m[4], m[5], m[6]), c2(m[8], m[9], m[10]);
    Vector3 s(c0.magnitude(), c1.magnitude(), c2.magnitude());
    // A negative triple product means the axes are mirrored. The columns can't tell which axis was
    // flipped, so x takes the sign: a scale of (1, -2, 3) reads back as (-1, 2, 3).
    if (Vector3::Dot(Vector3::Cross(c0, c1), c2) < 0.0f) s.x = -s.x;
    return s;
}

Quaternion Matrix4x4::rotation() const {
    Vector3 s = lossyScale();
    // A collapsed axis has no direction to recover, and dividing by its length would blow up.
    if (Mathf::Abs(s.x) < 1e-12f || Mathf::Abs(s.y) < 1e-12f || Mathf::Abs(s.z) < 1e-12f)
        return Quaternion();
    Vector3 c0(m[0], m[1], m[2]), c1(m[4], m[5], m[6]), c2(m[8], m[9], m[10]);
    // Dividing by the signed scale removes the mirroring, which a quaternion can't express. In the
    // (1, -2, 3) case the axes become (-1, 0, 0), (0, -1, 0) and (0, 0, 1), a half turn about Z.
    return Quaternion::FromAxes(c0 / s.x, c1 / s.y, c2 / s.z);
}

bool Matrix4x4::ValidTRS() const {
    if (!IsFinite()) return false;
    // The bottom row must match exactly, which rules out perspective matrices.
    if (m[3] != 0.0f || m[7] != 0.0f || m[11] != 0.0f || m[15] != 1.0f) return false;
    Vector3 c0(m[0], m[1], m[2]), c1(m[4], m[5], m[6]), c2(m[8], m[9], m[10]);
    float l0 = c0.magnitude(), l1 = c1.magnitude(), l2 = c2.magnitude();
    if (l0 == 0.0f || l1 == 0.0f || l2 == 0.0f) return false;
    // Scaled by the axis lengths below, this limits the cosine between axes, so large and small
    // scales are judged alike. It allows about 0.006 degrees away from square. Mirrored axes pass.
    const float tol = 1e-4f;
    return Mathf::Abs(Vector3::Dot(c0, c1)) <= tol * l0 * l1 &&
           Mathf::Abs(Vector3::Dot(c0, c2)) <= tol * l0 * l2 &&
           Mathf::Abs(Vector3::Dot(c1, c2)) <= tol * l1 * l2;
}

// Places an object at from; for a view matrix use WorldToCameraLookAt.
Matrix4x4 Matrix4x4::LookAt(Vector3 from, Vector3 to, Vector3 up) {
    return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::one);
}

Matrix4x4 Matrix4x4::WorldToCameraFromTRS(Vector3 pos, Quaternion rot) {
    // Inverse of a rigid transform: rotate by the inverse, translate by -(inverse * pos).
    Quaternion inv = Quaternion::Inverse(rot.normalized());
    // TRS translates after rotating, so the position must be rotated too: inv * p - inv * pos
    // equals inv * (p - pos). An unrotated camera at (0, 0, -10) sees the origin at z = 10, and at
    // -10 after the flip below.
    Matrix4x4 r = TRS(-(inv * pos), inv, Vector3::one);
    // Flip view-space Z so the camera's +Z (its forward) becomes OpenGL's -Z.
    for (int col = 0; col < 4; ++col) r.m[col * 4 + 2] = -r.m[col * 4 + 2];
    return r;
}

Matrix4x4 Matrix4x4::WorldToCameraLookAt(Vector3 eye, Vector3 target, Vector3 up) {
    return WorldToCameraFromTRS(eye, Quaternion::LookRotation(target - eye, up));
}

// fovYDeg is the full vertical angle, hence the half: 60 degrees gives a cotangent of about 1.732.
// aspect is width over height. It must not be zero, and zNear must differ from zFar, since both
// serve as divisors.
Matrix4x4 Matrix4x4::Perspective(float fovYDeg, float aspect, float zNear, float zFar) {
    float cotangent = 1.0f / std::tan(fovYDeg * Mathf::Deg2Rad * 0.5f);
    float deltaZ = zNear - zFar;
    Matrix4x4 r = zero;
    r.element(0, 0) = cotangent / aspect;
    r.element(1, 1) = cotangent;
    // With near 1 and far 3 the two depth terms are -2 and -3. At z = -1 that gives -1 / 1 = -1,
    // and at z = -3 it gives 3 / 3 = 1.
    r.element(2, 2) = (zFar + zNear) / deltaZ;
    r.element(2, 3) = 2.0f * zNear * zFar / deltaZ;
    // Sets w to -z, so the later divide by w shrinks distant points.
    r.element(3, 2) = -1.0f;
    return r;
}

Matrix4x4 Matrix4x4::Frustum(float left, float right, float bottom, float top, float zNear,
                             float zFar) {
    Matrix4x4 r = zero;
    r.element(0, 0) = 2.0f * zNear / (right - left);
    // The off-centre shift sits in the z column because it must grow with depth. With left -1,
    // right 3 and near 1, the point x = 3, z = -1 gives 1.5 - 0.5 = 1, the right edge.
    r.element(0, 2) = (right + left) / (right - left);
    r.element(1, 1) = 2.0f * zNear / (top - bottom);
    r.element(1, 2) = (top + bottom) / (top - bottom);
    r.element(2, 2) = -(zFar + zNear) / (zFar - zNear);
    r.element(2, 3) = -2.0f * zFar * zNear / (zFar - zNear);
    r.element(3, 2) = -1.0f;
    return r;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear,
                           float zFar) {
    Matrix4x4 r;
    r.element(0, 0) = 2.0f / (right - left);
    r.element(1, 1) = 2.0f / (top - bottom);
    r.element(2, 2) = -2.0f / (zFar - zNear);
    // The shift is a plain translation here, as w does not vary with depth. For 0 to 10 the scale
    // is 0.2 and the shift -1, so x = 10 lands on 1.
    r.element(0, 3) = -(right + left) / (right - left);
    r.element(1, 3) = -(top + bottom) / (top - bottom);
    r.element(2, 3) = -(zFar + zNear) / (zFar - zNear);
    return r;
}

}  // namespace engine
