/*
 * Checks Matrix4x4 against results worked out by other means: quaternion and vector arithmetic,
 * products of simpler matrices, and points whose image is known. One table of position, rotation
 * and scale cases feeds the composition, extraction and inverse tests, so a new row has to satisfy
 * all three. The camera tests fix the handedness: objects face +Z, while view space looks along -Z
 * and clip depth runs from -1 to +1. Comparisons go through tolerant helpers where rounding is
 * expected.
 */
#include <gtest/gtest.h>

#include "MathTestUtil.h"
#include "engine/math/Math.h"

using namespace engine;
using mathtest::Near;
using mathtest::SameRotation;

namespace {

::testing::AssertionResult NearMatrix(const Matrix4x4& a, const Matrix4x4& b, float tol = 1e-4f) {
    // The tolerance is absolute for each element, and the report names the first element that
    // differs, counted in storage order.
    for (int i = 0; i < 16; ++i)
        if (std::fabs(a.m[i] - b.m[i]) > tol)
            return ::testing::AssertionFailure() << "element " << i << "\n" << a << "vs\n" << b;
    return ::testing::AssertionSuccess();
}

struct TrsCase {
    Vector3 pos;
    Quaternion rot;
    Vector3 scale;
};

// The last row has one negative axis. Two negative axes would equal a half turn, so such a scale
// could not be told apart from a rotation when it is read back.
const TrsCase kTrsCases[] = {
    {{0, 0, 0}, Quaternion::identity, {1, 1, 1}},
    {{1, 2, 3}, Quaternion::Euler(0, 90, 0), {1, 1, 1}},
    {{-4, 0.5f, 9}, Quaternion::Euler(30, -60, 15), {2, 3, 0.5f}},
    {{0, 10, 0}, Quaternion::Euler(170, 20, 250), {0.1f, 0.1f, 0.1f}},
    {{5, 5, 5}, Quaternion::Euler(-45, 0, 90), {-1, 2, 1}},  // mirrored on x
};

TEST(Matrix4x4, ColumnMajorLayout) {
    // An element at (row, column) is stored at m[row + 4 * column], so the translation in column 3
    // fills m[12] to m[14].
    Matrix4x4 t = Matrix4x4::Translate(Vector3(1, 2, 3));
    EXPECT_EQ(t.m[12], 1.0f);
    EXPECT_EQ(t.m[13], 2.0f);
    EXPECT_EQ(t.m[14], 3.0f);
    EXPECT_EQ(t.element(0, 3), 1.0f);
    EXPECT_EQ(t(2, 3), 3.0f);
    EXPECT_EQ(t.GetColumn(3), Vector4(1, 2, 3, 1));
    EXPECT_EQ(t.GetRow(0), Vector4(1, 0, 0, 1));
    // Transposing moves the translation from the last column to the bottom row.
    EXPECT_EQ(t.transpose().GetRow(3), Vector4(1, 2, 3, 1));
    EXPECT_TRUE(t.GetPosition() == Vector3(1, 2, 3));
    EXPECT_EQ(t, Matrix4x4::Translate(Vector3(1, 2, 3.000001f)));  // equal within 1e-5
    EXPECT_NE(t, Matrix4x4::Translate(Vector3(1, 2, 3.001f)));
    Matrix4x4 s;
    EXPECT_TRUE(s.isIdentity());  // default is identity
    s.SetColumn(1, Vector4(5, 6, 7, 8));
    // Row 2 of column 1 is the third value that was set, 7.
    EXPECT_EQ(s.element(2, 1), 7.0f);
    s.SetRow(0, Vector4(9, 9, 9, 9));
    // Index 12 is row 0 of column 3, so a row write touches every fourth element.
    EXPECT_EQ(s.m[12], 9.0f);
}

TEST(Matrix4x4, TrsMatchesQuaternionAndScale) {
    const Vector3 points[] = {{0, 0, 0}, {1, 0, 0}, {0.3f, -2, 5}};
    for (const auto& c : kTrsCases) {
        Matrix4x4 m = Matrix4x4::TRS(c.pos, c.rot, c.scale);
        for (Vector3 p : points) {
            // The expected point is built without matrices: scale first, then rotate, then
            // translate.
            Vector3 expected = c.pos + c.rot * Vector3::Scale(c.scale, p);
            EXPECT_TRUE(Near(m.MultiplyPoint3x4(p), expected)) << c.rot;
            EXPECT_TRUE(Near(m.MultiplyPoint(p), expected));
            // Directions keep rotation and scale but ignore the position.
            EXPECT_TRUE(Near(m.MultiplyVector(p), c.rot * Vector3::Scale(c.scale, p)));
        }
        // Composition order: T * R * S applies S first.
        Matrix4x4 composed =
            Matrix4x4::Translate(c.pos) * Matrix4x4::Rotate(c.rot) * Matrix4x4::Scale(c.scale);
        EXPECT_TRUE(NearMatrix(composed, m));
        EXPECT_TRUE(m.ValidTRS());
    }
}

TEST(Matrix4x4, RotationAndScaleExtraction) {
    for (const auto& c : kTrsCases) {
        Matrix4x4 m = Matrix4x4::TRS(c.pos, c.rot, c.scale);
        // The mirrored row must give -1 back on x itself. The length of an axis shows only its
        // magnitude, so the sign has to come from the handedness of the matrix.
        EXPECT_TRUE(Near(m.lossyScale(), c.scale)) << c.scale;
        EXPECT_TRUE(SameRotation(m.rotation(), c.rot)) << c.rot;
        EXPECT_TRUE(Near(m.GetPosition(), c.pos));
    }
}

TEST(Matrix4x4, InverseUndoesTransform) {
    std::vector<Matrix4x4> matrices;
    for (const auto& c : kTrsCases) matrices.push_back(Matrix4x4::TRS(c.pos, c.rot, c.scale));
    // The bottom row of a perspective matrix is not (0, 0, 0, 1), so a shortcut that inverts only
    // affine matrices would fail here.
    matrices.push_back(Matrix4x4::Perspective(60, 16.0f / 9.0f, 0.1f, 500));
    matrices.push_back(Matrix4x4::Ortho(-8, 8, -4.5f, 4.5f, 0.1f, 100));
    for (const Matrix4x4& m : matrices) {
        Matrix4x4 inv;
        ASSERT_TRUE(m.TryInverse(inv));
        EXPECT_TRUE(NearMatrix(m * inv, Matrix4x4::identity));
        EXPECT_TRUE(NearMatrix(inv * m, Matrix4x4::identity));
        EXPECT_TRUE(NearMatrix(m.inverse(), inv));
    }
    Matrix4x4 trs =
        Matrix4x4::TRS(Vector3(1, 2, 3), Quaternion::Euler(10, 20, 30), Vector3(2, 2, 2));
    // Rotation and translation leave the determinant alone, so only the scale counts: 2 * 2 * 2 =
    // 8.
    EXPECT_NEAR(trs.determinant(), 8, 1e-4f);
    // Singular: flattened on y. inverse() gives the zero matrix, TryInverse reports it.
    Matrix4x4 flat = Matrix4x4::Scale(Vector3(1, 0, 1));
    // Starting from identity shows that TryInverse overwrites its output even when it fails.
    Matrix4x4 out = Matrix4x4::identity;
    EXPECT_FALSE(flat.TryInverse(out));
    EXPECT_EQ(out, Matrix4x4::zero);
    EXPECT_EQ(flat.inverse(), Matrix4x4::zero);
    EXPECT_FALSE(flat.ValidTRS());
}

TEST(Matrix4x4, ViewLooksAlongCameraForward) {
    // A camera looks along the +Z of its rotation; the view matrix maps that to GL's -Z.
    struct Case {
        Vector3 camPos;
        Quaternion camRot;
    };
    const Case cases[] = {
        {{0, 0, -10}, Quaternion::identity},
        {{3, 1, 0}, Quaternion::Euler(0, 90, 0)},
        {{0, 5, 0}, Quaternion::Euler(35, -20, 10)},
    };
    Matrix4x4 proj = Matrix4x4::Perspective(60, 1.5f, 0.3f, 1000);
    for (const auto& c : cases) {
        Matrix4x4 view = Matrix4x4::WorldToCameraFromTRS(c.camPos, c.camRot);
        // The view matrix is the inverse of the unscaled camera transform followed by a flip of z.
        EXPECT_TRUE(
            NearMatrix(view, Matrix4x4::Scale(Vector3(1, 1, -1)) *
                                 Matrix4x4::TRS(c.camPos, c.camRot, Vector3::one).inverse()));
        Vector3 fwd = c.camRot * Vector3::forward, right = c.camRot * Vector3::right,
                up = c.camRot * Vector3::up;
        EXPECT_TRUE(Near(view.MultiplyPoint3x4(c.camPos + fwd * 7.0f), Vector3(0, 0, -7)));
        EXPECT_TRUE(Near(view.MultiplyPoint3x4(c.camPos + right), Vector3(1, 0, 0)));
        EXPECT_TRUE(Near(view.MultiplyPoint3x4(c.camPos + up), Vector3(0, 1, 0)));
        // In clip space: ahead is centred, right is +x, up is +y, near/far depth -1/+1.
        Matrix4x4 vp = proj * view;
        EXPECT_TRUE(Near(vp.MultiplyPoint(c.camPos + fwd * 0.3f), Vector3(0, 0, -1), 1e-3f));
        EXPECT_NEAR(vp.MultiplyPoint(c.camPos + fwd * 1000.0f).z, 1, 1e-3f);
        // At depth 10 the half height of the view is 10 * tan(30) = 5.77 and the half width 8.66,
        // so one unit up and right lands at about y = 0.17, x = 0.12, well inside the cube.
        Vector3 ndc = vp.MultiplyPoint(c.camPos + fwd * 10.0f + right + up);
        EXPECT_GT(ndc.x, 0);
        EXPECT_GT(ndc.y, 0);
        EXPECT_GT(ndc.z, -1);
        EXPECT_LT(ndc.z, 1);
    }
    // Top edge of the vertical field of view lands on y = 1, right edge on x = 1.
    float halfTan = std::tan(30 * Mathf::Deg2Rad);
    EXPECT_NEAR(proj.MultiplyPoint(Vector3(0, halfTan * 5, -5)).y, 1, 1e-4f);
    EXPECT_NEAR(proj.MultiplyPoint(Vector3(1.5f * halfTan * 5, 0, -5)).x, 1, 1e-4f);
    // Frustum takes its edges on the near plane, hence the factor 0.3 on each side.
    EXPECT_TRUE(NearMatrix(proj, Matrix4x4::Frustum(-1.5f * halfTan * 0.3f, 1.5f * halfTan * 0.3f,
                                                    -halfTan * 0.3f, halfTan * 0.3f, 0.3f, 1000)));
}

TEST(Matrix4x4, LookAtIsAnObjectTransformFacingTheTarget) {
    Vector3 from(1, 2, 3), to(4, 2, -1);
    // An object transform faces +Z, so it becomes the view matrix only after inversion and a z
    // flip. Here to - from is (3, 0, -4) with length 5, so forward must map to (0.6, 0, -0.8).
    Matrix4x4 m = Matrix4x4::LookAt(from, to, Vector3::up);
    EXPECT_TRUE(Near(m.GetPosition(), from));
    EXPECT_TRUE(Near(m.MultiplyVector(Vector3::forward), (to - from).normalized()));
    EXPECT_TRUE(NearMatrix(Matrix4x4::WorldToCameraLookAt(from, to, Vector3::up),
                           Matrix4x4::Scale(Vector3(1, 1, -1)) * m.inverse()));
}

TEST(Matrix4x4, OrthoMapsBoxToClipCube) {
    // Near and far are distances in front of the camera, so they match z = -0.5 and z = -100.
    Matrix4x4 o = Matrix4x4::Ortho(-8, 8, -4.5f, 4.5f, 0.5f, 100);
    EXPECT_TRUE(Near(o.MultiplyPoint(Vector3(8, 4.5f, -0.5f)), Vector3(1, 1, -1)));
    EXPECT_TRUE(Near(o.MultiplyPoint(Vector3(-8, -4.5f, -100)), Vector3(-1, -1, 1)));
    // Depth is linear here, so the midpoint (0.5 + 100) / 2 = 50.25 maps to 0.
    EXPECT_TRUE(Near(o.MultiplyPoint(Vector3(0, 0, -50.25f)), Vector3(0, 0, 0)));
}

TEST(Matrix4x4, ProductAndVectorProduct) {
    Matrix4x4 a = Matrix4x4::TRS(Vector3(1, 0, 0), Quaternion::Euler(0, 90, 0), Vector3::one);
    Matrix4x4 b = Matrix4x4::TRS(Vector3(0, 2, 0), Quaternion::Euler(90, 0, 0), Vector3(2, 2, 2));
    Vector4 p(0.5f, -1, 2, 1);
    // Both groupings must agree, which fails if the product applies its operands in the wrong
    // order.
    Vector4 lhs = (a * b) * p, rhs = a * (b * p);
    EXPECT_TRUE(Near(Vector3(lhs), Vector3(rhs)));
    // The comparison above drops w, so it is checked separately.
    EXPECT_NEAR(lhs.w, 1, 1e-6f);
    Vector4 dir = a * Vector4(Vector3::forward);  // w = 0: no translation
    // If the translation were applied, the result would be (2, 0, 0) instead of right.
    EXPECT_TRUE(Near(Vector3(dir), Vector3::right));
}

}  // namespace
