// The ribbon's link JSON: its members and their order, the picture's turn and repeat,
// the rounding, and the settings that are clamped or sent as null.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "json/json_parse.h"
#include "json/json_value.h"
#include "mesh/mesh_payload.h"
#include "mesh/ribbon.h"

namespace {

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// The link JSON read back as a value tree. The text must be exactly what the compact
// writer makes of that tree: members in key order, every number in its JSON form.
json::Value parsed_payload(const MeshSettings& settings) {
    const std::string text = mesh_payload(settings);
    auto payload = json::parse(text);
    EXPECT_TRUE(payload.has_value()) << payload.error();
    if (!payload) return json::Value();
    EXPECT_EQ(json::write_compact(*payload), text);
    return std::move(*payload);
}

const json::Array& member_array(const json::Value& payload, const char* key) {
    return payload.as_object().at(key).as_array();
}

// The uv pair sent for front vertex k.
std::array<double, 2> sent_uv(const json::Value& payload, std::size_t k) {
    const json::Array& uvs = member_array(payload, "uvs");
    return {uvs[2 * k].as_double(), uvs[2 * k + 1].as_double()};
}

TEST(MeshPayload, DefaultLookWrittenCompactly) {
    json::Value payload = parsed_payload(MeshSettings{});
    ASSERT_EQ(payload.as_object().size(), 8u);
    EXPECT_EQ(member_array(payload, "positions").size(), 3864u);
    EXPECT_EQ(member_array(payload, "normals").size(), 3864u);
    EXPECT_EQ(member_array(payload, "uvs").size(), 2576u);
    EXPECT_EQ(member_array(payload, "indices").size(), 3840u);

    const std::string text = mesh_payload(MeshSettings{});
    EXPECT_EQ(text.rfind("{\"along\":true,\"indices\":[0,1,2,1,3,2,", 0), 0u) << text.substr(0, 80);
    std::size_t last = 0;
    for (const char* key : {"\"along\":", "\"indices\":", "\"normals\":", "\"opacity\":1.0,", "\"positions\":",
                            "\"scroll\":0.0,\"spin\":120.0,\"uvs\":["}) {
        std::size_t at = text.find(key);
        ASSERT_NE(at, std::string::npos) << key;
        EXPECT_GE(at, last) << key;
        last = at;
    }
    EXPECT_EQ(text.substr(text.size() - 2), "]}");
}

TEST(MeshPayload, IndicesAreTheMeshsOwn) {
    MeshSettings s;
    s.kind = 1;
    s.strands = 5;
    RibbonMesh m = build_ribbon(s);
    json::Value payload = parsed_payload(s);
    const json::Array& indices = member_array(payload, "indices");
    ASSERT_EQ(indices.size(), m.indices.size());
    for (std::size_t k = 0; k < indices.size(); ++k) {
        ASSERT_EQ(indices[k].kind(), json::Kind::UInt);
        ASSERT_EQ(indices[k].as_uint(), m.indices[k]);
    }
}

// Every coordinate is the mesh's value to within half a unit of the fourth decimal, and
// has no more than four decimals, in a usual ribbon and in the largest one.
TEST(MeshPayload, PositionsAndNormalsHaveFourDecimals) {
    for (std::uint32_t segments : {160u, 2000u}) {
        MeshSettings s;
        s.twist_deg = 77;
        s.edge_noise = 0.3f;
        s.segments = segments;
        s.strands = 4;
        RibbonMesh m = build_ribbon(s);
        json::Value payload = parsed_payload(s);
        const json::Array& positions = member_array(payload, "positions");
        const json::Array& normals = member_array(payload, "normals");
        for (std::size_t k = 0; k < m.positions.size(); ++k)
            for (int c = 0; c < 3; ++c) {
                for (auto [sent, exact] : {std::pair{positions[3 * k + c].as_double(), m.positions[k][c]},
                                           std::pair{normals[3 * k + c].as_double(), m.normals[k][c]}}) {
                    ASSERT_LE(std::fabs(sent - double(exact)), 0.00005 + 1e-12);
                    ASSERT_EQ(sent, std::round(sent * 10000) / 10000);
                }
            }
    }
}

// The curve's tapered ends sit exactly on its first and last control points, so these
// coordinates reach the payload unchanged before rounding.
TEST(MeshPayload, RoundingKeepsSignAndTakesHalvesAwayFromZero) {
    MeshSettings s;
    s.kind = 2;
    s.segments = 10;  // a curve takes 48
    s.points[0] = {-0.00004f, 0.03125f, -0.03125f};  // 312.5 ten-thousandths each way
    s.points[3] = {2.2f, -2.2f, 7.0f};
    json::Value payload = parsed_payload(s);
    const std::string text = mesh_payload(s);
    EXPECT_NE(text.find("\"positions\":[-0.0,0.0313,-0.0313,-0.0,0.0313,-0.0313,"), std::string::npos)
        << text.substr(text.find("\"positions\""), 80);
    const json::Array& positions = member_array(payload, "positions");
    const std::size_t last_front = 97;  // 49 samples, one strand: the v = 1 edge of the last one
    EXPECT_EQ(positions[3 * last_front].as_double(), 2.2);
    EXPECT_EQ(positions[3 * last_front + 1].as_double(), -2.2);
    EXPECT_EQ(positions[3 * last_front + 2].as_double(), 7.0);
}

struct UvCase {
    const char* name;
    bool along;
    float tiles;
    std::array<double, 2> start_low;   // vertex (u 0, v 0)
    std::array<double, 2> quarter_high;  // vertex (u 0.25, v 1)
    std::array<double, 2> end_high;    // vertex (u 1, v 1)
};

void PrintTo(const UvCase& c, std::ostream* os) { *os << c.name; }

const UvCase uv_cases[] = {
    {"along_once", true, 1, {0, 1}, {1, 0.75}, {1, 0}},
    {"along_twice", true, 2, {0, 1}, {1, 0.5}, {1, -1}},
    {"across_twice", false, 2, {0, 0}, {0.5, 1}, {2, 1}},
    {"across_zero_tiles", false, 0, {0, 0}, {0.0025, 1}, {0.01, 1}},
    {"across_nan_tiles", false, nan, {0, 0}, {0.0025, 1}, {0.01, 1}},
    {"along_negative_tiles", true, -3, {0, 1}, {1, 0.9975}, {1, 0.99}},
    {"across_third", false, 1.0f / 3.0f, {0, 0}, {0.0833, 1}, {0.3333, 1}},
};

class MeshPayloadUvs : public testing::TestWithParam<UvCase> {};

TEST_P(MeshPayloadUvs, PictureIsRepeatedAndTurned) {
    const UvCase& c = GetParam();
    MeshSettings s;  // N = 160: u 0.25 is sample 40
    s.along = c.along;
    s.tiles = c.tiles;
    json::Value payload = parsed_payload(s);
    EXPECT_EQ(sent_uv(payload, 0), c.start_low);
    EXPECT_EQ(sent_uv(payload, 81), c.quarter_high);
    EXPECT_EQ(sent_uv(payload, 321), c.end_high);
    // The back face carries the same picture.
    EXPECT_EQ(sent_uv(payload, 644 + 81), c.quarter_high);
    EXPECT_EQ(payload.as_object().at("along").as_bool(), c.along);
}

INSTANTIATE_TEST_SUITE_P(Settings, MeshPayloadUvs, testing::ValuesIn(uv_cases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ScalarCase {
    const char* name;
    float spin, scroll, opacity;
    // NaN stands for null.
    double sent_spin, sent_scroll, sent_opacity;
};

void PrintTo(const ScalarCase& c, std::ostream* os) { *os << c.name; }

constexpr double null = std::numeric_limits<double>::quiet_NaN();

const ScalarCase scalar_cases[] = {
    {"defaults", 120, 0, 1, 120, 0, 1},
    {"widened_not_rounded", -0.1f, 0.33333334f, 0.123456f, double(-0.1f), double(0.33333334f), double(0.123456f)},
    {"opacity_above_one", 1, 1, 1.5f, 1, 1, 1},
    {"opacity_below_zero", 1, 1, -2, 1, 1, 0},
    {"infinite_opacity", 1, 1, inf, 1, 1, 1},
    {"negative_infinite_opacity", 1, 1, -inf, 1, 1, 0},
    {"nan_opacity", 1, 1, nan, 1, 1, null},
    {"nan_spin", nan, 1, 1, null, 1, 1},
    {"infinite_spin_and_scroll", inf, -inf, 1, null, null, 1},
    {"nan_scroll", 5, nan, 0.5f, 5, null, 0.5},
};

class MeshPayloadScalars : public testing::TestWithParam<ScalarCase> {};

void expect_number_or_null(const json::Value& v, double expected, const char* what) {
    if (std::isnan(expected)) {
        EXPECT_TRUE(v.is_null()) << what;
        return;
    }
    ASSERT_EQ(v.kind(), json::Kind::Double) << what;
    EXPECT_EQ(v.as_double(), expected) << what;
}

TEST_P(MeshPayloadScalars, SpinScrollAndOpacity) {
    const ScalarCase& c = GetParam();
    MeshSettings s;
    s.spin = c.spin;
    s.scroll = c.scroll;
    s.opacity = c.opacity;
    json::Value payload = parsed_payload(s);
    const json::Object& o = payload.as_object();
    expect_number_or_null(o.at("spin"), c.sent_spin, "spin");
    expect_number_or_null(o.at("scroll"), c.sent_scroll, "scroll");
    expect_number_or_null(o.at("opacity"), c.sent_opacity, "opacity");
}

INSTANTIATE_TEST_SUITE_P(Settings, MeshPayloadScalars, testing::ValuesIn(scalar_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MeshPayload, NullsAreWrittenAsNull) {
    MeshSettings s;
    s.spin = nan;
    s.opacity = nan;
    const std::string text = mesh_payload(s);
    EXPECT_NE(text.find("\"opacity\":null,"), std::string::npos);
    EXPECT_NE(text.find("\"spin\":null,"), std::string::npos);
}

// A ribbon built once serves both exports: the text for it equals the one made from the
// settings, and it is appended after whatever the string already holds.
TEST(MeshPayload, AppendsTheTextOfARibbonBuiltOnce) {
    MeshSettings s;
    s.kind = 3;
    s.strands = 3;
    s.along = false;
    s.tiles = 2.5f;
    const RibbonMesh m = build_ribbon(s);
    std::string out = "[";
    append_mesh_payload(out, m, s);
    EXPECT_EQ(out, "[" + mesh_payload(s));
    out.clear();
    append_mesh_payload(out, m, s);  // a reused string
    EXPECT_EQ(out, mesh_payload(s));
}

}  // namespace
