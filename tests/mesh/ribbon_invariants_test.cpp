// Properties every ribbon has, checked on each shape and on degenerate and non-finite settings.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "mesh/ribbon.h"
#include "ribbon_test_support.h"

namespace {

// Collapsed cases run only in RibbonInvariants: when every vertex sits at one point, winding and
// width have no direction to check.
struct ShapeCase {
    const char* name;
    MeshSettings settings;
    bool collapsed = false;  // the whole path is one point: no surface to orient
};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

// The cases cover each of the three kinds plus the edges of the range: negative turns, zero
// height, zero radii, curves lying along an axis, and two paths whose points all coincide.
const ShapeCase shape_cases[] = {
    {"default_spiral", MeshSettings{}},
    {"twisted_ragged_spiral", settings_with([](MeshSettings& s) {
         s.twist_deg = 720; s.edge_noise = 0.8f; s.seed = 7; s.strands = 3; })},
    {"backward_spiral", settings_with([](MeshSettings& s) { s.turns = -1.5f; s.radius_top = 0.5f; })},
    {"flat_spiral", settings_with([](MeshSettings& s) { s.height = 0; s.strands = 1; })},
    {"vertical_line_spiral", settings_with([](MeshSettings& s) { s.radius_bottom = 0; s.radius_top = 0; })},
    {"collapsed_spiral", settings_with([](MeshSettings& s) {
         s.radius_bottom = 0; s.radius_top = 0; s.height = 0; }), true},
    {"open_ring", settings_with([](MeshSettings& s) { s.kind = 1; })},
    {"closed_tilted_ragged_ring", settings_with([](MeshSettings& s) {
         s.kind = 1; s.tilt_deg = 30; s.taper_start = 0; s.taper_end = 0; s.edge_noise = 1; s.seed = 3; })},
    {"partial_twisted_ring", settings_with([](MeshSettings& s) {
         s.kind = 1; s.arc_deg = 200; s.tilt_deg = -60; s.twist_deg = 180; s.strands = 6; })},
    {"default_curve", settings_with([](MeshSettings& s) { s.kind = 2; })},
    {"twisted_curve", settings_with([](MeshSettings& s) { s.kind = 2; s.twist_deg = -270; s.edge_noise = 0.5f; })},
    {"vertical_curve", settings_with([](MeshSettings& s) {
         s.kind = 2; s.points = {{{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 3, 0}}}; })},
    {"x_axis_curve", settings_with([](MeshSettings& s) {
         s.kind = 2; s.points = {{{0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {3, 1, 0}}}; })},
    {"point_curve", settings_with([](MeshSettings& s) {
         s.kind = 2; s.points = {{{1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}}}; }), true},
};

std::string case_name(const testing::TestParamInfo<ShapeCase>& info) { return info.param.name; }

// mesh is declared before layout, so it is built first and layout_of reads a finished mesh. Both
// are made anew for every test.
class RibbonInvariants : public testing::TestWithParam<ShapeCase> {
protected:
    RibbonMesh mesh = build_ribbon(GetParam().settings);
    RibbonLayout layout = layout_of(mesh);
};

// The shapes that have a surface to orient.
class RibbonSurfaces : public RibbonInvariants {};

// Keeps every case except the collapsed ones, whose triangles have no area to orient.
std::vector<ShapeCase> surface_cases() {
    std::vector<ShapeCase> cases;
    for (const ShapeCase& c : shape_cases)
        if (!c.collapsed) cases.push_back(c);
    return cases;
}

// The back half of each vertex list repeats the front at offset f. Each back triangle lists its
// corners in a different order so that it faces the other way.
TEST_P(RibbonInvariants, BackFaceMirrorsTheFront) {
    const std::size_t f = layout.front;
    for (std::size_t k = 0; k < f; ++k) {
        ASSERT_EQ(mesh.positions[k + f], mesh.positions[k]) << "vertex " << k;
        ASSERT_EQ(mesh.uvs[k + f], mesh.uvs[k]) << "vertex " << k;
        // Flipping the sign bit demands exact negation, so a 0 component must come back as -0, a
        // difference that == cannot see.
        for (int c = 0; c < 3; ++c)
            ASSERT_EQ(std::bit_cast<std::uint32_t>(mesh.normals[k + f][c]),
                      std::bit_cast<std::uint32_t>(mesh.normals[k][c]) ^ 0x80000000u)
                << "vertex " << k << " component " << c;
    }
    // fi is where the back indices start; front triangle (a, b, c) must appear there as (a, c, b)
    // + f.
    const std::size_t fi = mesh.indices.size() / 2;
    for (std::size_t k = 0; k < fi; k += 3) {
        ASSERT_EQ(mesh.indices[fi + k], mesh.indices[k] + f);
        ASSERT_EQ(mesh.indices[fi + k + 1], mesh.indices[k + 2] + f);
        ASSERT_EQ(mesh.indices[fi + k + 2], mesh.indices[k + 1] + f);
    }
}

// This holds for the collapsed cases too, so a unit normal must come out even when the path itself
// offers no direction.
TEST_P(RibbonInvariants, VerticesAreFiniteAndNormalsUnitLength) {
    for (std::size_t k = 0; k < mesh.positions.size(); ++k) {
        for (float c : mesh.positions[k]) ASSERT_TRUE(std::isfinite(c)) << "vertex " << k;
        for (float c : mesh.normals[k]) ASSERT_TRUE(std::isfinite(c)) << "vertex " << k;
        ASSERT_NEAR(length(d3(mesh.normals[k])), 1.0, 1e-5) << "vertex " << k;
    }
}

// u is i / N computed in float, running 0 to 1 along each strand; v is 0 on edge 0 and 1 on edge
// 1. With N = 160, sample 40 gives u 0.25.
TEST_P(RibbonInvariants, UvsRunAlongAndAcrossEachStrand) {
    for (std::size_t s = 0; s < layout.strands; ++s) {
        for (std::size_t i = 0; i <= layout.segments; ++i) {
            for (std::size_t e = 0; e < 2; ++e) {
                auto uv = mesh.uvs[layout.vertex(s, i, e)];
                ASSERT_EQ(uv[0], float(i) / float(layout.segments));
                ASSERT_EQ(uv[1], float(e));
            }
        }
    }
}

// Seen from the side the normals point to, (b − a) × (c − a) points the same way.
TEST_P(RibbonSurfaces, FrontTrianglesWindCounterClockwise) {
    // The three corner normals are summed into one reference direction per triangle.
    // Near-zero-area triangles are skipped, but only up to a limit.
    std::size_t checked = 0;
    for (std::size_t k = 0; k < mesh.indices.size() / 2; k += 3) {
        D3 a = d3(mesh.positions[mesh.indices[k]]);
        D3 b = d3(mesh.positions[mesh.indices[k + 1]]);
        D3 c = d3(mesh.positions[mesh.indices[k + 2]]);
        D3 face = cross(b - a, c - a);
        if (length(face) < 1e-6) continue;  // zero width at a tapered end
        D3 normals = d3(mesh.normals[mesh.indices[k]]) + d3(mesh.normals[mesh.indices[k + 1]]) +
                     d3(mesh.normals[mesh.indices[k + 2]]);
        ASSERT_GT(dot(face, normals), 0.0) << "triangle " << k / 3;
        ++checked;
    }
    // indices / 12 is half the front triangles (320 of 640 for the default look), so the skipped
    // slivers may not be most of the mesh.
    EXPECT_GT(checked, mesh.indices.size() / 12);
}

// The normal stands across the strip: it is perpendicular to the line between the edges.
TEST_P(RibbonSurfaces, NormalsArePerpendicularToTheWidth) {
    // Dividing by the width's length leaves the cosine between the width and a unit normal, which
    // must be within 1e-4 of zero.
    for (std::size_t s = 0; s < layout.strands; ++s)
        for (std::size_t i = 0; i <= layout.segments; ++i) {
            D3 across = d3(mesh.positions[layout.vertex(s, i, 1)]) - d3(mesh.positions[layout.vertex(s, i, 0)]);
            if (length(across) < 0.05) continue;  // rounding of the positions dominates
            for (std::size_t e = 0; e < 2; ++e)
                ASSERT_NEAR(dot(d3(mesh.normals[layout.vertex(s, i, e)]), across) / length(across), 0.0, 1e-4)
                    << "strand " << s << " sample " << i;
        }
}

// Every field changed here is one the mesh must ignore, so the result must match the fixture's
// mesh byte for byte.
TEST_P(RibbonInvariants, EqualSettingsGiveBitIdenticalMeshes) {
    MeshSettings copy = GetParam().settings;
    copy.spin = -5;  // drawing-only fields must not change the geometry
    copy.scroll = 3;
    copy.tiles = 9;
    copy.along = !copy.along;
    copy.additive = !copy.additive;
    copy.opacity = 0.25f;
    RibbonMesh again = build_ribbon(copy);
    ASSERT_EQ(again.positions.size(), mesh.positions.size());
    ASSERT_EQ(again.indices, mesh.indices);
    // Comparing bytes also catches -0 against 0 or a different NaN. 12 and 8 are the byte sizes of
    // a three-float and a two-float entry.
    EXPECT_EQ(std::memcmp(again.positions.data(), mesh.positions.data(), mesh.positions.size() * 12), 0);
    EXPECT_EQ(std::memcmp(again.normals.data(), mesh.normals.data(), mesh.normals.size() * 12), 0);
    EXPECT_EQ(std::memcmp(again.uvs.data(), mesh.uvs.data(), mesh.uvs.size() * 8), 0);
}

// The same case list runs twice: every shape in RibbonInvariants, and only the non-collapsed ones
// in RibbonSurfaces.
INSTANTIATE_TEST_SUITE_P(Shapes, RibbonInvariants, testing::ValuesIn(shape_cases), case_name);
INSTANTIATE_TEST_SUITE_P(Shapes, RibbonSurfaces, testing::ValuesIn(surface_cases()), case_name);

// Every float field of the shape, set to a value that is not a number or out of any
// sensible range, still gives a finite mesh with unit normals, for all three shapes.
struct BadValueCase {
    // field indexes shape_field: 0 to 12 are the plain floats, 13 to 24 the control-point
    // coordinates.
    std::uint32_t kind;
    int field;
    float value;
};

// Past the 13 plain fields, p / 3 picks the control point and p % 3 its coordinate. So field 13 is
// points[0][0] and field 24 is points[3][2].
float* shape_field(MeshSettings& s, int field) {
    float* plain[] = {&s.turns, &s.radius_bottom, &s.radius_top, &s.height, &s.y0, &s.radius,
                      &s.arc_deg, &s.tilt_deg, &s.width, &s.taper_start, &s.taper_end,
                      &s.twist_deg, &s.edge_noise};
    constexpr int plain_count = int(std::size(plain));
    if (field < plain_count) return plain[field];
    int p = field - plain_count;
    return &s.points[p / 3][p % 3];
}
// This must equal the 13 plain fields plus 4 points of 3 coordinates each, or fields are skipped
// or indexed past the points.
constexpr int shape_field_count = 13 + 12;

// 3 kinds × 25 fields × 5 values = 375 cases, each with exactly one bad field.
std::vector<BadValueCase> bad_value_cases() {
    const float values[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::max(),
                            -std::numeric_limits<float>::max()};
    std::vector<BadValueCase> cases;
    for (std::uint32_t kind : {0u, 1u, 2u})
        for (int field = 0; field < shape_field_count; ++field)
            for (float v : values) cases.push_back({kind, field, v});
    return cases;
}

// Every case starts from the same settings, with nonzero twist and edge noise so fields feeding
// those paths take effect, then spoils one field.
TEST(RibbonBadValues, EveryNonFiniteOrHugeFieldGivesAFiniteMesh) {
    for (const BadValueCase& c : bad_value_cases()) {
        MeshSettings s;
        s.kind = c.kind;
        s.segments = 8;  // keep the thousands of builds small; infinite counts still reach 2000
        s.edge_noise = 0.5f;
        s.twist_deg = 45;
        *shape_field(s, c.field) = c.value;
        RibbonMesh m = build_ribbon(s);
        // The trace is set after the build, so it labels the checks that follow but not a failure
        // inside build_ribbon itself.
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " field " << c.field << " value " << c.value);
        ASSERT_FALSE(m.positions.empty());
        for (std::size_t k = 0; k < m.positions.size(); ++k) {
            for (int i = 0; i < 3; ++i) {
                ASSERT_TRUE(std::isfinite(m.positions[k][i]));
                ASSERT_TRUE(std::isfinite(m.normals[k][i]));
            }
            ASSERT_NEAR(length(d3(m.normals[k])), 1.0, 1e-5);
        }
    }
}

}  // namespace
