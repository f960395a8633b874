// Segment, strand and list sizes of the ribbon for the shapes and the out-of-range settings.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ribbon.h"

namespace {

struct CountCase {
    const char* name;
    MeshSettings settings;
    std::size_t front_vertices;
    std::size_t triangles;
};

void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

MeshSettings with(auto edit) {
    MeshSettings s;
    edit(s);
    return s;
}

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// front vertices = 2·(N+1)·strands, triangles (both faces) = 4·N·strands
const CountCase count_cases[] = {
    {"default_look", MeshSettings{}, 644, 1280},
    {"three_turns_need_168_segments", with([](MeshSettings& s) { s.turns = 3; s.segments = 8; }), 676, 1344},
    {"curve_has_one_strand_and_48_segments",
     with([](MeshSettings& s) { s.kind = 2; s.strands = 6; s.segments = 10; }), 98, 192},
    {"six_strands_cap_at_833_segments", with([](MeshSettings& s) { s.segments = 2000; s.strands = 6; }), 10008, 19992},
    {"four_strands_reach_20000_triangles", with([](MeshSettings& s) { s.segments = 2000; s.strands = 4; }), 10008, 20000},
    {"one_strand_caps_at_2000_segments", with([](MeshSettings& s) { s.segments = 2000; s.strands = 1; }), 4002, 8000},
    {"three_strands_cap_at_1666_segments",
     with([](MeshSettings& s) { s.segments = 4294967295u; s.strands = 3; }), 10002, 19992},
    {"ring_720_degrees_has_base_144", with([](MeshSettings& s) { s.kind = 1; s.arc_deg = 720; s.segments = 8; }), 580, 1152},
    {"ring_minus_720_degrees_has_base_144",
     with([](MeshSettings& s) { s.kind = 1; s.arc_deg = -720; s.segments = 8; }), 580, 1152},
    {"ring_of_one_degree_has_base_8", with([](MeshSettings& s) { s.kind = 1; s.arc_deg = 1; s.segments = 0; }), 36, 64},
    {"nan_turns_take_the_requested_segments", with([](MeshSettings& s) { s.turns = nan; s.segments = 12; }), 52, 96},
    {"nan_turns_with_no_segments_give_two", with([](MeshSettings& s) { s.turns = nan; s.segments = 0; }), 12, 16},
    {"nan_arc_with_no_segments_gives_two",
     with([](MeshSettings& s) { s.kind = 1; s.arc_deg = nan; s.segments = 0; }), 12, 16},
    {"infinite_turns_give_2000_segments", with([](MeshSettings& s) { s.turns = -inf; s.segments = 0; }), 8004, 16000},
    {"zero_strands_count_as_one", with([](MeshSettings& s) { s.strands = 0; }), 322, 640},
    {"nine_strands_count_as_six", with([](MeshSettings& s) { s.strands = 9; }), 1932, 3840},
    {"unknown_kind_is_a_spiral", with([](MeshSettings& s) { s.kind = 5; }), 644, 1280},
};

class RibbonCounts : public testing::TestWithParam<CountCase> {};

TEST_P(RibbonCounts, ListSizesFollowSegmentsAndStrands) {
    const CountCase& c = GetParam();
    RibbonMesh m = build_ribbon(c.settings);
    EXPECT_EQ(m.positions.size(), 2 * c.front_vertices);
    EXPECT_EQ(m.normals.size(), 2 * c.front_vertices);
    EXPECT_EQ(m.uvs.size(), 2 * c.front_vertices);
    EXPECT_EQ(m.indices.size(), 3 * c.triangles);
    EXPECT_LE(m.indices.size() / 3, 20000u);
    for (std::uint32_t k : m.indices) ASSERT_LT(k, m.positions.size());
}

INSTANTIATE_TEST_SUITE_P(Settings, RibbonCounts, testing::ValuesIn(count_cases),
                         [](const auto& info) { return std::string(info.param.name); });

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

TEST(RibbonIndices, FirstQuadAndStrandStartFollowTheVertexOrder) {
    RibbonMesh m = build_ribbon(MeshSettings{});  // N = 160, 2 strands, 644 front vertices
    const std::vector<std::uint32_t> first_quad = {0, 1, 2, 1, 3, 2};
    EXPECT_EQ(std::vector<std::uint32_t>(m.indices.begin(), m.indices.begin() + 6), first_quad);
    // The second strand starts after 2·161 vertices and 6·160 indices.
    const std::vector<std::uint32_t> second_strand = {322, 323, 324, 323, 325, 324};
    EXPECT_EQ(std::vector<std::uint32_t>(m.indices.begin() + 960, m.indices.begin() + 966), second_strand);
    // The back face begins after the 3840 / 2 front indices, wound backwards.
    const std::vector<std::uint32_t> first_back = {644, 646, 645, 645, 646, 647};
    EXPECT_EQ(std::vector<std::uint32_t>(m.indices.begin() + 1920, m.indices.begin() + 1926), first_back);
}

}  // namespace
