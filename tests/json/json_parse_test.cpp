/*
 * Tests the JSON parser and the streaming reader. Parse results are compared through their compact
 * re-serialization, and each error message is matched together with its line and column. The tests
 * also cover the nesting limit, selective storage through json::Keep, skipping values with
 * json::Reader, and arrays of fixed length. The syntax-error table is run both through the plain
 * parse and through the Keep-filtered parse, so both paths must report identical errors. The
 * memory test for deep skipping runs in a forked child with capped address-space growth, and only
 * outside Windows.
 */
#include <gtest/gtest.h>

#include "json/json_parse.h"
#include "json/json_reader.h"
#ifndef _WIN32
#include "support/child_process.h"
#endif

namespace {

using json::Kind;

// On failure the text gets an "error: " prefix, so an unexpected error can never equal a wanted
// compact text.
std::string compact(std::string_view text) {
    auto value = json::parse(text);
    return value ? json::write_compact(*value) : "error: " + value.error();
}

// This is the mirror of compact: a successful parse gets a "parsed: " prefix, so it can never pass
// for an expected error message.
std::string parse_error(std::string_view text) {
    auto value = json::parse(text);
    return value ? "parsed: " + json::write_compact(*value) : value.error();
}

struct TextCase {
    std::string text;
    std::string want;
};

TEST(JsonParse, ValidTextsAsCompactText) {
    const TextCase cases[] = {
        {" {\"b\":1, \"a\":[true,false,null], \"a\":\"x\"}\r\n\t", "{\"a\":\"x\",\"b\":1}"},
        {"{\"o\":{\"k\":1,\"k\":{\"z\":2}}}", "{\"o\":{\"k\":{\"z\":2}}}"},
        {"[[],{},[[]]]", "[[],{},[[]]]"},
        {"[0,-0,-7,1.5e3,2E-2,0.5e+1]", "[0,0,-7,1500.0,0.02,5.0]"},
        {"[18446744073709551615,18446744073709551616]", "[18446744073709551615,1.8446744073709552e+19]"},
        {"[-9223372036854775808,-9223372036854775809]", "[-9223372036854775808,-9.223372036854776e+18]"},
        {"[1e-400,-1e-400,4.9e-324,1.7976931348623157e308]", "[0.0,-0.0,5e-324,1.7976931348623157e+308]"},
        {"\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"", "\"\\\"\\\\/\\b\\f\\n\\r\\t\""},
        {"\"caf\\u00e9 \\u20AC \\ud83d\\ude00 \\u0000\"", std::string("\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \\u0000\"")},
        {"\"raw caf\xc3\xa9\"", "\"raw caf\xc3\xa9\""},
    };
    for (const TextCase& c : cases) EXPECT_EQ(compact(c.text), c.want) << c.text;
}

// A non-negative integer literal is UInt and a negative one is Int. A fraction or an exponent
// makes a Double, even "2.0", and so does an integer outside the 64-bit range.
TEST(JsonParse, IntegersStayApartFromFloatingPoint) {
    const std::pair<const char*, Kind> cases[] = {
        {"2", Kind::UInt},  {"-2", Kind::Int},     {"2.0", Kind::Double},
        {"2e0", Kind::Double}, {"18446744073709551616", Kind::Double}, {"-9223372036854775809", Kind::Double},
    };
    for (const auto& [text, kind] : cases) {
        auto value = json::parse(text);
        ASSERT_TRUE(value) << text;
        EXPECT_EQ(value->kind(), kind) << text;
    }
    EXPECT_EQ(json::parse("18446744073709551615")->as_uint(), 18446744073709551615ull);
    EXPECT_EQ(json::parse("-9223372036854775808")->as_int(), INT64_MIN);
}

const TextCase syntax_error_cases[] = {
        {"", "EOF while parsing a value at line 1 column 0"},
        {"   ", "EOF while parsing a value at line 1 column 3"},
        {"[1,2", "EOF while parsing a list at line 1 column 4"},
        {"[1,", "EOF while parsing a value at line 1 column 3"},
        {"{\"a\":1", "EOF while parsing an object at line 1 column 6"},
        {"{\"a\"", "EOF while parsing an object at line 1 column 4"},
        {"\"abc", "EOF while parsing a string at line 1 column 4"},
        {"[1,]", "trailing comma at line 1 column 4"},
        {"{\"a\":1,}", "trailing comma at line 1 column 8"},
        {"[1 2]", "expected `,` or `]` at line 1 column 4"},
        {"{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8"},
        {"{\"a\" 1}", "expected `:` at line 1 column 6"},
        {"{1:2}", "key must be a string at line 1 column 2"},
        {"tru", "EOF while parsing a value at line 1 column 3"},
        {"trux", "expected ident at line 1 column 4"},
        {"[nul1]", "expected ident at line 1 column 5"},
        {"\xef\xbb\xbf{}", "expected value at line 1 column 1"},
        {"[1,\n  x]", "expected value at line 2 column 3"},
        {".5", "expected value at line 1 column 1"},
        {"\"a\\qb\"", "invalid escape at line 1 column 4"},
        {"\"\\u12G4\"", "invalid escape at line 1 column 6"},
        {"\"\\udc00\"", "invalid unicode code point at line 1 column 7"},
        {"\"\\ud800x\"", "lone leading surrogate in hex escape at line 1 column 8"},
        {"\"\\ud800\\x\"", "unexpected end of hex escape at line 1 column 9"},
        {"\"\\ud800\\u0041\"", "invalid unicode code point at line 1 column 13"},
        {"\"\\u00", "EOF while parsing a string at line 1 column 5"},
        {"\"a\tb\"", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
        {"01", "invalid number at line 1 column 2"},
        {"1.", "invalid number at line 1 column 2"},
        {"1.e5", "invalid number at line 1 column 3"},
        {"-", "invalid number at line 1 column 1"},
        {"-a", "invalid number at line 1 column 2"},
        {"1e+", "invalid number at line 1 column 3"},
        {"1e400", "number out of range at line 1 column 5"},
        {"-123456789e301", "number out of range at line 1 column 14"},
        {"[1] x", "trailing characters at line 1 column 5"},
        {"{} {}", "trailing characters at line 1 column 4"},
        {"[\n1,\n2\n", "EOF while parsing a list at line 4 column 0"},
};

TEST(JsonParse, SyntaxErrorsWithPositions) {
    for (const TextCase& c : syntax_error_cases) EXPECT_EQ(parse_error(c.text), c.want) << c.text;
}

// 127 nested arrays parse, and the 128th open bracket fails. In the mixed text, the last of the
// 128 openings is "{\"k\":" (i = 127 is odd), so the error sits at its '{', four characters before
// the end. With 128 plain '[' the error sits at column 128.
TEST(JsonParse, NestingStopsAtTheHundredTwentyEighthLevel) {
    const std::string deepest_allowed = std::string(127, '[') + std::string(127, ']');
    EXPECT_TRUE(json::parse(deepest_allowed));
    std::string mixed;
    for (int i = 0; i < 128; ++i) mixed += i % 2 ? "{\"k\":" : "[";
    EXPECT_EQ(parse_error(mixed), "recursion limit exceeded at line 1 column " + std::to_string(mixed.size() - 4));
    EXPECT_EQ(parse_error(std::string(128, '[') + std::string(128, ']')),
              "recursion limit exceeded at line 1 column 128");
}

// Keeps the members named "keep" and the first element of each array, and inside them
// the same again.
const json::Keep* keep_named(std::string_view key);
const json::Keep* keep_first(std::size_t index);
// Each callback returns &selective for what it keeps and nullptr to drop. Because the kept value
// gets the same filter back, the rule repeats at every depth.
const json::Keep selective{keep_named, keep_first};
const json::Keep* keep_named(std::string_view key) { return key == "keep" ? &selective : nullptr; }
const json::Keep* keep_first(std::size_t index) { return index == 0 ? &selective : nullptr; }

std::string kept(std::string_view text) {
    auto value = json::parse(text, selective);
    return value ? json::write_compact(*value) : value.error();
}

// Dropped object members disappear, while dropped array elements stay as null to keep later
// indices in place: "[1,[2]]" keeps index 0 and writes index 1 as null. A top-level value is
// stored whatever the filter says.
TEST(JsonParse, KeepStoresOnlyWhatItNames) {
    const TextCase cases[] = {
        {"{\"keep\":1,\"drop\":{\"keep\":2},\"keep\":3}", "{\"keep\":3}"},
        {"{\"keep\":{\"keep\":[1,[2]],\"x\":3}}", "{\"keep\":{\"keep\":[1,null]}}"},
        {"[{\"drop\":1,\"keep\":2},{\"keep\":3},\"x\"]", "[{\"keep\":2},null,null]"},
        {"\"top\"", "\"top\""},
        // What is dropped is checked all the same.
        {"{\"drop\":[1,]}", "trailing comma at line 1 column 12"},
        {"[0,{\"drop\":\"\\q\"}]", "invalid escape at line 1 column 14"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(kept(c.text), c.want) << c.text;
    // Dropped subtrees still count toward depth. The object is level 1, so the 127th '[' after its
    // 8-character prefix trips the limit at column 8 + 127 = 135. This is the same error the
    // unfiltered parse gives.
    const std::string deep = "{\"drop\":" + std::string(200, '[') + "}";
    EXPECT_EQ(kept(deep), "recursion limit exceeded at line 1 column 135");
    EXPECT_EQ(parse_error(deep), kept(deep));
    // The whole shared syntax table must give the same messages through the filter.
    for (const TextCase& c : syntax_error_cases) EXPECT_EQ(kept(c.text), c.want) << c.text;
}

// skip_value has no 128-level limit: 1000 levels are skipped, and the offset stops at 2000, right
// after the last ']' and before ",7".
TEST(JsonReader, SkipsValuesOfAnyDepthAndChecksThem) {
    const std::string deep = std::string(1000, '[') + std::string(1000, ']') + ",7";
    json::Reader r(deep);
    ASSERT_TRUE(r.skip_value());
    EXPECT_EQ(r.offset(), 2000u);

    json::Reader skipped("{\"a\":[1,{\"b\":\"x\\n\"}],\"c\":null} tail");
    // The blank before "tail" is not what the next peek returns; it yields 't'.
    ASSERT_TRUE(skipped.skip_value());
    EXPECT_EQ(skipped.peek(), 't');

    json::Reader broken("[1,{\"b\" 2}]");
    EXPECT_EQ(broken.skip_value().error(), "expected `:` at line 1 column 9");
}

// Every level's brackets and commas are checked while skipping, however deep.
TEST(JsonReader, SkippingChecksEveryLevel) {
    // Each case breaks a bracket, comma or colon at a different depth. Skipping must report the
    // same message and column that a full parse would.
    const TextCase cases[] = {
        {"[[],{},[1,{\"a\":[]}],{\"b\":{\"c\":[{}]}}]", "ok"},
        {"[[1][2]]", "expected `,` or `]` at line 1 column 5"},
        {"{\"a\":[1}", "expected `,` or `]` at line 1 column 8"},
        {"[{\"a\":1]", "expected `,` or `}` at line 1 column 8"},
        {"[{\"a\":1},]", "trailing comma at line 1 column 10"},
        {"[{},{\"a\" 1}]", "expected `:` at line 1 column 10"},
        {"[[[", "EOF while parsing a list at line 1 column 3"},
    };
    for (const TextCase& c : cases) {
        json::Reader r(c.text);
        auto skipped = r.skip_value();
        EXPECT_EQ(skipped ? "ok" : skipped.error(), c.want) << c.text;
    }
}

#ifndef _WIN32  // memory limits in a forked child: POSIX only
// Skipping keeps no more than a bit for each open bracket: four million levels of
// arrays and objects fit in a few megabytes beyond the text.
TEST(JsonReader, SkippingDeepNestingTakesLittleMemory) {
    // Each pair opens "[{\"k\":" (6 characters) and closes "}]" (2), so 8 characters per pair plus
    // the '0' gives the reserve. That makes four million levels in all.
    constexpr std::size_t pairs = 2'000'000;
    std::string deep;
    deep.reserve(pairs * 8 + 1);
    for (std::size_t i = 0; i < pairs; ++i) deep += "[{\"k\":";
    deep += '0';
    for (std::size_t i = 0; i < pairs; ++i) deep += "}]";
    // The text is built before the child runs, so only the skip itself is held to the 8 MiB growth
    // cap. Success reports the final offset, which must equal the full text length.
    const ChildResult child = run_in_child([&] {
        limit_address_space_growth(8 << 20);
        json::Reader r(deep);
        auto skipped = r.skip_value();
        return skipped ? std::to_string(r.offset()) : skipped.error();
    });
    EXPECT_EQ(child.report, std::to_string(deep.size())) << describe(child);
}
#endif

// The order of calls is peek, enter, then has_element(i) and read_scalar for each expected slot,
// then end_fixed_array, which requires the closing ']'. In "[1,2,3,4]" the extra element is
// reported at column 8, the '4', as trailing characters. In "[1,2,3,]" the ',' followed by ']' is
// a trailing comma at column 8, where the ']' sits.
TEST(JsonReader, FixedArrayEnds) {
    const TextCase cases[] = {
        {"[1,2,3]", "ok"},
        {"[1,2,3,4]", "trailing characters at line 1 column 8"},
        {"[1,2,3,]", "trailing comma at line 1 column 8"},
        {"[1,2,3 4]", "trailing characters at line 1 column 8"},
        {"[1,2,3", "EOF while parsing a list at line 1 column 6"},
    };
    for (const TextCase& c : cases) {
        json::Reader r(c.text);
        r.peek();
        r.enter();
        for (std::size_t i = 0; i < 3; ++i) {
            ASSERT_TRUE(r.has_element(i).value_or(false)) << c.text;
            ASSERT_TRUE(r.read_scalar()) << c.text;
        }
        auto end = r.end_fixed_array();
        EXPECT_EQ(end ? "ok" : end.error(), c.want);
    }
}

}  // namespace
