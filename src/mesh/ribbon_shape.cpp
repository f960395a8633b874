/*
 * ribbon_shape turns stored settings into a buildable shape. The kind picks the path, and the
 * strand count is clamped, always one for a curve. Segments are the largest of 2, the path's own
 * base and the request, then capped so that segments times strands stays within 5000. Each float
 * passes through sane, and closed is set only for a full, untapered ring.
 */
#include "mesh/ribbon_shape.h"

#include <algorithm>
#include <cmath>

static constexpr std::uint32_t max_segments = 2000;
static constexpr std::uint32_t max_strands = 6;
// 4·N·strands ≤ 20000 triangles, the most Roblox takes.
static constexpr std::uint32_t max_segment_strands = 5000;

static RibbonPath path_of(std::uint32_t kind) {
    if (kind == std::uint32_t(MeshKind::Ring)) return RibbonPath::Ring;
    if (kind == std::uint32_t(MeshKind::Curve)) return RibbonPath::Curve;
    return RibbonPath::Spiral;
}

// The segments the path itself asks for, clamped to 8..2000; NaN gives 0 (so the
// requested count alone decides) and infinity the maximum.
static std::uint32_t segment_base(RibbonPath path, const MeshSettings& s) {
    float base = 48.0f;
    // Example: a 180-degree arc gives ceil(0.5 · 72) = 36 segments, and 2.5 turns give ceil(140) =
    // 140; a 30-degree arc's 6 is raised to 8.
    if (path == RibbonPath::Ring) base = std::ceil(std::fabs(s.arc_deg) / 360.0f * 72.0f);
    if (path == RibbonPath::Spiral) base = std::ceil(std::fabs(s.turns) * 56.0f);
    // std::clamp passes NaN through, and converting NaN to an integer is undefined, so NaN is
    // caught first.
    if (std::isnan(base)) return 0;
    return std::uint32_t(std::clamp(base, 8.0f, float(max_segments)));
}

static std::uint32_t strand_count(RibbonPath path, std::uint32_t strands) {
    if (path == RibbonPath::Curve) return 1;
    return std::clamp(strands, 1u, max_strands);
}

// A finite value clamped to lo..hi; NaN and infinities take the fallback.
static float sane(float v, float lo, float hi, float fallback) {
    return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
}

RibbonShape ribbon_shape(const MeshSettings& s) {
    RibbonShape r;
    r.path = path_of(s.kind);
    r.strands = strand_count(r.path, s.strands);
    std::uint32_t wanted = std::max({2u, segment_base(r.path, s), s.segments});
    // With 6 strands the cap is 5000 / 6 = 833, so a request for 1000 gives 833 segments: 4 · 833
    // · 6 = 19992 triangles.
    r.segments = std::min({max_segments, max_segment_strands / r.strands, wanted});

    r.y0 = sane(s.y0, -1e6f, 1e6f, 0.0f);
    r.height = sane(s.height, -1e6f, 1e6f, 0.0f);
    r.radius_bottom = sane(s.radius_bottom, 0.0f, 1e6f, 0.0f);
    r.radius_top = sane(s.radius_top, 0.0f, 1e6f, 0.0f);
    r.radius = sane(s.radius, 0.0f, 1e6f, 0.0f);
    r.width = sane(s.width, 0.0f, 1e6f, 0.0f);
    r.turns = sane(s.turns, -1e4f, 1e4f, 0.0f);
    r.arc_deg = sane(s.arc_deg, 1.0f, 360.0f, 360.0f);
    r.arc_rad = r.arc_deg * deg_to_rad;
    r.tilt_rad = sane(s.tilt_deg, -36000.0f, 36000.0f, 0.0f) * deg_to_rad;
    r.twist_rad = sane(s.twist_deg, -36000.0f, 36000.0f, 0.0f) * deg_to_rad;
    r.taper_start = sane(s.taper_start, 0.0f, 1.0f, 0.0f);
    r.taper_end = sane(s.taper_end, 0.0f, 1.0f, 0.0f);
    r.edge_noise = sane(s.edge_noise, 0.0f, 1.0f, 0.0f);
    for (std::size_t p = 0; p < r.points.size(); ++p)
        for (std::size_t c = 0; c < 3; ++c) r.points[p][c] = sane(s.points[p][c], -1e6f, 1e6f, 0.0f);
    r.seed = s.seed;

    // This compares the clamped arc, so a stored 720 degrees also closes the ring.
    r.closed = r.path == RibbonPath::Ring && r.arc_deg == 360.0f && r.taper_start == 0.0f &&
               r.taper_end == 0.0f;
    return r;
}
