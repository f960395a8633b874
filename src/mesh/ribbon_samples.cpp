#include "mesh/ribbon_samples.h"

#include <algorithm>
#include <cmath>

#include "mesh/ribbon_noise.h"
#include "mesh/ribbon_vec.h"

namespace {

// A point of the centre line: its position, its direction (not normalised) and the
// reference vector the side vector is taken from.
struct PathPoint {
    Float3 centre;
    Float3 direction;
    Float3 reference;
};

Float3 tangent_of(const Float3& direction) {
    return vec_normalized_or(direction, {0.0f, 0.0f, 1.0f});
}

PathPoint spiral_point(const RibbonShape& s, float t) {
    float dr = s.radius_top - s.radius_bottom;
    float r = s.radius_bottom + dr * t;
    float theta = (s.turns * t) * two_pi;
    float ct = std::cos(theta), st = std::sin(theta);
    float w = two_pi * s.turns;  // dθ/dt
    PathPoint p;
    p.centre = {r * ct, s.y0 + s.height * t, r * st};
    p.direction = {dr * ct - w * r * st, s.height, w * r * ct + dr * st};
    // Radial cross tangent points roughly up; keeping it upward keeps the strip's sides
    // from flipping between samples.
    Float3 reference = vec_cross(tangent_of(p.direction), {ct, 0.0f, st});
    if (reference[1] < 0.0f) reference = {-reference[0], -reference[1], -reference[2]};
    p.reference = reference;
    return p;
}

PathPoint ring_point(const RibbonShape& s, float t) {
    float phi = s.arc_rad * t;
    float cp = std::cos(phi), sp = std::sin(phi);
    float ct = std::cos(s.tilt_rad), st = std::sin(s.tilt_rad);
    PathPoint p;
    p.centre = {s.radius * cp, s.y0 - s.radius * sp * st, s.radius * sp * ct};
    p.direction = {-sp, -st * cp, ct * cp};
    p.reference = {0.0f, ct, st};  // the ring plane's normal: the strip stands across it
    return p;
}

// The curve's reference is the previous sample's untwisted side, which the caller fills.
PathPoint curve_point(const RibbonShape& s, float t, const Float3& previous_side) {
    const Float12& q = s.points;
    float u = 1.0f - t;
    float b0 = u * u * u, b1 = 3.0f * u * u * t, b2 = 3.0f * u * t * t, b3 = t * t * t;
    float d0 = 3.0f * u * u, d1 = 6.0f * u * t, d2 = 3.0f * t * t;
    PathPoint p;
    p.centre = vec_add(vec_add(vec_add(vec_scale(q[0], b0), vec_scale(q[1], b1)), vec_scale(q[2], b2)),
                       vec_scale(q[3], b3));
    p.direction = vec_add(vec_add(vec_scale(vec_sub(q[1], q[0]), d0), vec_scale(vec_sub(q[2], q[1]), d1)),
                          vec_scale(vec_sub(q[3], q[2]), d2));
    p.reference = previous_side;
    return p;
}

// Gram-Schmidt of the reference against the tangent, with a fixed axis when the
// reference runs along the tangent.
Float3 side_vector(const Float3& reference, const Float3& tangent) {
    const Float3 up = {0.0f, 1.0f, 0.0f};
    Float3 side = vec_reject(reference, tangent);
    if (vec_dot(side, side) > 1e-10f) return vec_normalized_or(side, up);
    Float3 axis = std::fabs(tangent[0]) < 0.8f ? Float3{1.0f, 0.0f, 0.0f} : Float3{0.0f, 0.0f, 1.0f};
    return vec_normalized_or(vec_reject(axis, tangent), up);
}

Float3 twisted(const Float3& side, const Float3& tangent, float angle) {
    Float3 turned = vec_add(vec_scale(side, std::cos(angle)),
                            vec_scale(vec_cross(tangent, side), std::sin(angle)));
    return vec_normalized_or(turned, side);
}

// 0 at a tapered end, 1 in the middle of the strip.
float taper_factor(const RibbonShape& s, float t) {
    float k = 1.0f;
    if (s.taper_start > 0.0f) k = smooth01(std::min(1.0f, t / s.taper_start));
    if (s.taper_end > 0.0f) k = k * smooth01(std::clamp((1.0f - t) / s.taper_end, 0.0f, 1.0f));
    return k;
}

}  // namespace

RibbonSamples ribbon_samples(const RibbonShape& s) {
    const std::uint32_t n = s.segments;
    RibbonSamples out;
    out.centres.resize(n + 1);
    out.sides.resize(n + 1);
    out.half_widths.resize(n + 1);

    Float3 previous_side = {0.0f, 1.0f, 0.0f};
    for (std::uint32_t i = 0; i <= n; ++i) {
        float t = float(i) / float(n);
        PathPoint p = s.path == RibbonPath::Ring    ? ring_point(s, t)
                      : s.path == RibbonPath::Curve ? curve_point(s, t, previous_side)
                                                    : spiral_point(s, t);
        Float3 tangent = tangent_of(p.direction);
        Float3 side = side_vector(p.reference, tangent);
        previous_side = side;

        float k = taper_factor(s, t);
        float n_edge = edge_noise_at(s.seed, t, s.closed);
        out.centres[i] = p.centre;
        out.sides[i] = twisted(side, tangent, s.twist_rad * t);
        out.half_widths[i] = (1.0f - n_edge * s.edge_noise) * (k * s.width) * 0.5f;
    }
    if (s.closed) {
        out.centres[n] = out.centres[0];
        out.sides[n] = out.sides[0];
        out.half_widths[n] = out.half_widths[0];
    }
    return out;
}
