/*
 * Checks the 3D view's camera maths on column-major 4×4 matrices. apply multiplies a matrix by a
 * column vector, taking row r, column c from index c*4+r, and ndc divides by w. The tests pin a
 * right-handed view looking down -z with depth 0..1, an orbit eye placed around (0, 2.6, 0), a
 * pitch clamp at ±1.4, the sense of rotation_y, and that mat4_multiply applies its right operand
 * first.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "view3d/v3d_camera.h"

namespace {

using Vec4f = std::array<float, 4>;

Vec4f apply(const Mat4& m, const Vec4f& v) {
    Vec4f out{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out[r] += m[c * 4 + r] * v[c];
    return out;
}

// Normalised device coordinates (x right, y up, depth 0..1) of a world point.
std::array<float, 3> ndc(const Mat4& view_projection, const Vec3& p) {
    const Vec4f clip = apply(view_projection, {p[0], p[1], p[2], 1});
    return {clip[0] / clip[3], clip[1] / clip[3], clip[2] / clip[3]};
}

constexpr float pi = 3.14159265f;

TEST(V3dCamera, PerspectiveMapsNearToZeroAndFarToOneWithTheFocalFactorOfFortyDegrees) {
    const Mat4 m = perspective_rh(40 * pi / 180, 1.5f, 0.1f, 200);
    // 1/tan(20°) = 2.7474775 for a 40° field of view. The x factor is that value divided by the
    // 1.5 aspect ratio.
    EXPECT_NEAR(m[5], 2.7474775f, 1e-5f);
    EXPECT_NEAR(m[0], 2.7474775f / 1.5f, 1e-5f);
    // Points in front of the camera have negative z: the near plane at -0.1 gets depth 0 and the
    // far plane at -200 gets depth 1.
    EXPECT_NEAR(ndc(m, {0, 0, -0.1f})[2], 0.0f, 1e-6f);
    EXPECT_NEAR(ndc(m, {0, 0, -200})[2], 1.0f, 1e-6f);
    const float middle = ndc(m, {0, 0, -13})[2];
    EXPECT_GT(middle, 0.0f);
    EXPECT_LT(middle, 1.0f);
}

TEST(V3dCamera, LookAtIsRightHandedWithTheViewerLookingDownMinusZ) {
    const Mat4 view = look_at_rh({0, 0, 5}, {0, 0, 0}, {0, 1, 0});
    const Vec4f target = apply(view, {0, 0, 0, 1});
    // The target is 5 units ahead of the eye, which in view space is z -5.
    EXPECT_NEAR(target[2], -5.0f, 1e-5f);
    EXPECT_GT(apply(view, {1, 0, 0, 1})[0], 0.5f);   // world +x is to the right
    EXPECT_GT(apply(view, {0, 1, 0, 1})[1], 0.5f);   // world +y is up
}

TEST(V3dCamera, OrbitStartsAtItsStartValuesAndLooksAtTheFiguresMiddle) {
    const OrbitCamera camera = orbit_camera(0.6f, 0.18f, 13, 960.0f / 720.0f);
    // eye = (0, 2.6, 0) + distance·(sin yaw·cos pitch, sin pitch, cos yaw·cos pitch).
    EXPECT_NEAR(camera.eye[0], std::sin(0.6f) * std::cos(0.18f) * 13, 1e-4f);
    EXPECT_NEAR(camera.eye[1], 2.6f + std::sin(0.18f) * 13, 1e-4f);
    EXPECT_NEAR(camera.eye[2], std::cos(0.6f) * std::cos(0.18f) * 13, 1e-4f);
    const auto centre = ndc(camera.view_projection, {0, 2.6f, 0});
    EXPECT_NEAR(centre[0], 0.0f, 1e-5f);
    EXPECT_NEAR(centre[1], 0.0f, 1e-5f);
}

TEST(V3dCamera, FromTheFrontPlusXIsRightAndPlusYIsUpOnScreen) {
    const OrbitCamera camera = orbit_camera(0, 0, 13, 1);
    // Yaw and pitch 0 put the eye 13 units along +z.
    EXPECT_NEAR(camera.eye[2], 15.6f - 2.6f, 1e-4f);
    EXPECT_GT(ndc(camera.view_projection, {1, 2.6f, 0})[0], 0.1f);
    EXPECT_GT(ndc(camera.view_projection, {0, 3.6f, 0})[1], 0.1f);
}

TEST(V3dCamera, PitchIsDrawnClampedToOnePointFour) {
    // Pitch 2.0 draws like 1.4 and -3.0 like -1.4, while 1.3 differs, so the limit is exactly 1.4.
    EXPECT_EQ(orbit_camera(0.6f, 2.0f, 13, 1).view_projection,
              orbit_camera(0.6f, 1.4f, 13, 1).view_projection);
    EXPECT_EQ(orbit_camera(0.6f, -3.0f, 13, 1).view_projection,
              orbit_camera(0.6f, -1.4f, 13, 1).view_projection);
    EXPECT_NE(orbit_camera(0.6f, 1.3f, 13, 1).view_projection,
              orbit_camera(0.6f, 1.4f, 13, 1).view_projection);
}

TEST(V3dCamera, RotationYTurnsPlusXTowardPlusZ) {
    const Mat4 quarter = rotation_y(pi / 2);
    const Vec4f x = apply(quarter, {1, 0, 0, 1});
    EXPECT_NEAR(x[0], 0.0f, 1e-6f);
    // A quarter turn takes (1,0,0) to (0,0,1) and (0,0,1) to (-1,0,0), and leaves y alone.
    EXPECT_NEAR(x[2], 1.0f, 1e-6f);
    const Vec4f z = apply(quarter, {0, 0, 1, 1});
    EXPECT_NEAR(z[0], -1.0f, 1e-6f);
    EXPECT_NEAR(z[2], 0.0f, 1e-6f);
    EXPECT_EQ(apply(quarter, {0, 2, 0, 1})[1], 2.0f);
}

TEST(V3dCamera, MultiplyAppliesTheRightHandMatrixFirst) {
    Mat4 shift = mat4_identity();
    // In column-major order, index 12 is row 0 of column 3, the x translation.
    shift[12] = 3;  // translate x by 3
    const Mat4 turn_after_shift = mat4_multiply(rotation_y(pi / 2), shift);
    const Vec4f p = apply(turn_after_shift, {0, 0, 0, 1});
    // Shifting first moves the origin to (3,0,0), and the turn then takes it to (0,0,3). The other
    // order would leave it at (3,0,0).
    EXPECT_NEAR(p[0], 0.0f, 1e-5f);
    EXPECT_NEAR(p[2], 3.0f, 1e-5f);
}

}  // namespace
