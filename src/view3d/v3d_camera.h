#pragma once
// The 3D view's matrix math and its orbit camera: column-major 4 x 4 matrices,
// right-handed, depth mapped to 0..1 (the vertex stage maps it to GL's clip range).
#include <array>

using Vec3 = std::array<float, 3>;
using Vec4 = std::array<float, 4>;
// Column-major: element (row r, column c) is m[c * 4 + r].
using Mat4 = std::array<float, 16>;

Mat4 mat4_identity();
Mat4 mat4_multiply(const Mat4& a, const Mat4& b);  // a x b
// Turning about +Y by `radians`: x' = x cos - z sin, z' = x sin + z cos.
Mat4 rotation_y(float radians);
// Right-handed look-at with `up`; vector lengths are floored at 1e-12 when normalising.
Mat4 look_at_rh(const Vec3& eye, const Vec3& target, const Vec3& up);
// Right-handed perspective, vertical field of view in radians; near maps to depth 0, far to 1.
Mat4 perspective_rh(float fov_y, float aspect, float near, float far);

// The orbit camera as the view draws it: pitch clamped to -1.4..1.4, looking at the
// figure's middle (0, 2.6, 0) from `distance` studs, 40 degrees vertical field of view.
struct OrbitCamera {
    Vec3 eye;
    Mat4 view_projection;
};
OrbitCamera orbit_camera(float yaw, float pitch, float distance, float aspect);
