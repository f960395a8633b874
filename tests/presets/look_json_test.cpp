/*
 * Checks that the two ways of reading a look agree: params_from_json streams over text through a
 * json::Reader, while params_from_value walks a tree built by json::parse. One table of cases
 * feeds both readers. Each case gives the text reader's error prefix, which must be followed by a
 * line-and-column position, the tree reader's exact error, or a check to run on success. Further
 * tests pin error positions, where the text reader stops, the field index tables, a round trip of
 * every field through presets_text, and the order first_non_finite_field reports in.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <regex>

#include "presets/builtin_presets.h"
#include "json/json_parse.h"
#include "presets/look_fields.h"
#include "presets/look_json.h"
#include "presets/preset_file.h"

namespace {

// A look from text, or its error (with position).
std::expected<Params, std::string> from_text(std::string_view text) {
    // Errors from this path end in " at line N column M", taken from the reader's position in the
    // text.
    json::Reader r(text);
    return params_from_json(r);
}

// A look from the value tree of the same text, or its error (no position).
std::expected<Params, std::string> from_tree(std::string_view text) {
    // The whole text is parsed first, so a syntax error would come back with the "parse failed: "
    // prefix; none of the table's texts expect that.
    auto tree = json::parse(text);
    if (!tree) return std::unexpected("parse failed: " + tree.error());
    return params_from_value(*tree);
}

// Gives an empty string when n is zero or negative, which array_form(0) relies on.
std::string repeat(std::string_view s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// The array form with a name, effect 3, every float 1.5, both flags true and `mesh` as the
// array form [1]; `extra` more elements after the fiftieth.
std::string array_form(int extra) {
    // Counted element by element: name and effect make 2, and fourteen floats reach 16. The colour
    // stops are 17th, then come 3 floats, the first true (21st), 2 floats, the outline colour
    // (24th), 7 floats, the second true (32nd), and 17 floats. The mesh is 50th, matching
    // params_field_index("mesh") == 49.
    const std::string f = ",1.5";
    std::string s = "[\"Arr\",3" + repeat(f, 14) + ",[[1,2,3],[1,2,3],[1,2,3],[1,2,3]]" + repeat(f, 3) +
                    ",true" + repeat(f, 2) + ",[0.25,0.5,0.75]" + repeat(f, 7) + ",true" + repeat(f, 2) +
                    repeat(f, 4) + repeat(f, 11) + ",[1]";
    // Each extra ",7" pushes the array past the 50 fields, which both readers must reject.
    return s + repeat(",7", extra) + "]";
}

using Check = std::function<void(const Params&)>;

// One input run through both readers; an empty error string means that reader must succeed, and
// check is null when neither does.
struct ReaderCase {
    std::string name;
    std::string text;
    std::string text_error;  // empty: the text reader succeeds
    std::string tree_error;  // empty: the value-tree reader succeeds
    Check check;             // run on each successful result
};

// Compares with a default-constructed Params, so any field the reader changed shows up as a
// difference.
void is_default(const Params& p) { EXPECT_TRUE(params_eq(p, Params{})); }

// Key matching is exact and case-sensitive but happens after unescaping. Unknown keys, even
// repeated ones, are skipped whole. A repeated known field is an error only for the text reader;
// the tree reader keeps the last value. Integral-looking floats such as 2.0 or 2e0 never become
// u32. Overflowing f32 gives infinity rather than an error. Too many array elements give a
// different message per reader.
std::vector<ReaderCase> reader_cases() {
    // Captured by the lambdas that expect out-of-range f32 literals to read as infinity.
    const float inf = std::numeric_limits<float>::infinity();
    return {
        {"empty object", "{}", "", "", is_default},
        {"empty array", "[]", "", "", is_default},
        {"empty mesh object", "{\"mesh\":{}}", "", "", is_default},
        {"key differing in case", "{\"Width\":0.9}", "", "",
         [](const Params& p) { EXPECT_EQ(p.width, 0.48f); }},
        {"escaped key", "{\"w\\u0069dth\":0.9}", "", "", [](const Params& p) { EXPECT_EQ(p.width, 0.9f); }},
        {"unknown keys skipped",
         "{\"zz\":[1,{\"a\":[null,\"s\"]}],\"effect\":5,\"zz\":\"again\",\"Name\":{\"x\":{}},\"q\":-1e-400}", "", "",
         [](const Params& p) {
             Params want;
             want.effect = 5;
             EXPECT_TRUE(params_eq(p, want));
         }},
        {"name twice", "{\"name\":\"a\",\"name\":\"b\"}", "duplicate field `name`", "",
         [](const Params& p) { EXPECT_EQ(p.name, "b"); }},
        {"escaped name", "{\"name\":\"a\\\"b\\\\c\\nd\\u00e9\"}", "", "",
         [](const Params& p) { EXPECT_EQ(p.name, "a\"b\\c\nd\xc3\xa9"); }},
        {"empty name", "{\"name\":\"\"}", "", "", [](const Params& p) { EXPECT_EQ(p.name, ""); }},
        {"effect and kind out of range stay", "{\"effect\":99,\"mesh\":{\"kind\":7}}", "", "",
         [](const Params& p) {
             // Only the u32 type limits these: unknown effect and mesh kind numbers pass through
             // unchanged.
             EXPECT_EQ(p.effect, 99u);
             EXPECT_EQ(p.mesh.kind, 7u);
         }},
        {"largest u32", "{\"effect\":4294967295}", "", "",
         [](const Params& p) { EXPECT_EQ(p.effect, 4294967295u); }},
        {"u32 too large", "{\"effect\":4294967296}", "invalid value: integer `4294967296`, expected u32",
         "invalid value: integer `4294967296`, expected u32", nullptr},
        {"u32 negative", "{\"effect\":-1}", "invalid value: integer `-1`, expected u32",
         "invalid value: integer `-1`, expected u32", nullptr},
        {"u32 with fraction", "{\"effect\":2.0}", "invalid type: floating point `2.0`, expected u32",
         "invalid type: floating point `2.0`, expected u32", nullptr},
        {"u32 with exponent", "{\"effect\":2e0}", "invalid type: floating point `2.0`, expected u32",
         "invalid type: floating point `2.0`, expected u32", nullptr},
        {"u32 beyond 64 bits", "{\"effect\":18446744073709551616}",
         "invalid type: floating point `1.8446744073709552e+19`, expected u32",
         "invalid type: floating point `1.8446744073709552e+19`, expected u32", nullptr},
        {"ribbon seed as float", "{\"mesh\":{\"seed\":1.5}}", "invalid type: floating point `1.5`, expected u32",
         "invalid type: floating point `1.5`, expected u32", nullptr},
        {"f32 from integers and beyond range",
         "{\"width\":2,\"height\":-2,\"rim\":1e39,\"core\":-1e39,\"glow\":-9223372036854775808}", "", "",
         [inf](const Params& p) {
             EXPECT_EQ(p.width, 2.0f);
             EXPECT_EQ(p.height, -2.0f);
             // 1e39 exceeds the float range and saturates to infinity instead of failing, unlike
             // the u32 fields.
             EXPECT_EQ(p.rim, inf);
             EXPECT_EQ(p.core, -inf);
             // -2^63 is a power of two, so the float holds it exactly.
             EXPECT_EQ(p.glow, -9223372036854775808.0f);
         }},
        {"f32 rounds at the top of its range", "{\"width\":3.4028235677973362e38,\"height\":3.4028235677973366e38}",
         "", "",
         [inf](const Params& p) {
             // The two literals sit on either side of where rounding to float tips over from
             // FLT_MAX to infinity.
             EXPECT_EQ(p.width, std::numeric_limits<float>::max());
             EXPECT_EQ(p.height, inf);
         }},
        {"f32 null", "{\"width\":null}", "invalid type: null, expected f32", "invalid type: null, expected f32",
         nullptr},
        {"f32 string", "{\"width\":\"0.5\"}", "invalid type: string \"0.5\", expected f32",
         "invalid type: string \"0.5\", expected f32", nullptr},
        {"f32 array", "{\"seed\":[1]}", "invalid type: sequence, expected f32",
         "invalid type: sequence, expected f32", nullptr},
        {"f32 object", "{\"seed\":{}}", "invalid type: map, expected f32", "invalid type: map, expected f32",
         nullptr},
        {"bool from integer", "{\"toon\":1}", "invalid type: integer `1`, expected a boolean",
         "invalid type: integer `1`, expected a boolean", nullptr},
        {"text from number", "{\"name\":5}", "invalid type: integer `5`, expected a string",
         "invalid type: integer `5`, expected a string", nullptr},
        {"three colour stops", "{\"colors\":[[1,1,1],[1,1,1],[1,1,1]]}",
         "invalid length 3, expected an array of length 4", "invalid length 3, expected an array of length 4",
         nullptr},
        {"colour with two numbers", "{\"outline_color\":[1,2]}", "invalid length 2, expected an array of length 3",
         "invalid length 2, expected an array of length 3", nullptr},
        {"colour with four numbers", "{\"outline_color\":[1,2,3,4]}", "trailing characters",
         "invalid length 4, expected fewer elements in array", nullptr},
        {"colour as text", "{\"outline_color\":\"red\"}", "invalid type: string \"red\", expected an array of length 3",
         "invalid type: string \"red\", expected an array of length 3", nullptr},
        {"bad number inside a colour stop", "{\"colors\":[[1,1,1],[1,true,1]]}",
         "invalid type: boolean `true`, expected f32", "invalid type: boolean `true`, expected f32", nullptr},
        {"curve point too short", "{\"mesh\":{\"points\":[[1,2,3],[1,2]]}}",
         "invalid length 2, expected an array of length 3", "invalid length 2, expected an array of length 3",
         nullptr},
        {"array form, two elements", "[\"Fire\",3]", "", "",
         [](const Params& p) {
             // A short array fills fields from the front in declaration order; the rest keep their
             // defaults.
             Params want;
             want.name = "Fire";
             want.effect = 3;
             EXPECT_TRUE(params_eq(p, want));
         }},
        {"array form, fifty elements", array_form(0), "", "",
         [](const Params& p) {
             EXPECT_EQ(p.name, "Arr");
             EXPECT_EQ(p.effect, 3u);
             EXPECT_EQ(p.width, 1.5f);
             EXPECT_EQ(p.wisp_curl, 1.5f);
             EXPECT_TRUE(p.toon);
             EXPECT_TRUE(p.slash_flip);
             EXPECT_EQ(p.colors[3][2], 3.0f);
             EXPECT_EQ(p.outline_color[1], 0.5f);
             // The mesh's own array form [1] sets only its first field, kind, leaving the rest at
             // their defaults.
             MeshSettings ring;
             ring.kind = 1;
             EXPECT_TRUE(mesh_settings_eq(p.mesh, ring));
         }},
        {"array form, fifty-one elements", array_form(1), "trailing characters",
         "invalid length 51, expected fewer elements in array", nullptr},
        {"array form starting with null", "[null]", "invalid type: null, expected a string",
         "invalid type: null, expected a string", nullptr},
        {"mesh null", "{\"mesh\":null}", "invalid type: null, expected struct MeshSettings",
         "invalid type: null, expected struct MeshSettings", nullptr},
        {"mesh as text", "{\"mesh\":\"ring\"}", "invalid type: string \"ring\", expected struct MeshSettings",
         "invalid type: string \"ring\", expected struct MeshSettings", nullptr},
        {"look as a string", "\"Fire\"", "invalid type: string \"Fire\", expected struct Params",
         "invalid type: string \"Fire\", expected struct Params", nullptr},
        {"look as a number", "2.5", "invalid type: floating point `2.5`, expected struct Params",
         "invalid type: floating point `2.5`, expected struct Params", nullptr},
        {"look as true", "true", "invalid type: boolean `true`, expected struct Params",
         "invalid type: boolean `true`, expected struct Params", nullptr},
        // Text order against sorted-key order: each reader meets a different error first.
        {"first error by reader order", "{\"width\":null,\"effect\":-1}", "invalid type: null, expected f32",
         "invalid value: integer `-1`, expected u32", nullptr},
    };
}

TEST(LookJson, ReaderCasesFromText) {
    // Anchored at the end, so the position must be all that follows the expected message.
    const std::regex position(" at line [0-9]+ column [0-9]+$");
    for (const ReaderCase& c : reader_cases()) {
        SCOPED_TRACE(c.name);
        auto look = from_text(c.text);
        if (c.text_error.empty()) {
            // ASSERT returns from the whole test, so the first failing case hides the ones after
            // it; SCOPED_TRACE names which case it was.
            ASSERT_TRUE(look) << look.error();
            if (c.check) c.check(*look);
        } else {
            ASSERT_FALSE(look);
            const std::string& e = look.error();
            // Only a prefix is compared because the position differs from case to case.
            EXPECT_EQ(e.substr(0, c.text_error.size()), c.text_error) << e;
            EXPECT_TRUE(std::regex_match(e.substr(c.text_error.size()), position)) << e;
        }
    }
}

TEST(LookJson, ReaderCasesFromValueTree) {
    for (const ReaderCase& c : reader_cases()) {
        SCOPED_TRACE(c.name);
        auto look = from_tree(c.text);
        if (c.tree_error.empty()) {
            ASSERT_TRUE(look) << look.error();
            if (c.check) c.check(*look);
        } else {
            ASSERT_FALSE(look);
            // Tree errors carry no position, so the whole string must match.
            EXPECT_EQ(look.error(), c.tree_error);
        }
    }
}

TEST(LookJson, TextErrorsNameTheirLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"{\n  \"name\": \"x\",\n  \"width\": null\n}", "invalid type: null, expected f32 at line 3 column 15"},
        {"{\n  \"name\": \"x\",\n  \"name\": \"y\"\n}", "duplicate field `name` at line 3 column 9"},
        {"{\n  \"name\": \"x\",\n  \"width\" 1\n}", "expected `:` at line 3 column 11"},
        {"{\n\n  \"colors\": [[0,0,0]]}", "invalid length 1, expected an array of length 4 at line 3 column 21"},
        {"{\"name\":\"x\"", "EOF while parsing an object at line 1 column 11"},
    };
    for (const auto& [text, error] : cases) EXPECT_EQ(from_text(text).error(), error);
}

TEST(LookJson, TextReaderStopsJustBehindTheLook) {
    json::Reader r(" {\"effect\":2} , [\"B\"]");
    auto first = params_from_json(r);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->effect, 2u);
    // The leading space plus the 12 characters of {"effect":2} make offset 13, just past the
    // closing brace. peek then skips the space to show the comma, leaving the rest of the list to
    // the caller.
    EXPECT_EQ(r.offset(), 13u);
    EXPECT_EQ(r.peek(), ',');
}

TEST(LookJson, FieldIndexesFollowDeclarationOrder) {
    // An index equals the field's position in its table. Any name not found, including one
    // differing only in case or the empty name, returns the table's size: 50 for Params and 24 for
    // MeshSettings.
    EXPECT_EQ(params_field_index("name"), 0u);
    EXPECT_EQ(params_field_index("loop_len"), 15u);
    EXPECT_EQ(params_field_index("mesh"), 49u);
    EXPECT_EQ(params_field_index("Mesh"), 50u);
    EXPECT_EQ(params_field_index(""), 50u);
    EXPECT_EQ(params_field_index("wisp"), 50u);
    EXPECT_EQ(mesh_settings_field_index("kind"), 0u);
    EXPECT_EQ(mesh_settings_field_index("points"), 10u);
    EXPECT_EQ(mesh_settings_field_index("opacity"), 23u);
    EXPECT_EQ(mesh_settings_field_index("name"), 24u);
    // Mapping every table name back to its own slot also shows that no name appears twice in a
    // table.
    for (std::size_t i = 0; i < params_fields.size(); ++i) EXPECT_EQ(params_field_index(params_fields[i].name), i);
    for (std::size_t i = 0; i < mesh_settings_fields.size(); ++i)
        EXPECT_EQ(mesh_settings_field_index(mesh_settings_fields[i].name), i);
    // These are the struct names that follow "expected" in type errors, as in the mesh null and
    // look-as-string cases.
    EXPECT_EQ(params_expecting(), "struct Params");
    EXPECT_EQ(mesh_settings_expecting(), "struct MeshSettings");
}

TEST(LookJson, EveryFieldSurvivesBothReaders) {
    // One look with a distinct value in every field, so a field read into the wrong
    // place or dropped shows up as a difference.
    Params look;
    look.name = "Every \"field\"";
    look.effect = 12;
    // Each float field gets the next quarter step: 0.75, 1.0, 1.25 and on. Quarters are exact in
    // float, and the mesh floats continue the same run, so no two float fields share a value.
    float next = 0.5f;
    // Each table entry holds a variant of member pointers; get_if picks out the float ones and
    // skips the rest, which are set by hand below.
    for (const auto& field : params_fields)
        if (auto m = std::get_if<float Params::*>(&field.member)) look.*(*m) = next += 0.25f;
    for (const auto& field : mesh_settings_fields)
        if (auto m = std::get_if<float MeshSettings::*>(&field.member)) look.mesh.*(*m) = next += 0.25f;
    look.colors = {{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}}};
    look.outline_color = {13, 14, 15};
    look.mesh.points = {{{16, 17, 18}, {19, 20, 21}, {22, 23, 24}, {25, 26, 27.5f}}};
    look.toon = true;
    look.mesh.along = false;
    look.mesh.additive = true;
    look.mesh.kind = 2;
    look.mesh.strands = 5;
    look.mesh.segments = 7;
    // Above 2^31, so the round trip covers the upper half of the u32 range.
    look.mesh.seed = 4000000000u;

    // presets_text writes a list of looks, so each reader has to step into the outer array to
    // reach the one look.
    const std::string text = presets_text({look});
    auto list = [&] {
        json::Reader r(text);
        // peek, enter and has_element(0) move the reader onto the first element, where
        // params_from_json reads a single look in place; their results are not checked.
        r.peek();
        r.enter();
        r.has_element(0);
        return params_from_json(r);
    }();
    ASSERT_TRUE(list) << list.error();
    EXPECT_TRUE(params_eq(*list, look));

    auto tree = json::parse(text);
    ASSERT_TRUE(tree);
    auto from_value = params_from_value(tree->as_array().at(0));
    ASSERT_TRUE(from_value) << from_value.error();
    EXPECT_TRUE(params_eq(*from_value, look));
}

TEST(LookJson, NonFiniteFieldsAreNamed) {
    // A look with every field finite reports no field, as an empty string.
    Params look;
    EXPECT_EQ(first_non_finite_field(look), "");
    look.mesh.spin = std::nanf("");
    // Fields inside mesh are named with a "mesh." prefix, and NaN counts as non-finite.
    EXPECT_EQ(first_non_finite_field(look), "mesh.spin");
    look.colors[2][1] = -std::numeric_limits<float>::infinity();
    // Arrays are named as a whole. colors outranks mesh.spin although it went bad later, so the
    // report follows field order, not the order of assignment.
    EXPECT_EQ(first_non_finite_field(look), "colors");
    look.width = std::numeric_limits<float>::infinity();
    // width comes earlier still in field order and wins.
    EXPECT_EQ(first_non_finite_field(look), "width");
}

}  // namespace
