/*
 * Pins down the look record: how two looks compare, what a default look holds, the built-in preset
 * list, and the file stem made from a name. The equality tests apply each entry of single_changes
 * to a default Params and expect params_eq to turn false, then probe NaN, signed zero, infinity
 * and byte-wise names. The preset tests rebuild each expected look from preset_table through
 * look_from_row, add the per-index extra fields in expected_preset, and compare them field for
 * field with builtin_presets in list order. Because of that, the table rows and the switch cases
 * must follow the list's order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>

#include "presets/builtin_presets.h"
#include "presets/file_stem.h"
#include "presets/params.h"

namespace {

// Quiet NaN used to show that floats compare by value, so a NaN anywhere tested makes a look
// unequal even to itself.
constexpr float nan_f = std::numeric_limits<float>::quiet_NaN();

// Pairs a label, streamed into the failure message, with a change applied in place to a default
// Params.
struct FieldChange {
    const char* what;
    std::function<void(Params&)> change;
};

// One change per kind of field; each must make the look unequal to the default.
const FieldChange single_changes[] = {
    {"f32 one step", [](Params& p) { p.width = std::nextafter(p.width, 1.0f); }},
    {"last f32", [](Params& p) { p.wisp_curl = 0.25f; }},
    {"effect", [](Params& p) { p.effect = 11; }},
    {"toon flag", [](Params& p) { p.toon = true; }},
    {"slash_flip flag", [](Params& p) { p.slash_flip = true; }},
    {"colour component", [](Params& p) { p.colors[3][2] = 0.5f; }},
    {"outline colour", [](Params& p) { p.outline_color[1] = 0.5f; }},
    {"name byte", [](Params& p) { p.name[0] = 'u'; }},
    {"name trailing blank", [](Params& p) { p.name += ' '; }},
    {"ribbon spin", [](Params& p) { p.mesh.spin = 121.0f; }},
    {"ribbon kind", [](Params& p) { p.mesh.kind = 3; }},
    {"ribbon segments", [](Params& p) { p.mesh.segments = 0; }},
    {"ribbon seed", [](Params& p) { p.mesh.seed = 1; }},
    {"ribbon point", [](Params& p) { p.mesh.points[2][0] = 0.0f; }},
    {"ribbon flag", [](Params& p) { p.mesh.along = false; }},
    {"ribbon additive", [](Params& p) { p.mesh.additive = true; }},
    {"ribbon opacity", [](Params& p) { p.mesh.opacity = 0.5f; }},
};

// The baseline every other equality test relies on: default records are equal, and the mesh inside
// a default Params equals a default MeshSettings.
TEST(LookEquality, DefaultLooksAreEqual) {
    EXPECT_TRUE(params_eq(Params{}, Params{}));
    EXPECT_TRUE(mesh_settings_eq(MeshSettings{}, MeshSettings{}));
    EXPECT_TRUE(mesh_settings_eq(Params{}.mesh, MeshSettings{}));
}

// Both argument orders are checked so that a one-sided comparison is caught. A copy must also
// equal its source, so the changed field survives copying. Example: "f32 one step" moves width
// from 0.48f to the next representable float, and even that one-ulp step must count.
TEST(LookEquality, EverySingleFieldChangeMakesLooksUnequal) {
    for (const auto& [what, change] : single_changes) {
        Params changed;
        change(changed);
        EXPECT_FALSE(params_eq(Params{}, changed)) << what;
        EXPECT_FALSE(params_eq(changed, Params{})) << what;
        EXPECT_TRUE(params_eq(changed, Params(changed))) << what << " copy";
    }
}

// The same ribbon difference (spin 120 against -120) must show through params_eq and through
// mesh_settings_eq on the bare ribbons.
TEST(LookEquality, RibbonChangesAreUnequalUnderBothComparisons) {
    Params a, b;
    b.mesh.spin = -120.0f;
    EXPECT_FALSE(params_eq(a, b));
    EXPECT_FALSE(mesh_settings_eq(a.mesh, b.mesh));
}

// Each lambda puts NaN into a different kind of place: a scalar, a colour row, the outline colour,
// a ribbon point and the ribbon width.
TEST(LookEquality, NanIsUnequalEvenToItself) {
    const std::function<void(Params&)> nan_places[] = {
        [](Params& p) { p.glow = nan_f; },
        [](Params& p) { p.colors[1][0] = nan_f; },
        [](Params& p) { p.outline_color[2] = nan_f; },
        [](Params& p) { p.mesh.points[0][1] = nan_f; },
        [](Params& p) { p.mesh.width = nan_f; },
    };
    for (const auto& place : nan_places) {
        Params p;
        place(p);
        // The copy is taken after the NaN is written, so both the self-comparison and the copy
        // comparison see it.
        const Params copy = p;
        EXPECT_FALSE(params_eq(p, p));
        EXPECT_FALSE(params_eq(p, copy));
    }
    // The tiles field is reached only through MeshSettings, so the bare ribbon comparison is
    // checked on its own.
    MeshSettings m;
    m.tiles = nan_f;
    EXPECT_FALSE(mesh_settings_eq(m, m));
}

// Floats compare by value, so -0.0f equals 0.0f. This holds in softness, in ribbon y0 and in a
// colour component, and it requires b's default y0 and colors[0][2] to be zero. Matching
// infinities also compare equal.
TEST(LookEquality, NegativeZeroEqualsZeroAndInfinityItself) {
    Params a, b;
    a.softness = 0.0f;
    b.softness = -0.0f;
    a.mesh.y0 = -0.0f;
    a.colors[0][2] = -0.0f;
    EXPECT_TRUE(params_eq(a, b));
    a.lean = b.lean = std::numeric_limits<float>::infinity();
    EXPECT_TRUE(params_eq(a, b));
}

// Names compare as raw bytes. A case difference counts, and the two UTF-8 spellings of the same
// accented letter stay unequal, so no normalisation takes place.
TEST(LookEquality, NamesCompareByBytes) {
    Params a, b;
    a.name = "Campfire";
    b.name = "campfire";
    EXPECT_FALSE(params_eq(a, b));
    a.name = "\xC3\xA9";   // é as one code point
    b.name = "e\xCC\x81";  // e + combining acute accent
    EXPECT_FALSE(params_eq(a, b));
    b.name = a.name;
    EXPECT_TRUE(params_eq(a, b));
}

// Values outside the named ranges are stored as given and still compared. Effect 11 and ribbon
// kind 3 have no name, while 10 and 2 do. Zero strands and zero segments are kept at zero, not
// raised.
TEST(LookEquality, OutOfRangeValuesAreStoredAndCompared) {
    Params a, b;
    a.effect = b.effect = 11;
    a.mesh.kind = b.mesh.kind = 3;
    a.mesh.strands = b.mesh.strands = 0;
    a.mesh.segments = b.mesh.segments = 0;
    EXPECT_TRUE(params_eq(a, b));
    EXPECT_EQ(a.mesh.strands, 0u);
    // Unnamed values give nullptr, so EXPECT_EQ is used here, while named ones are compared as
    // text with EXPECT_STREQ.
    EXPECT_EQ(effect_kind_name(11), nullptr);
    EXPECT_STREQ(effect_kind_name(10), "Breath");
    EXPECT_STREQ(mesh_kind_name(2), "Curve");
    EXPECT_EQ(mesh_kind_name(3), nullptr);
}

// Spot checks of the default look. The default colors[1] and outline colour shown here are the
// values the fire palette and the toon presets start from.
TEST(LookDefaults, MatchTheRecordTable) {
    const Params p;
    EXPECT_EQ(p.name, "Untitled");
    EXPECT_EQ(p.effect, 0u);
    EXPECT_EQ(p.width, 0.48f);
    EXPECT_EQ(p.loop_len, 2.0f);
    EXPECT_EQ(p.colors[1], (Float3{0.9f, 0.25f, 0.02f}));
    EXPECT_EQ(p.outline_color, (Float3{0.12f, 0.03f, 0.02f}));
    EXPECT_EQ(p.slash_span, 200.0f);
    EXPECT_EQ(p.wisp_curl, 0.5f);
    const MeshSettings m;
    EXPECT_EQ(m.segments, 160u);
    EXPECT_EQ(m.strands, 2u);
    EXPECT_EQ(m.points[1], (Float3{-2.2f, 5.6f, 3.2f}));
    EXPECT_EQ(m.spin, 120.0f);
    EXPECT_TRUE(m.along);
    EXPECT_FALSE(m.additive);
}

// ---------------------------------------------------------------- built-in presets

struct PresetRow {
    // main holds fourteen floats in the order of the comment below. look_from_row writes them
    // through its pointer list in that same order, so reordering one without the other shifts
    // every value silently.
    const char* name;
    std::uint32_t effect;
    // width height distortion wisps softness rim streaks flow flicker core glow body seed loop_len
    float main[14];
    Float12 colors;
};

// The palette shared by the Campfire and Wild Fire rows.
constexpr Float12 fire = {{{0.25f, 0.03f, 0.0f}, {0.9f, 0.25f, 0.02f}, {1.0f, 0.65f, 0.15f}, {1.0f, 0.95f, 0.75f}}};

// The three preset tables, written out in full.
const PresetRow preset_table[19] = {
    {"Campfire", 0, {.48f, .76f, .35f, .64f, .25f, .6f, .5f, 1, .3f, .4f, 1, .8f, 1, 2}, fire},
    {"Spirit Flame", 0, {.5f, .78f, .3f, .6f, 0, 1.2f, .6f, .9f, .25f, .3f, 1, .7f, 4, 2},
     {{{.07f, .04f, .16f}, {.36f, .18f, .85f}, {.72f, .64f, 1}, {1, 1, 1}}}},
    {"Shockwave", 1, {.35f, .8f, .4f, .35f, .3f, 1, .6f, 1, 0, .2f, 1.2f, .6f, 2, 1},
     {{{.2f, .1f, .02f}, {.9f, .6f, .2f}, {1, .9f, .6f}, {1, 1, 1}}}},
    {"Toxic Orb", 2, {.42f, .5f, .6f, .5f, .15f, 1, .7f, 1.2f, .2f, .6f, 1, .5f, 3, 2},
     {{{.02f, .12f, .03f}, {.15f, .7f, .2f}, {.6f, 1, .5f}, {1, 1, 1}}}},
    {"Wild Fire", 0, {.55f, .85f, .35f, .7f, .15f, .7f, .5f, 1, .3f, .4f, 1, .8f, 6, 2}, fire},
    {"Toon Fire", 0, {.55f, .76f, .25f, .5f, 0, .4f, .2f, 1, .3f, .4f, 1, .8f, 5, 2},
     {{{.6f, .08f, 0}, {1, .4f, .05f}, {1, .75f, .2f}, {1, .95f, .7f}}}},
    {"Spark Burst", 3, {.4f, .7f, .4f, .6f, .1f, 1, .5f, 1, .3f, .1f, 1.3f, .8f, 2, 1},
     {{{.4f, .1f, 0}, {1, .5f, .1f}, {1, .85f, .4f}, {1, 1, .9f}}}},
    {"Smoke Puff", 4, {.45f, .55f, .8f, .6f, .4f, .3f, .8f, .6f, 0, .3f, 1, .8f, 8, 2},
     {{{.1f, .1f, .11f}, {.35f, .35f, .37f}, {.65f, .65f, .67f}, {.92f, .92f, .92f}}}},
    {"Sword Slash", 5, {.6f, .7f, .2f, .6f, .3f, 1, .8f, 1, 0, .85f, 1, .6f, 3, .6f},
     {{{.15f, .1f, .25f}, {.6f, .55f, .9f}, {.9f, .9f, 1}, {1, 1, 1}}}},
    {"Crescent Strike", 5, {.8f, .65f, .1f, .3f, 0, 1.2f, .4f, 1, 0, .7f, 1, .7f, 7, .5f},
     {{{.7f, .1f, 0}, {1, .45f, .05f}, {1, .8f, .3f}, {1, 1, .9f}}}},
    {"Triple Slash", 5, {.5f, .7f, .3f, .5f, .2f, 1, .9f, 1, 0, .9f, 1, .5f, 11, .7f},
     {{{.25f, 0, .05f}, {.9f, .1f, .2f}, {1, .6f, .6f}, {1, 1, 1}}}},
    {"Bubbles", 7, {.6f, .6f, .5f, .4f, 0, 1, .5f, 1, 0, .8f, 1, .6f, 3, 3},
     {{{.05f, .2f, .3f}, {.3f, .7f, .85f}, {.75f, .95f, 1}, {1, 1, 1}}}},
    {"Water Splash", 8, {.6f, .6f, .5f, .6f, 0, 1, .5f, 1, 0, .8f, 1, .7f, 5, 1.2f},
     {{{.03f, .15f, .3f}, {.15f, .5f, .8f}, {.6f, .88f, 1}, {1, 1, 1}}}},
    {"Mushroom Cloud", 9, {.75f, .75f, .55f, .5f, .1f, .6f, 1, 1, 0, .9f, 1.2f, .9f, 9, 3},
     {{{.32f, .27f, .25f}, {.8f, .22f, .03f}, {1, .6f, .12f}, {1, .95f, .75f}}}},
    {"Toon Boom", 9, {.8f, .7f, .8f, .6f, 0, .3f, .5f, 1, 0, 1, 1.3f, 1, 4, 3},
     {{{.45f, .2f, .1f}, {.95f, .4f, .05f}, {1, .72f, .2f}, {1, .95f, .65f}}}},
    {"Dragon Breath", 10, {.55f, .92f, .7f, .7f, .2f, .5f, .5f, 1.2f, .2f, .8f, 1, .7f, 3, 2},
     {{{.15f, .07f, .04f}, {.85f, .25f, .03f}, {1, .62f, .15f}, {1, .97f, .8f}}}},
    {"Cursed Flame", 0, {.55f, .9f, .55f, .65f, .08f, 1.3f, .4f, 1.1f, .35f, .2f, 1.1f, .9f, 13, 2},
     {{{.06f, 0, .02f}, {.75f, .08f, .08f}, {1, .38f, .32f}, {1, .78f, .72f}}}},
    {"Void Orb", 2, {.42f, .5f, .7f, .6f, .1f, 1.4f, .5f, 1, .2f, 0, 1, .6f, 21, 2},
     {{{.03f, 0, .06f}, {.45f, .15f, .9f}, {.75f, .55f, 1}, {1, 1, 1}}}},
    {"Lightning", 6, {.4f, .85f, .6f, .7f, 0, 1, .5f, 1, .4f, .4f, 1.2f, .8f, 4, 1},
     {{{.1f, .05f, .25f}, {.5f, .4f, 1}, {.85f, .85f, 1}, {1, 1, 1}}}},
};

// The look a row describes, before the few presets that change further fields.
Params look_from_row(const PresetRow& row) {
    // Starting from a default Params leaves every field the row does not list at its default. The
    // preset comparison therefore also requires the built-in presets to leave those fields at
    // their defaults.
    Params p;
    p.name = row.name;
    p.effect = row.effect;
    // Same order as PresetRow::main; index 13 (loop_len) is the last entry of each row.
    float* fields[14] = {&p.width, &p.height, &p.distortion, &p.wisps, &p.softness, &p.rim,
                         &p.streaks, &p.flow, &p.flicker, &p.core, &p.glow, &p.body, &p.seed,
                         &p.loop_len};
    for (int i = 0; i < 14; ++i) *fields[i] = row.main[i];
    p.colors = row.colors;
    return p;
}

// index is the position in builtin_presets. The cases 4, 5, 9, 10, 14, 16 and 17 are Wild Fire,
// Toon Fire, Crescent Strike, Triple Slash, Toon Boom, Cursed Flame and Void Orb. Toon is set in
// cases 5, 9 and 14, which gives the three toon presets counted in OrderNamesAndEffects.
Params expected_preset(std::size_t index) {
    Params p = look_from_row(preset_table[index]);
    switch (index) {
    case 4:
        // The comma operator performs these assignments left to right, as one statement.
        p.tongues = 3, p.lean = 0.25f, p.taper = 1.8f;
        break;
    case 5:
        p.tongues = 3, p.taper = 2, p.toon = true, p.outline = 3, p.outline_color = {0.25f, 0.04f, 0};
        break;
    case 9:
        p.toon = true, p.outline = 2.5f, p.outline_color = {0.3f, 0.05f, 0};
        p.slash_span = 160, p.slash_angle = -30, p.slash_squash = 0.55f, p.slash_echoes = 0;
        p.slash_sweep = 0.25f, p.slash_dissolve = 0.3f, p.slash_inner = 0.3f, p.slash_taper = 0.6f;
        break;
    case 10:
        p.slash_span = 260, p.slash_angle = 35, p.slash_squash = 0.8f, p.slash_echoes = 3;
        p.slash_gap = 0.9f, p.slash_sweep = 0.3f, p.slash_dissolve = 0.7f, p.slash_inner = 0.7f;
        p.slash_taper = 1.2f;
        break;
    case 14:
        p.toon = true, p.outline = 3, p.outline_color = {0.2f, 0.06f, 0.02f};
        break;
    case 16:
        p.tongues = 5, p.taper = 1.6f, p.halo_size = 0.4f, p.halo_strength = 1, p.dark_core = 0.9f;
        p.root_fade = 0.25f, p.variation = 0.7f, p.hook = 0.55f, p.sway = 0.5f, p.merge = 0.6f;
        p.wisp_count = 4, p.wisp_length = 0.6f, p.wisp_curl = 0.7f;
        break;
    case 17:
        p.halo_size = 0.45f, p.halo_strength = 1.2f, p.dark_core = 0.95f;
        break;
    }
    return p;
}

// The size is asserted first so that expected_preset never indexes past the 19 table rows.
// Failures report the index and the name.
TEST(BuiltinPresets, MatchTheTablesFieldForField) {
    const auto presets = builtin_presets();
    ASSERT_EQ(presets.size(), 19u);
    for (std::size_t i = 0; i < presets.size(); ++i)
        EXPECT_TRUE(params_eq(presets[i], expected_preset(i))) << i << " " << presets[i].name;
}

// The 19 rows use effects 0 to 10, so 11 distinct effects. Every preset must also keep the default
// ribbon.
TEST(BuiltinPresets, OrderNamesAndEffects) {
    const auto presets = builtin_presets();
    EXPECT_EQ(presets.front().name, "Campfire");
    EXPECT_EQ(presets.back().name, "Lightning");
    std::set<std::string> names;
    std::set<std::uint32_t> effects;
    int toon = 0;
    for (const Params& p : presets) {
        names.insert(p.name);
        effects.insert(p.effect);
        // Adding a bool counts 1 for each toon preset.
        toon += p.toon;
        EXPECT_TRUE(mesh_settings_eq(p.mesh, MeshSettings{})) << p.name;
    }
    EXPECT_EQ(names.size(), 19u);
    EXPECT_EQ(effects.size(), 11u);
    EXPECT_EQ(toon, 3);
}

// Campfire differs from the default only in name, softness and rim. Setting those back to
// "Untitled", 0 and 1 (against the row's .25 and .6) must make it equal to Params{}.
TEST(BuiltinPresets, CampfireIsTheDefaultLookWithThreeChanges) {
    Params campfire = builtin_presets()[0];
    EXPECT_FALSE(params_eq(campfire, Params{}));
    campfire.name = "Untitled";
    campfire.softness = 0.0f;
    campfire.rim = 1.0f;
    EXPECT_TRUE(params_eq(campfire, Params{}));
}

// Each call returns its own list. Editing the first list does not reach later calls: second[3] is
// Toxic Orb, whose row glow is 1. Two untouched calls also agree element by element.
TEST(BuiltinPresets, EveryCallIsAFreshList) {
    auto first = builtin_presets();
    first[0].name = "changed";
    first[3].glow = 9.0f;
    const auto second = builtin_presets();
    EXPECT_EQ(second[0].name, "Campfire");
    EXPECT_EQ(second[3].glow, 1.0f);
    const auto third = builtin_presets();
    for (std::size_t i = 0; i < second.size(); ++i) EXPECT_TRUE(params_eq(second[i], third[i]));
}

// Letters are lowercased, digits are kept, and each other character becomes one underscore, so a
// 2-, 3- or 4-byte UTF-8 character gives one '_', not one per byte. Example: "Fire #2" turns its
// space and '#' into "__", giving "fire__2". The neighbour row checks the characters just outside
// A-Z, a-z and 0-9.
TEST(FileStem, OneCharacterPerCharacterOfTheName) {
    const std::pair<std::string, std::string> cases[] = {
        {"Spirit Flame", "spirit_flame"},
        {"Fire #2", "fire__2"},
        {"Fuego \u00e9", "fuego__"},         // two bytes, one character
        {"\u706b\U0001F525x", "__x"},       // three and four bytes
        {"AZaz09", "azaz09"},
        {"@[`{/:", "______"},               // the neighbours of the kept ranges
        {"", ""},
    };
    for (const auto& [name, stem] : cases) EXPECT_EQ(file_stem(name), stem) << name;
}

// All 19 preset names must still give 19 different stems after file_stem collapses characters.
TEST(FileStem, BuiltInPresetStemsAreDistinct) {
    std::set<std::string> stems;
    for (const Params& p : builtin_presets()) stems.insert(file_stem(p.name));
    EXPECT_EQ(stems.size(), 19u);
    EXPECT_TRUE(stems.contains("campfire"));
    EXPECT_TRUE(stems.contains("toon_boom"));
}

}  // namespace
