#pragma once
// 4x4 transform matrix, column-major like OpenGL: m[col * 4 + row], so m can be handed to
// glUniformMatrix4fv with transpose = GL_FALSE. Vectors are columns: M * v, and A * B applies B
// first.
//
// Camera convention: a camera object looks along the +Z of its transform like every other object
// (Quaternion::LookRotation, Matrix4x4::LookAt). OpenGL clip space expects view space looking down
// -Z, so the view matrix flips Z: WorldToCameraFromTRS(pos, rot) = Scale(1, 1, -1) *
// inverse(TRS(pos, rot, 1)). Perspective and Ortho build standard OpenGL projections for that view
// space (clip depth -1 at near to +1 at far).

#include <cassert>
#include <iosfwd>
#include <string>
#include <string_view>

#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/math/TextFormat.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace engine {

struct Matrix4x4 {
    /// Column-major: element (row, col) is m[col * 4 + row].
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    /// Default is the identity matrix.
    constexpr Matrix4x4() = default;
    /// From four columns.
    constexpr Matrix4x4(Vector4 c0, Vector4 c1, Vector4 c2, Vector4 c3)
        : m{c0.x, c0.y, c0.z, c0.w, c1.x, c1.y, c1.z, c1.w,
            c2.x, c2.y, c2.z, c2.w, c3.x, c3.y, c3.z, c3.w} {}

    static const Matrix4x4 identity;
    static const Matrix4x4 zero;

    /// Element at (row, col), both 0..3.
    constexpr float& element(int row, int col) {
        assert(row >= 0 && row < 4 && col >= 0 && col < 4);
        return m[col * 4 + row];
    }
    constexpr float element(int row, int col) const {
        assert(row >= 0 && row < 4 && col >= 0 && col < 4);
        return m[col * 4 + row];
    }
    constexpr float& operator()(int row, int col) { return element(row, col); }
    constexpr float operator()(int row, int col) const { return element(row, col); }
    /// Element by column-major index 0..15.
    constexpr float& operator[](int index) {
        assert(index >= 0 && index < 16);
        return m[index];
    }
    constexpr float operator[](int index) const {
        assert(index >= 0 && index < 16);
        return m[index];
    }

    constexpr Vector4 GetColumn(int col) const {
        return {m[col * 4], m[col * 4 + 1], m[col * 4 + 2], m[col * 4 + 3]};
    }
    constexpr void SetColumn(int col, Vector4 v) {
        m[col * 4] = v.x;
        m[col * 4 + 1] = v.y;
        m[col * 4 + 2] = v.z;
        m[col * 4 + 3] = v.w;
    }
    constexpr Vector4 GetRow(int row) const {
        return {m[row], m[4 + row], m[8 + row], m[12 + row]};
    }
    constexpr void SetRow(int row, Vector4 v) {
        m[row] = v.x;
        m[4 + row] = v.y;
        m[8 + row] = v.z;
        m[12 + row] = v.w;
    }
    /// Translation part (column 3).
    constexpr Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }

    /// Matrix product: (a * b) * v == a * (b * v).
    friend constexpr Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
        Matrix4x4 r;
        for (int col = 0; col < 4; ++col)
            for (int row = 0; row < 4; ++row) {
                float s = 0.0f;
                for (int k = 0; k < 4; ++k) s += a.m[k * 4 + row] * b.m[col * 4 + k];
                r.m[col * 4 + row] = s;
            }
        return r;
    }
    friend constexpr Vector4 operator*(const Matrix4x4& a, Vector4 v) {
        return {a.m[0] * v.x + a.m[4] * v.y + a.m[8] * v.z + a.m[12] * v.w,
                a.m[1] * v.x + a.m[5] * v.y + a.m[9] * v.z + a.m[13] * v.w,
                a.m[2] * v.x + a.m[6] * v.y + a.m[10] * v.z + a.m[14] * v.w,
                a.m[3] * v.x + a.m[7] * v.y + a.m[11] * v.z + a.m[15] * v.w};
    }
    /// Equal when every column is equal within Vector4's tolerance (1e-5).
    friend constexpr bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
        for (int c = 0; c < 4; ++c)
            if (a.GetColumn(c) != b.GetColumn(c)) return false;
        return true;
    }
    friend constexpr bool operator!=(const Matrix4x4& a, const Matrix4x4& b) { return !(a == b); }

    /// Transforms a point with the full matrix including the perspective divide.
    constexpr Vector3 MultiplyPoint(Vector3 p) const {
        Vector4 r = *this * Vector4(p.x, p.y, p.z, 1.0f);
        float inv = 1.0f / r.w;
        return {r.x * inv, r.y * inv, r.z * inv};
    }
    /// Transforms a point by an affine matrix (ignores the bottom row; faster than MultiplyPoint).
    constexpr Vector3 MultiplyPoint3x4(Vector3 p) const {
        return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
                m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
    }
    /// Transforms a direction (no translation).
    constexpr Vector3 MultiplyVector(Vector3 v) const {
        return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
                m[2] * v.x + m[6] * v.y + m[10] * v.z};
    }

    constexpr Matrix4x4 transpose() const {
        Matrix4x4 r;
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 4; ++col) r.m[row * 4 + col] = m[col * 4 + row];
        return r;
    }
    static constexpr Matrix4x4 Transpose(const Matrix4x4& a) { return a.transpose(); }
    float determinant() const;
    /// Inverse matrix; the zero matrix when this one is singular (or not finite).
    Matrix4x4 inverse() const;
    static Matrix4x4 Inverse(const Matrix4x4& a) { return a.inverse(); }
    /// Like inverse() but reports whether the matrix was invertible.
    bool TryInverse(Matrix4x4& result) const;
    bool isIdentity() const { return *this == identity; }

    /// Translation, rotation and scale: TRS(p, q, s) * v == p + q * Scale(s, v).
    static Matrix4x4 TRS(Vector3 pos, Quaternion rot, Vector3 scale);
    void SetTRS(Vector3 pos, Quaternion rot, Vector3 scale) { *this = TRS(pos, rot, scale); }
    static constexpr Matrix4x4 Translate(Vector3 v) {
        Matrix4x4 r;
        r.m[12] = v.x;
        r.m[13] = v.y;
        r.m[14] = v.z;
        return r;
    }
    static Matrix4x4 Rotate(Quaternion q) { return TRS(Vector3::zero, q, Vector3::one); }
    static constexpr Matrix4x4 Scale(Vector3 v) {
        Matrix4x4 r;
        r.m[0] = v.x;
        r.m[5] = v.y;
        r.m[10] = v.z;
        return r;
    }

    /// Scale of a TRS matrix: the lengths of the first three columns, x negated when the matrix
    /// mirrors (negative determinant of the 3x3 part).
    Vector3 lossyScale() const;
    /// Rotation of a TRS matrix with the scale removed.
    Quaternion rotation() const;
    /// True when the matrix is a translation * rotation * scale without shear or projection.
    bool ValidTRS() const;

    /// Object-to-world matrix of something at from whose +Z faces to, +Y as close to up as
    /// possible: TRS(from, LookRotation(to - from, up), one). This is not a view matrix; see
    /// WorldToCameraLookAt.
    static Matrix4x4 LookAt(Vector3 from, Vector3 to, Vector3 up);
    /// OpenGL view matrix for a camera at pos with rotation rot, looking along its +Z:
    /// Scale(1, 1, -1) * inverse(TRS(pos, rot, one)).
    static Matrix4x4 WorldToCameraFromTRS(Vector3 pos, Quaternion rot);
    /// OpenGL view matrix for a camera at eye looking at target.
    static Matrix4x4 WorldToCameraLookAt(Vector3 eye, Vector3 target, Vector3 up = Vector3::up);

    /// OpenGL perspective projection. fovYDeg: vertical field of view in degrees; aspect:
    /// width / height; zNear, zFar: positive distances in world units. Clip depth -1..1.
    static Matrix4x4 Perspective(float fovYDeg, float aspect, float zNear, float zFar);
    /// OpenGL off-centre perspective projection from the near-plane rectangle.
    static Matrix4x4 Frustum(float left, float right, float bottom, float top, float zNear,
                             float zFar);
    /// OpenGL orthographic projection of the box [left, right] x [bottom, top] x [-zNear, -zFar]
    /// of view space (world units). Clip depth -1..1.
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear,
                           float zFar);

    bool IsFinite() const {
        for (float f : m)
            if (!std::isfinite(f)) return false;
        return true;
    }
    /// Four rows of "%.5f" values separated by tabs.
    std::string ToString() const;
};

inline constexpr Matrix4x4 Matrix4x4::identity{};
inline constexpr Matrix4x4 Matrix4x4::zero{Vector4(), Vector4(), Vector4(), Vector4()};

std::ostream& operator<<(std::ostream& os, const Matrix4x4& m);

}  // namespace engine

ENGINE_MATH_FORMATTER(engine::Matrix4x4);
