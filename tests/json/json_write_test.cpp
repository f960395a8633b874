/*
 * Tests the tree writer in compact and pretty form, and the streaming Writer. A sample tree
 * holding every kind of value checks key order and layout, and object keys come out sorted by
 * unsigned byte value whatever the insertion order. String escaping is checked at every offset of
 * the word-at-a-time scan, and deep nesting checks the indentation. Single-precision output from
 * the streaming Writer closes out the tests.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "json/json_value.h"
#include "json/json_writer.h"

namespace {

using json::Value;

// Keys are inserted out of order so the expected text shows the sorting. number(2.0) is written
// "2.0" while uinteger(1) is written "1".
Value sample_tree() {
    json::Object inner;
    inner["b"] = Value::array({Value::number(0.5), Value::number(2.0)});
    inner["a"] = Value::array();
    json::Object top;
    top["version"] = Value::uinteger(1);
    top["name"] = Value::string("Fire \"1\"");
    top["look"] = Value::object(std::move(inner));
    top["empty"] = Value::object();
    top["neg"] = Value::integer(-7);
    top["ok"] = Value::boolean(true);
    top["gone"] = Value::null();
    return Value::object(std::move(top));
}

TEST(JsonWrite, CompactHasNoWhitespaceAndSortedKeys) {
    EXPECT_EQ(json::write_compact(sample_tree()),
              "{\"empty\":{},\"gone\":null,\"look\":{\"a\":[],\"b\":[0.5,2.0]},"
              "\"name\":\"Fire \\\"1\\\"\",\"neg\":-7,\"ok\":true,\"version\":1}");
}

TEST(JsonWrite, PrettyIndentsTwoBlanksPerLevel) {
    EXPECT_EQ(json::write_pretty(sample_tree()),
              "{\n"
              "  \"empty\": {},\n"
              "  \"gone\": null,\n"
              "  \"look\": {\n"
              "    \"a\": [],\n"
              "    \"b\": [\n"
              "      0.5,\n"
              "      2.0\n"
              "    ]\n"
              "  },\n"
              "  \"name\": \"Fire \\\"1\\\"\",\n"
              "  \"neg\": -7,\n"
              "  \"ok\": true,\n"
              "  \"version\": 1\n"
              "}");
}

TEST(JsonWrite, ScalarsAndEmptyContainersAtTopLevel) {
    EXPECT_EQ(json::write_pretty(Value::array()), "[]");
    EXPECT_EQ(json::write_pretty(Value::object()), "{}");
    // 1e300 * 1e300 overflows to infinity, which has no JSON form and is written as null.
    EXPECT_EQ(json::write_compact(Value::number(1e300 * 1e300)), "null");
    EXPECT_EQ(json::write_pretty(Value::uinteger(8)), "8");
}

// 'Z' (0x5A) sorts before the lowercase keys. "wisp_count" sorts before "wisps" because '_' (0x5F)
// is below 's' (0x73). The lead byte 0xC3 is above every ASCII byte, which only holds when bytes
// compare as unsigned.
TEST(JsonWrite, KeysSortByUnsignedBytes) {
    json::Object o;
    o["wisps"] = Value::null();
    o["wisp_count"] = Value::null();
    o["\xc3\xa9"] = Value::null();  // é sorts after every ASCII key
    o["Z"] = Value::null();
    EXPECT_EQ(json::write_compact(Value::object(std::move(o))),
              "{\"Z\":null,\"wisp_count\":null,\"wisps\":null,\"\xc3\xa9\":null}");
}

struct EscapeCase {
    std::string raw;
    const char* written;
};

TEST(JsonWrite, StringEscapes) {
    const EscapeCase cases[] = {
        {"plain", "\"plain\""},
        {"q\"b\\", "\"q\\\"b\\\\\""},
        {"\b\t\n\f\r", "\"\\b\\t\\n\\f\\r\""},
        {std::string("\0\x01\x1f", 3), "\"\\u0000\\u0001\\u001f\""},
        {"\x7f/caf\xc3\xa9", "\"\x7f/caf\xc3\xa9\""},
        // Long runs go through the eight-byte scan; the escape sits past the first word.
        {"abcdefghijklmnop\"qrstuvwxyz0123456789\n", "\"abcdefghijklmnop\\\"qrstuvwxyz0123456789\\n\""},
    };
    for (const EscapeCase& c : cases) EXPECT_EQ(json::write_compact(Value::string(c.raw)), c.written);
}

TEST(JsonWrite, EveryEscapedByteIsFoundAtEveryOffset) {
    // The word-at-a-time scan must not miss a byte that needs escaping in any lane.
    const std::pair<char, std::string> escapes[] = {
        {'\0', "\\u0000"}, {'\x1f', "\\u001f"}, {'"', "\\\""}, {'\\', "\\\\"}};
    // The 24 positions span three eight-byte words, so each escaped byte lands in every lane of
    // the scan.
    for (const auto& [c, escaped] : escapes) {
        for (std::size_t at = 0; at < 24; ++at) {
            std::string raw(24, 'x');
            raw[at] = c;
            const std::string want = "\"" + std::string(at, 'x') + escaped + std::string(23 - at, 'x') + "\"";
            EXPECT_EQ(json::write_compact(Value::string(raw)), want) << "at " << at;
        }
    }
    // Bytes just above the escaped ones pass through unchanged.
    const std::string raw = " !#[]^~\x7f\x80\xff";
    EXPECT_EQ(json::write_compact(Value::string(raw)), "\"" + raw + "\"");
}

TEST(JsonWrite, LongAndEscapedTextsKeepTheirPlace) {
    // Long strings and keys needing escapes take the writer's slower road; the layout
    // around them must not change.
    json::Object o;
    o["k\"ey"] = Value::string(std::string(1000, 'B') + "\n");
    o["z"] = Value::uinteger(1);
    EXPECT_EQ(json::write_pretty(Value::object(std::move(o))),
              "{\n  \"k\\\"ey\": \"" + std::string(1000, 'B') + "\\n\",\n  \"z\": 1\n}");
}

// With 100 nested arrays the 7 sits at depth 100, indented 200 blanks, and the innermost ']' sits
// at 198 blanks. Each array adds one newline after '[' and one before ']', for 200 in all.
TEST(JsonWrite, DeepNestingIndentsEveryLevel) {
    Value v = Value::uinteger(7);
    for (int i = 0; i < 100; ++i) v = Value::array({std::move(v)});
    const std::string text = json::write_pretty(v);
    EXPECT_NE(text.find("\n" + std::string(200, ' ') + "7\n" + std::string(198, ' ') + "]"), std::string::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 200);
    EXPECT_EQ(json::write_compact(v), std::string(100, '[') + "7" + std::string(100, ']'));
}

TEST(JsonWrite, StreamingWriterSinglePrecision) {
    std::string out;
    // Passing true gives the pretty layout the expected text shows. value_float writes the
    // shortest single-precision digits, so 0.48f comes out as "0.48" and not with the widened
    // double's digits.
    json::Writer w(out, true);
    w.begin_array();
    w.begin_object();
    w.key("width");
    w.value_float(0.48f);
    w.key("colors");
    w.begin_array();
    w.value_float(0.03f);
    w.end_array();
    w.end_object();
    w.end_array();
    EXPECT_EQ(out, "[\n  {\n    \"width\": 0.48,\n    \"colors\": [\n      0.03\n    ]\n  }\n]");
}

}  // namespace
