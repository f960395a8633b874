/*
 * Column-major 4 x 4 matrix helpers and the orbit camera built from them. orbit_camera turns yaw,
 * pitch and distance into an eye position on a sphere around a fixed target. It builds a
 * right-handed look-at view and a perspective projection from the file's constants. It returns
 * their product, with the projection applied after the view.
 */
#include "view3d/v3d_camera.h"

#include <algorithm>
#include <cmath>

namespace {

Vec3 sub(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
float dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Vec3 normalized(const Vec3& v) {
    // Flooring the length at 1e-12 keeps a zero vector from dividing by zero; such a vector comes
    // back as zero rather than NaN.
    const float length = std::max(std::sqrt(dot(v, v)), 1e-12f);
    return {v[0] / length, v[1] / length, v[2] / length};
}

constexpr Vec3 orbit_target = {0.0f, 2.6f, 0.0f};
constexpr float pitch_limit = 1.4f;
constexpr float field_of_view = 40.0f * 3.14159265f / 180.0f;
constexpr float near_plane = 0.1f;
constexpr float far_plane = 200.0f;

}  // namespace

Mat4 mat4_identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

Mat4 mat4_multiply(const Mat4& a, const Mat4& b) {
    Mat4 m{};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            float sum = 0;
            // Entry (r, c) of a x b is row r of a dotted with column c of b; in column-major
            // storage, row r of a is a[k*4+r] and column c of b is b[c*4+k].
            for (int k = 0; k < 4; ++k) sum += a[k * 4 + r] * b[c * 4 + k];
            m[c * 4 + r] = sum;
        }
    return m;
}

Mat4 rotation_y(float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    return {c, 0, s, 0, 0, 1, 0, 0, -s, 0, c, 0, 0, 0, 0, 1};
}

Mat4 look_at_rh(const Vec3& eye, const Vec3& target, const Vec3& up) {
    const Vec3 f = normalized(sub(target, eye));
    const Vec3 s = normalized(cross(f, up));
    // s is unit length and perpendicular to the unit f, so their cross product is already unit
    // length and needs no normalising.
    const Vec3 u = cross(s, f);
    return {s[0], u[0], -f[0], 0,
            s[1], u[1], -f[1], 0,
            s[2], u[2], -f[2], 0,
            -dot(s, eye), -dot(u, eye), dot(f, eye), 1};
}

Mat4 perspective_rh(float fov_y, float aspect, float near, float far) {
    // h is cot(fov_y / 2). With the 40-degree field of view, tan(20 degrees) is about 0.364, so h
    // is about 2.75.
    const float h = std::cos(0.5f * fov_y) / std::sin(0.5f * fov_y);
    const float w = h / aspect;
    // With near 0.1 and far 200, r is about -1.0005. View depth z = -near gives clip z = 0, and z
    // = -far gives clip z = far after the divide by w = -z, that is depth 1.
    const float r = far / (near - far);
    return {w, 0, 0, 0, 0, h, 0, 0, 0, 0, r, -1, 0, 0, r * near, 0};
}

OrbitCamera orbit_camera(float yaw, float pitch, float distance, float aspect) {
    // Keeping pitch below pi/2 stops the eye from reaching straight above or below the target,
    // where the up vector (0, 1, 0) would be parallel to the view direction and the cross product
    // would vanish.
    const float p = std::clamp(pitch, -pitch_limit, pitch_limit);
    const Vec3 eye = {orbit_target[0] + std::sin(yaw) * std::cos(p) * distance,
                      orbit_target[1] + std::sin(p) * distance,
                      orbit_target[2] + std::cos(yaw) * std::cos(p) * distance};
    const Mat4 view = look_at_rh(eye, orbit_target, {0, 1, 0});
    const Mat4 projection = perspective_rh(field_of_view, aspect, near_plane, far_plane);
    return {eye, mat4_multiply(projection, view)};
}
