#pragma once
// Three-float vector arithmetic for the ribbon, single precision, evaluated left to right
// so that equal settings give bit-identical meshes.
#include <cmath>

#include "presets/params.h"

inline Float3 vec_add(const Float3& a, const Float3& b) {
    return {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
}

inline Float3 vec_sub(const Float3& a, const Float3& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

inline Float3 vec_scale(const Float3& v, float s) {
    return {v[0] * s, v[1] * s, v[2] * s};
}

inline float vec_dot(const Float3& a, const Float3& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

inline Float3 vec_cross(const Float3& a, const Float3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

inline float vec_length(const Float3& v) {
    return std::sqrt(vec_dot(v, v));
}

// Below this length a vector has no usable direction.
inline constexpr float degenerate_length = 1e-12f;

// v / |v|, or `fallback` when v is too short to have a direction.
inline Float3 vec_normalized_or(const Float3& v, const Float3& fallback) {
    float len = vec_length(v);
    if (!(len > degenerate_length)) return fallback;
    return {v[0] / len, v[1] / len, v[2] / len};
}

// v with its component along the unit vector `axis` removed.
inline Float3 vec_reject(const Float3& v, const Float3& axis) {
    return vec_sub(v, vec_scale(axis, vec_dot(v, axis)));
}

// The smoothstep polynomial x²(3 − 2x).
inline float smooth01(float x) {
    return x * x * (3.0f - 2.0f * x);
}
