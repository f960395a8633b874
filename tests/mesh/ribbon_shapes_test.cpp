// Where the ribbon lies: the centre lines of the three shapes, the strip's width with its
// tapers and ragged edge, the twist, the strands and the closed ring.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "mesh/ribbon.h"
#include "ribbon_test_support.h"

namespace {

// Positions are stored as floats and the expectations are computed in double, so points and widths
// are compared to within this distance rather than exactly.
constexpr double tol = 1e-4;

// Both tapers are zeroed, so with no edge noise every sample of the strip has the full width of
// 0.9 that the tests below expect.
MeshSettings untapered(std::uint32_t kind) {
    MeshSettings s;
    s.kind = kind;
    s.taper_start = 0;
    s.taper_end = 0;
    return s;
}

// Passes when the straight-line distance between the points is under eps, and prints both points
// on failure.
void expect_near3(const D3& a, const D3& b, double eps, const char* what) {
    EXPECT_LT(distance(a, b), eps) << what << ": (" << a[0] << ", " << a[1] << ", " << a[2] << ") vs ("
                                   << b[0] << ", " << b[1] << ", " << b[2] << ")";
}

// With the 2.5 default turns the angle is 2.5·t·2π, the radius runs from 2.2 to 2.6 and the height
// rises by 5 from y0. For example, at t = 0.5 the angle is 2.5π and the radius is 2.4, so the
// centre is (0, 3.0, 2.4).
TEST(RibbonSpiral, CentreLineRisesAndWidensAroundTheAxis) {
    MeshSettings s = untapered(0);
    s.y0 = 0.5f;
    RibbonMesh m = build_ribbon(s);
    RibbonLayout l = layout_of(m);
    for (std::size_t i = 0; i <= l.segments; ++i) {
        double t = double(i) / double(l.segments);
        D3 c = sample_centre(m, l, 0, i);
        double theta = 2.5 * t * 2 * std::numbers::pi;
        double r = 2.2 + 0.4 * t;
        expect_near3(c, {r * std::cos(theta), 0.5 + 5 * t, r * std::sin(theta)}, tol, "centre");
        EXPECT_NEAR(sample_width(m, l, 0, i), 0.9, tol);
    }
}

// The side is kept pointing up whichever way the spiral winds, so the v = 1 edge is the upper one.
TEST(RibbonSpiral, UpperEdgeIsTheSecondForBothWindings) {
    // Both windings and less than a full turn are covered, so the upward side cannot depend on the
    // sign or size of turns.
    for (float turns : {2.5f, -2.5f, 0.3f, -0.3f}) {
        MeshSettings s = untapered(0);
        s.turns = turns;
        RibbonMesh m = build_ribbon(s);
        RibbonLayout l = layout_of(m);
        for (std::size_t i = 0; i <= l.segments; ++i)
            EXPECT_GT(m.positions[l.vertex(0, i, 1)][1], m.positions[l.vertex(0, i, 0)][1])
                << "turns " << turns << " sample " << i;
    }
}

// NaN turns keep the angle at zero while the radius and height still grow, so the centre runs
// straight from (2.2, 0, 0) to (2.6, 5, 0). The ASSERT checks that layout_of recovers 10 segments
// from the counts alone.
TEST(RibbonSpiral, NanTurnsGiveTheStraightSegment) {
    MeshSettings s = untapered(0);
    s.turns = std::numeric_limits<float>::quiet_NaN();
    s.segments = 10;
    s.strands = 1;
    RibbonMesh m = build_ribbon(s);
    RibbonLayout l = layout_of(m);
    ASSERT_EQ(l.segments, 10u);
    for (std::size_t i = 0; i <= l.segments; ++i) {
        double t = double(i) / 10;
        expect_near3(sample_centre(m, l, 0, i), {2.2 + 0.4 * t, 5 * t, 0}, tol, "centre");
    }
}

// The ring of radius 2.5 around (0, y0, 0) is tilted by 30° about X. Its quarter point (0, 1, 2.5)
// therefore moves to (0, 1 − 2.5·sin 30°, 2.5·cos 30°) = (0, −0.25, 2.165), and every centre lies
// in the plane whose normal is (0, cos 30°, sin 30°).
TEST(RibbonRing, TiltedCircleStartsAtPlusXAndRunsTowardPlusZ) {
    MeshSettings s = untapered(1);
    s.tilt_deg = 30;
    s.y0 = 1;
    s.strands = 1;
    RibbonMesh m = build_ribbon(s);
    RibbonLayout l = layout_of(m);
    const double tau = 30 * std::numbers::pi / 180;
    const D3 plane_normal = {0, std::cos(tau), std::sin(tau)};
    expect_near3(sample_centre(m, l, 0, 0), {2.5, 1, 0}, tol, "start");
    expect_near3(sample_centre(m, l, 0, l.segments / 4), {0, 1 - 2.5 * std::sin(tau), 2.5 * std::cos(tau)}, tol,
                 "quarter");
    for (std::size_t i = 0; i <= l.segments; ++i) {
        D3 c = sample_centre(m, l, 0, i) - D3{0, 1, 0};
        EXPECT_NEAR(length(c), 2.5, tol);
        EXPECT_NEAR(dot(c, plane_normal), 0.0, tol);
        // Untwisted, the strip stands across the ring's plane.
        D3 across = d3(m.positions[l.vertex(0, i, 1)]) - d3(m.positions[l.vertex(0, i, 0)]);
        expect_near3(across, plane_normal * 0.9, tol, "across");
    }
}

// If 720° drew two turns, sample 80 of 160 would be back at the start. Finding it at (−2.5, 0, 0),
// halfway round, shows that the arc is capped at one turn.
TEST(RibbonRing, ArcBeyondAFullTurnIsDrawnAsOneCircle) {
    MeshSettings s = untapered(1);
    s.arc_deg = 720;
    s.strands = 1;
    RibbonMesh m = build_ribbon(s);
    RibbonLayout l = layout_of(m);
    ASSERT_EQ(l.segments, 160u);
    expect_near3(sample_centre(m, l, 0, 80), {-2.5, 0, 0}, tol, "halfway");
}

// EXPECT_EQ compares floats bit for bit, so the last sample's positions and normals must be exact
// copies of sample 0 rather than recomputed, even with noise, tilt and twist. Only u still runs
// from 0 to 1.
TEST(RibbonRing, ClosedRingEndsExactlyWhereItBegins) {
    MeshSettings s = untapered(1);
    s.edge_noise = 1;
    s.tilt_deg = 20;
    s.twist_deg = 90;  // the copy of sample 0 wins over the twisted end
    RibbonMesh m = build_ribbon(s);
    RibbonLayout l = layout_of(m);
    for (std::size_t st = 0; st < l.strands; ++st)
        for (std::size_t e = 0; e < 2; ++e) {
            std::size_t first = l.vertex(st, 0, e), last = l.vertex(st, l.segments, e);
            EXPECT_EQ(m.positions[last], m.positions[first]);
            EXPECT_EQ(m.normals[last], m.normals[first]);
            EXPECT_EQ(m.uvs[first][0], 0.0f);
            EXPECT_EQ(m.uvs[last][0], 1.0f);
        }
}

// The ragged edge of a closed ring wraps: the sample before the end is almost as wide as
// the start, for every seed, while the noise does change the width along the way.
TEST(RibbonRing, ClosedRaggedEdgeRepeatsSeamlessly) {
    // Seed 0 and the largest 32-bit seed are included. The widths must stay within 0 and 0.9, vary
    // by more than 0.05 so the noise is not flat, and the second-to-last sample must come within
    // 0.002 of the start.
    for (std::uint32_t seed : {0u, 1u, 2u, 99u, 123456u, 0xffffffffu}) {
        MeshSettings s = untapered(1);
        s.edge_noise = 1;
        s.seed = seed;
        s.strands = 1;
        s.segments = 400;
        RibbonMesh m = build_ribbon(s);
        RibbonLayout l = layout_of(m);
        double start = sample_width(m, l, 0, 0);
        EXPECT_NEAR(sample_width(m, l, 0, l.segments - 1), start, 0.002) << "seed " << seed;
        double narrowest = 1e9, widest = 0;
        for (std::size_t i = 0; i <= l.segments; ++i) {
            narrowest = std::min(narrowest, sample_width(m, l, 0, i));
            widest = std::max(widest, sample_width(m, l, 0, i));
        }
        EXPECT_GT(widest - narrowest, 0.05) << "seed " << seed;
        EXPECT_LE(widest, 0.9 + 1e-6);
        EXPECT_GE(narrowest, -1e-6);
    }
}

// An end taper brings both edges of the last sample together while the start keeps its width, so
// the closing copy of sample 0 is no longer used.
TEST(RibbonRing, TaperedEndOpensTheRing) {
    MeshSettings s = untapered(1);
    s.taper_end = 0.3f;
    s.edge_noise = 1;
    s.strands = 1;
    RibbonMesh m = build_ribbon(s);
    RibbonLayout l = layout_of(m);
    EXPECT_EQ(m.positions[l.vertex(0, l.segments, 0)], m.positions[l.vertex(0, l.segments, 1)]);
    EXPECT_GT(sample_width(m, l, 0, 0), 0.0);
}

TEST(RibbonCurve, FollowsTheBezierFromStartToEnd) {
    MeshSettings s = untapered(2);
    RibbonMesh m = build_ribbon(s);
    RibbonLayout l = layout_of(m);
    ASSERT_EQ(l.strands, 1u);
    expect_near3(sample_centre(m, l, 0, 0), {-3, 1.2, 1.6}, tol, "start");
    expect_near3(sample_centre(m, l, 0, l.segments), {3, 1.2, 1.6}, tol, "end");
    // At t = 1/2 the cubic is (p0 + 3 p1 + 3 p2 + p3) / 8.
    expect_near3(sample_centre(m, l, 0, l.segments / 2), {0, (1.2 + 3 * 5.6 + 3 * 5.6 + 1.2) / 8,
                                                          (1.6 + 3 * 3.2 + 3 * 3.2 + 1.6) / 8},
                 tol, "middle");
    // The first side is the up axis made perpendicular to the path, and the following ones
    // carry it on without flipping.
    for (std::size_t i = 0; i < l.segments; ++i) {
        D3 a = d3(m.positions[l.vertex(0, i, 1)]) - d3(m.positions[l.vertex(0, i, 0)]);
        D3 b = d3(m.positions[l.vertex(0, i + 1, 1)]) - d3(m.positions[l.vertex(0, i + 1, 0)]);
        EXPECT_GT(dot(a, b), 0.0) << "sample " << i;
    }
    EXPECT_GT(m.positions[l.vertex(0, 0, 1)][1], m.positions[l.vertex(0, 0, 0)][1]);
}

// With all four control points on the Y axis, the up reference cannot be made perpendicular to the
// path, so the full width of 0.9 must lie along +X.
TEST(RibbonCurve, PathAlongTheUpAxisFallsBackToASideAxis) {
    MeshSettings s = untapered(2);
    s.points = {{{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 3, 0}}};
    RibbonMesh m = build_ribbon(s);
    RibbonLayout l = layout_of(m);
    // The up reference is parallel to the path, so +X serves as the side.
    D3 across = d3(m.positions[l.vertex(0, 0, 1)]) - d3(m.positions[l.vertex(0, 0, 0)]);
    expect_near3(across, {0.9, 0, 0}, tol, "across");
}

// The defaults taper both ends, so even with noise each strand of each kind starts and ends at a
// single point. The second build reuses l, which holds because segments and strands are unchanged.
TEST(RibbonTaper, StartHasZeroWidthOnlyWhenTapered) {
    for (std::uint32_t kind : {0u, 1u, 2u}) {
        MeshSettings s;
        s.kind = kind;
        s.edge_noise = 0.7f;
        RibbonMesh m = build_ribbon(s);
        RibbonLayout l = layout_of(m);
        for (std::size_t st = 0; st < l.strands; ++st) {
            EXPECT_EQ(m.positions[l.vertex(st, 0, 0)], m.positions[l.vertex(st, 0, 1)]) << "kind " << kind;
            EXPECT_EQ(m.positions[l.vertex(st, l.segments, 0)], m.positions[l.vertex(st, l.segments, 1)]);
        }
        s.taper_start = 0;
        s.edge_noise = 0;
        m = build_ribbon(s);
        EXPECT_NEAR(sample_width(m, l, 0, 0), 0.9, tol) << "kind " << kind;
    }
}

// Worked case: at i = 15, t = 0.075 and t / 0.15 = 0.5, giving smoothstep 0.5; the end factor
// clamps to 1, so the width is 0.45. At i = 170 the end factor is smooth(0.15 / 0.3) = 0.5, which
// also gives 0.45.
TEST(RibbonTaper, WidthFollowsTheSmoothstepOfBothEnds) {
    MeshSettings s;  // tapers 0.15 and 0.3
    s.segments = 200;
    s.strands = 1;
    RibbonMesh m = build_ribbon(s);
    RibbonLayout l = layout_of(m);
    auto smooth = [](double x) { return x * x * (3 - 2 * x); };
    for (std::size_t i : {0u, 10u, 15u, 30u, 100u, 150u, 170u, 190u, 200u}) {
        double t = double(i) / 200;
        double k = smooth(std::min(1.0, t / 0.15)) * smooth(std::clamp((1 - t) / 0.3, 0.0, 1.0));
        EXPECT_NEAR(sample_width(m, l, 0, i), 0.9 * k, tol) << "sample " << i;
    }
}

// Zero, NaN and negative widths are all expected to collapse the strip. Strand 1 is checked, so a
// strand other than the first must collapse too, in positions and in normals.
TEST(RibbonWidth, ZeroOrNanWidthPutsBothEdgesOnTheCentreLine) {
    for (float w : {0.0f, std::numeric_limits<float>::quiet_NaN(), -3.0f}) {
        MeshSettings s;
        s.width = w;
        s.edge_noise = 1;
        RibbonMesh m = build_ribbon(s);
        RibbonLayout l = layout_of(m);
        for (std::size_t i = 0; i <= l.segments; ++i) {
            ASSERT_EQ(m.positions[l.vertex(1, i, 0)], m.positions[l.vertex(1, i, 1)]) << "width " << w;
            ASSERT_EQ(m.normals[l.vertex(1, i, 0)], m.normals[l.vertex(1, i, 1)]) << "width " << w;
        }
    }
}

// The same seed must give identical positions and another seed different ones. The centre staying
// put shows that the noise moves both edges by the same amount about it.
TEST(RibbonEdgeNoise, SeedChoosesTheOutline) {
    MeshSettings s;
    s.edge_noise = 1;
    s.seed = 11;
    RibbonMesh a = build_ribbon(s);
    RibbonMesh same = build_ribbon(s);
    s.seed = 12;
    RibbonMesh other = build_ribbon(s);
    EXPECT_EQ(a.positions, same.positions);
    EXPECT_NE(a.positions, other.positions);
    // Only the width differs between seeds: the centre line stays.
    RibbonLayout l = layout_of(a);
    for (std::size_t i = 0; i <= l.segments; ++i)
        expect_near3(sample_centre(a, l, 0, i), sample_centre(other, l, 0, i), tol, "centre");
}

// With noise 0.5 the width stays between half of 0.9 and the full 0.9 at every sample.
TEST(RibbonEdgeNoise, HalfNoiseKeepsAtLeastHalfTheWidth) {
    MeshSettings s = untapered(0);
    s.edge_noise = 0.5f;
    s.seed = 5;
    RibbonMesh m = build_ribbon(s);
    RibbonLayout l = layout_of(m);
    for (std::size_t i = 0; i <= l.segments; ++i) {
        double w = sample_width(m, l, 0, i);
        EXPECT_LE(w, 0.9 + 1e-6);
        EXPECT_GE(w, 0.45 - 1e-6);
    }
}

// A 180° twist on the curve leaves the start alone and brings the v = 1 edge to where the
// untwisted v = 0 edge ends. Halfway, at 90°, the side is perpendicular to the untwisted one and
// keeps its length of 0.9.
TEST(RibbonTwist, HalfTurnSwapsTheEdgesAtTheEnd) {
    MeshSettings plain = untapered(2);
    MeshSettings twisted = plain;
    twisted.twist_deg = 180;
    RibbonMesh a = build_ribbon(plain);
    RibbonMesh b = build_ribbon(twisted);
    RibbonLayout l = layout_of(a);
    std::size_t n = l.segments;
    expect_near3(d3(b.positions[l.vertex(0, n, 1)]), d3(a.positions[l.vertex(0, n, 0)]), tol, "end");
    expect_near3(d3(b.positions[l.vertex(0, 0, 1)]), d3(a.positions[l.vertex(0, 0, 1)]), tol, "start");
    // A quarter turn halfway: the side is perpendicular to the untwisted one, same width.
    D3 plain_across = d3(a.positions[l.vertex(0, n / 2, 1)]) - d3(a.positions[l.vertex(0, n / 2, 0)]);
    D3 twisted_across = d3(b.positions[l.vertex(0, n / 2, 1)]) - d3(b.positions[l.vertex(0, n / 2, 0)]);
    EXPECT_NEAR(dot(plain_across, twisted_across), 0.0, tol);
    EXPECT_NEAR(length(twisted_across), 0.9, tol);
}

// Strand st must be strand 0 turned by st·120° about Y, with x' = x·cos a − z·sin a and z' = x·sin
// a + z·cos a, in its positions and normals. Its uvs must be identical. Twist and noise are set so
// that neither can break this symmetry.
TEST(RibbonStrands, EachStrandIsTheFirstTurnedAboutTheVerticalAxis) {
    MeshSettings s;
    s.strands = 3;
    s.twist_deg = 60;
    s.edge_noise = 0.4f;
    RibbonMesh m = build_ribbon(s);
    RibbonLayout l = layout_of(m);
    ASSERT_EQ(l.strands, 3u);
    for (std::size_t st = 1; st < 3; ++st) {
        double a = double(st) * 2 * std::numbers::pi / 3;
        auto turn = [&](const D3& v) {
            return D3{v[0] * std::cos(a) - v[2] * std::sin(a), v[1], v[0] * std::sin(a) + v[2] * std::cos(a)};
        };
        for (std::size_t i = 0; i <= l.segments; ++i)
            for (std::size_t e = 0; e < 2; ++e) {
                std::size_t k0 = l.vertex(0, i, e), k = l.vertex(st, i, e);
                expect_near3(d3(m.positions[k]), turn(d3(m.positions[k0])), tol, "position");
                expect_near3(d3(m.normals[k]), turn(d3(m.normals[k0])), tol, "normal");
                EXPECT_EQ(m.uvs[k], m.uvs[k0]);
            }
    }
}

}  // namespace
