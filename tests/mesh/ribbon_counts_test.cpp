// Segment, strand and list sizes of the ribbon for the shapes and the out-of-range settings.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "mesh/ribbon.h"

namespace {

// The settings that decide the counts; the rest keep their defaults.
struct CountCase {
    const char* name;
    std::uint32_t kind;
    float turns;
    float arc_deg;
    std::uint32_t strands;
    std::uint32_t segments;
    // front_vertices and triangles are the sizes build_ribbon must reach after it adjusts segments
    // and strands. For default_look that is 2·161·2 = 644 front vertices and 4·160·2 = 1280
    // triangles.
    std::size_t front_vertices;  // 2·(N+1)·strands
    std::size_t triangles;       // 4·N·strands, both faces

    // Only the five count fields leave their defaults, so a row never depends on the other shape
    // values.
    MeshSettings settings() const {
        MeshSettings s;
        s.kind = kind;
        s.turns = turns;
        s.arc_deg = arc_deg;
        s.strands = strands;
        s.segments = segments;
        return s;
    }
};

void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// The expected sizes show the segment count the builder used. Three turns with 8 requested give
// 676 = 2·169·2, so 168 segments. Six strands give 10008 = 2·834·6, so 833 segments, and 4·833·6 =
// 19992 stays under 20000 where 834 would make 20016. Zero strands give 322 = 2·161, so one
// strand. The curve gives 98 = 2·49·1, one strand whatever was asked.
const CountCase count_cases[] = {
    // name                                   kind turns arc  strands segments  front  triangles
    {"default_look",                             0, 2.5f, 360, 2, 160,           644,   1280},
    {"three_turns_need_168_segments",            0, 3,    360, 2, 8,             676,   1344},
    {"curve_has_one_strand_and_48_segments",     2, 2.5f, 360, 6, 10,            98,    192},
    {"six_strands_cap_at_833_segments",          0, 2.5f, 360, 6, 2000,          10008, 19992},
    {"four_strands_reach_20000_triangles",       0, 2.5f, 360, 4, 2000,          10008, 20000},
    {"one_strand_caps_at_2000_segments",         0, 2.5f, 360, 1, 2000,          4002,  8000},
    {"three_strands_cap_at_1666_segments",       0, 2.5f, 360, 3, 4294967295u,   10002, 19992},
    {"ring_720_degrees_has_base_144",            1, 2.5f, 720, 2, 8,             580,   1152},
    {"ring_minus_720_degrees_has_base_144",      1, 2.5f, -720, 2, 8,            580,   1152},
    {"ring_of_one_degree_has_base_8",            1, 2.5f, 1,   2, 0,             36,    64},
    {"nan_turns_take_the_requested_segments",    0, nan,  360, 2, 12,            52,    96},
    {"nan_turns_with_no_segments_give_two",      0, nan,  360, 2, 0,             12,    16},
    {"nan_arc_with_no_segments_gives_two",       1, 2.5f, nan, 2, 0,             12,    16},
    {"infinite_turns_give_2000_segments",        0, -inf, 360, 2, 0,             8004,  16000},
    {"zero_strands_count_as_one",                0, 2.5f, 360, 0, 160,           322,   640},
    {"nine_strands_count_as_six",                0, 2.5f, 360, 9, 160,           1932,  3840},
    {"unknown_kind_is_a_spiral",                 5, 2.5f, 360, 2, 160,           644,   1280},
};

class RibbonCounts : public testing::TestWithParam<CountCase> {};

// Positions, normals and uvs each hold twice the front count because the back face repeats every
// front vertex; indices hold three per triangle.
TEST_P(RibbonCounts, ListSizesFollowSegmentsAndStrands) {
    const CountCase& c = GetParam();
    RibbonMesh m = build_ribbon(c.settings());
    EXPECT_EQ(m.positions.size(), 2 * c.front_vertices);
    EXPECT_EQ(m.normals.size(), 2 * c.front_vertices);
    EXPECT_EQ(m.uvs.size(), 2 * c.front_vertices);
    EXPECT_EQ(m.indices.size(), 3 * c.triangles);
    // No row may go past 20000 triangles, both faces counted.
    EXPECT_LE(m.indices.size() / 3, 20000u);
    // Every index, back-face ones included, must name a vertex that exists.
    for (std::uint32_t k : m.indices) ASSERT_LT(k, m.positions.size());
}

INSTANTIATE_TEST_SUITE_P(Settings, RibbonCounts, testing::ValuesIn(count_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Twist and edge noise are set so those settings must also agree between kind 5 and the spiral,
// not just the plain default look.
TEST(RibbonKinds, UnknownKindBuildsTheSameMeshAsSpiral) {
    MeshSettings spiral;
    spiral.twist_deg = 90;
    spiral.edge_noise = 0.5f;
    MeshSettings other = spiral;
    other.kind = 5;
    RibbonMesh a = build_ribbon(spiral);
    RibbonMesh b = build_ribbon(other);
    EXPECT_EQ(a.positions, b.positions);
    EXPECT_EQ(a.normals, b.normals);
    EXPECT_EQ(a.uvs, b.uvs);
    EXPECT_EQ(a.indices, b.indices);
}

// In the default mesh the first six indices join the two edges of sample 0 and sample 1 as (0, 1,
// 2) and (1, 3, 2). Each strand's vertices follow the previous strand's 2·161.
TEST(RibbonIndices, FirstQuadAndStrandStartFollowTheVertexOrder) {
    RibbonMesh m = build_ribbon(MeshSettings{});  // N = 160, 2 strands, 644 front vertices
    const std::vector<std::uint32_t> first_quad = {0, 1, 2, 1, 3, 2};
    EXPECT_EQ(std::vector<std::uint32_t>(m.indices.begin(), m.indices.begin() + 6), first_quad);
    // The second strand starts after 2·161 vertices and 6·160 indices.
    const std::vector<std::uint32_t> second_strand = {322, 323, 324, 323, 325, 324};
    EXPECT_EQ(std::vector<std::uint32_t>(m.indices.begin() + 960, m.indices.begin() + 966), second_strand);
    // The back face begins after the 3840 / 2 front indices, wound backwards.
    const std::vector<std::uint32_t> first_back = {644, 646, 645, 645, 646, 647};
    // Back triangle (644, 646, 645) is front triangle (0, 1, 2) moved by 644 with its last two
    // corners swapped.
    EXPECT_EQ(std::vector<std::uint32_t>(m.indices.begin() + 1920, m.indices.begin() + 1926), first_back);
}

}  // namespace
