/*
 * Checks the JSON text that publish_payload stores in a LinkState. The tests cover the exact bytes
 * of a first publish, key order, the Base64 form of the pixels, the formatting of float fields,
 * the frames count, string escaping, and how ids grow while texts already handed out stay
 * unchanged. Every single-payload check goes through first_text, which uses a fresh LinkState, so
 * the id in those texts is always 1.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/base64.h"
#include "json/json_value.h"
#include "link/studio_payload.h"

namespace {

std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

// The text a fresh link stores for its first publish of `payload`.
std::string first_text(const StudioPayload& payload) {
    LinkState state;
    // The returned id is checked as well; for a new state it must be 1.
    EXPECT_EQ(publish_payload(state, payload), 1u);
    // latest is a shared pointer to the stored text, so dereferencing it gives the string just
    // published.
    return *state.latest;
}

StudioPayload probe() {
    // Static, so the pointer stored in rgba stays valid after probe returns; four zero bytes make
    // one RGBA pixel.
    static const std::uint8_t pixel[4] = {0, 0, 0, 0};
    StudioPayload p;
    p.name = "probe";
    p.rgba = pixel;
    p.grid = 1;
    p.fps = 1.0f;
    p.loop = 1.0f;
    p.size = 1;
    p.additive = true;
    return p;
}

TEST(PublishPayload, ProbePayloadByteForByte) {
    // Keys come out in byte order, frames is the grid squared (1 x 1 = 1), and whole floats keep a
    // trailing .0.
    EXPECT_EQ(first_text(probe()),
              R"({"additive":true,"fps":1.0,"frames":1,"grid":1,"id":1,"loop":1.0,"name":"probe",)"
              R"("rgba":"AAAAAA==","size":1})");
}

TEST(PublishPayload, RibbonSitsBetweenLoopAndNameWithItsOwnKeysSorted) {
    json::Object inner;
    inner.emplace("z", json::Value::uinteger(1));
    inner.emplace("a", json::Value::uinteger(2));
    json::Object ribbon;
    ribbon.emplace("uvs", json::Value::array({json::Value::number(0.0), json::Value::number(1.0)}));
    ribbon.emplace("positions", json::Value::array({json::Value::number(1.5f), json::Value::number(-2.0f)}));
    ribbon.emplace("indices", json::Value::array({json::Value::uinteger(0), json::Value::uinteger(1)}));
    // Inside the mesh the expected text orders these members by byte value: Zeta, indices, nested,
    // positions, uvs.
    ribbon.emplace("Zeta", json::Value::boolean(true));  // capitals sort before small letters
    ribbon.emplace("nested", json::Value::object(std::move(inner)));
    const std::string mesh = json::write_compact(json::Value::object(std::move(ribbon)));
    const auto rgba = bytes_of("foo");

    StudioPayload p;
    p.name = "Spirit_Flame";
    p.rgba = rgba;
    p.grid = 4;
    p.fps = 32.0f;
    p.loop = 0.1f;
    p.size = 1024;
    p.additive = false;
    p.mesh = mesh;
    // loop 0.1f appears as 0.10000000149011612, the float's exact value printed in full; frames is
    // 4 x 4 = 16.
    EXPECT_EQ(first_text(p),
              R"({"additive":false,"fps":32.0,"frames":16,"grid":4,"id":1,"loop":0.10000000149011612,)"
              R"("mesh":{"Zeta":true,"indices":[0,1],"nested":{"a":2,"z":1},"positions":[1.5,-2.0],)"
              R"("uvs":[0.0,1.0]},"name":"Spirit_Flame","rgba":"Zm9v","size":1024})");
}

TEST(PublishPayload, NonFiniteRatesAreNullAndNothingIsChecked) {
    StudioPayload p;  // empty name and pixels, grid 0
    // NaN and both infinities must become null, while the empty name, empty pixels and grid 0 pass
    // through with no check.
    p.fps = std::numeric_limits<float>::quiet_NaN();
    p.loop = std::numeric_limits<float>::infinity();
    EXPECT_EQ(first_text(p),
              R"({"additive":false,"fps":null,"frames":0,"grid":0,"id":1,"loop":null,"name":"","rgba":"",)"
              R"("size":0})");
    p.loop = -std::numeric_limits<float>::infinity();
    EXPECT_NE(first_text(p).find(R"("loop":null)"), std::string::npos);
}

TEST(PublishPayload, PixelsArePaddedBase64) {
    const struct {
        const char* bytes;
        const char* member;
    } cases[] = {
        {"", R"("rgba":"",)"},
        {"f", R"("rgba":"Zg==",)"},
        {"fo", R"("rgba":"Zm8=",)"},
        {"foo", R"("rgba":"Zm9v",)"},
    };
    // Inputs of 0 to 3 bytes cover each padding case: none for 0 and 3 bytes, two '=' for 1 byte,
    // one '=' for 2 bytes.
    for (const auto& [plain, member] : cases) {
        SCOPED_TRACE(plain);
        const auto rgba = bytes_of(plain);
        StudioPayload p = probe();
        p.rgba = rgba;
        EXPECT_NE(first_text(p).find(member), std::string::npos) << first_text(p);
    }
}

// A texture long enough for the vector encoder, in a payload with a ribbon: the pixels'
// text is the Base64 of every byte, and the members around it stay whole.
TEST(PublishPayload, LargeTextureIsEncodedWhole) {
    // 64 x 64 x 4 + 3 = 16387 bytes; 16387 = 3 x 5462 + 1, so the Base64 text ends with two '='.
    std::vector<std::uint8_t> rgba(64 * 64 * 4 + 3);
    // The value changes from byte to byte, so a chunk dropped or repeated during encoding would no
    // longer match base64_encode of the whole vector.
    for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = std::uint8_t(i * 131 + i / 251);
    StudioPayload p = probe();
    p.rgba = rgba;
    p.mesh = R"({"along":true})";
    EXPECT_EQ(first_text(p), R"({"additive":true,"fps":1.0,"frames":1,"grid":1,"id":1,"loop":1.0,)"
                             R"("mesh":{"along":true},"name":"probe","rgba":")" +
                                 base64_encode(rgba) + R"(","size":1})");
}

TEST(PublishPayload, FramesAreTheGridSquaredIn32Bits) {
    const struct {
        std::uint32_t grid;
        const char* members;
    } cases[] = {
        {0, R"("frames":0,"grid":0,)"},
        {8, R"("frames":64,"grid":8,)"},
        {65535, R"("frames":4294836225,"grid":65535,)"},
        {65536, R"("frames":0,"grid":65536,)"},
        {65537, R"("frames":131073,"grid":65537,)"},
    };
    // frames is grid x grid kept in 32 bits. 65535 squared is 4294836225. 65536 squared is exactly
    // 2^32 and wraps to 0. 65537 squared is 2^32 + 131073, leaving 131073.
    for (const auto& [grid, members] : cases) {
        SCOPED_TRACE(grid);
        StudioPayload p = probe();
        p.grid = grid;
        EXPECT_NE(first_text(p).find(members), std::string::npos) << first_text(p);
    }
}

TEST(PublishPayload, NameIsEscapedAsJsonRequires) {
    StudioPayload p = probe();
    // The name's quotes and backslash must each come out with a backslash before them.
    p.name = "say \"hi\" \\ bye";
    EXPECT_NE(first_text(p).find(R"("name":"say \"hi\" \\ bye",)"), std::string::npos) << first_text(p);
}

TEST(PublishPayload, NumbersGrowByOneAndEarlierTextsStayIntact) {
    LinkState state;
    // A fresh state starts at id 0 with an empty text, so the first publish is numbered 1.
    EXPECT_EQ(state.last_id, 0u);
    EXPECT_EQ(*state.latest, "");

    EXPECT_EQ(publish_payload(state, probe()), 1u);
    // Holding this pointer stands for a reader that took the text earlier; the test requires later
    // publishes to replace latest rather than change the string it points to.
    const std::shared_ptr<const std::string> first = state.latest;
    const std::string first_copy = *first;

    StudioPayload second = probe();
    second.name = "second";
    EXPECT_EQ(publish_payload(state, second), 2u);
    EXPECT_EQ(state.last_id, 2u);
    EXPECT_NE(state.latest->find(R"("id":2,)"), std::string::npos);
    EXPECT_NE(state.latest->find(R"("name":"second")"), std::string::npos);
    // A reader still holding the first text keeps it whole, however many publishes follow.
    EXPECT_EQ(*first, first_copy);
    EXPECT_NE(first->find(R"("id":1,)"), std::string::npos);
    // Publishing the same payload again still takes a new id each time, 3 through 5.
    for (std::uint64_t id = 3; id <= 5; ++id) EXPECT_EQ(publish_payload(state, second), id);
    EXPECT_EQ(*first, first_copy);
}

}  // namespace
