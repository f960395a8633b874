#pragma once
// Reading a RibbonMesh back in terms of strands, samples and edges, for the ribbon tests.
#include <array>
#include <cmath>
#include <cstddef>

#include "mesh/ribbon.h"

struct RibbonLayout {
    std::size_t front = 0;     // front vertex count F
    std::size_t strands = 0;
    std::size_t segments = 0;  // N

    // Front vertex of strand s, sample i, edge e (0 on the v = 0 side).
    std::size_t vertex(std::size_t s, std::size_t i, std::size_t e) const {
        return s * 2 * (segments + 1) + 2 * i + e;
    }
};

// F = 2·(N+1)·strands and 6·N·strands front indices give N and strands back.
inline RibbonLayout layout_of(const RibbonMesh& m) {
    RibbonLayout l;
    l.front = m.positions.size() / 2;
    std::size_t quads = m.indices.size() / 12;  // N·strands
    l.strands = l.front / 2 - quads;
    l.segments = l.strands ? quads / l.strands : 0;
    return l;
}

// Default ribbon settings changed by `edit`, for tables of cases.
inline MeshSettings settings_with(auto edit) {
    MeshSettings s;
    edit(s);
    return s;
}

using D3 = std::array<double, 3>;

inline D3 d3(const std::array<float, 3>& v) { return {v[0], v[1], v[2]}; }
inline D3 operator-(const D3& a, const D3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline D3 operator+(const D3& a, const D3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
inline D3 operator*(const D3& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
inline double dot(const D3& a, const D3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline D3 cross(const D3& a, const D3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline double length(const D3& v) { return std::sqrt(dot(v, v)); }
inline double distance(const D3& a, const D3& b) { return length(a - b); }

// The centre of a sample: halfway between its two edge vertices.
inline D3 sample_centre(const RibbonMesh& m, const RibbonLayout& l, std::size_t s, std::size_t i) {
    return (d3(m.positions[l.vertex(s, i, 0)]) + d3(m.positions[l.vertex(s, i, 1)])) * 0.5;
}

// The width of the strip at a sample: the distance between its two edge vertices.
inline double sample_width(const RibbonMesh& m, const RibbonLayout& l, std::size_t s, std::size_t i) {
    return distance(d3(m.positions[l.vertex(s, i, 0)]), d3(m.positions[l.vertex(s, i, 1)]));
}
