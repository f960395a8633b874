// The effects beyond fire (shockwave, orb, sparks, smoke, slash, lightning, bubbles,
// water, explosion) on the real driver: every preset's atlas, their loops, what each
// effect's settings do to the picture, that no pixel is ever undefined, and a contact
// sheet of every preset for the eye.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "presets/builtin_presets.h"
#include "support/gpu_test_support.h"
#include "gpu/gl_program.h"
#include "platform/png_write.h"

namespace {

// Built on the first call and kept for the rest of the run, so every test and every instantiation
// sees the same list in the same order; function-local static initialisation runs only once even
// if several threads call it.
const std::vector<Params>& presets() {
    static const std::vector<Params> list = builtin_presets();
    return list;
}

// A linear search by exact name, where the first match wins. On a miss it records a non-fatal
// failure and returns a value-initialised Params, so the calling test goes on and reports its own
// failures instead of stopping.
Params preset(const std::string& name) {
    for (const Params& p : presets())
        if (p.name == name) return p;
    ADD_FAILURE() << "no preset " << name;
    return {};
}

// Compares the raw uint32 effect field with the two enum values cast to the same type.
bool is_fire(const Params& look) {
    return look.effect == std::uint32_t(EffectKind::Flame) || look.effect == std::uint32_t(EffectKind::Breath);
}

// A square still at a share of the loop, loop flag on.
RgbaRows still_at(const Params& look, float share, std::uint32_t side = 128) {
    // The time handed to render_still is the share times effective_loop_len of the look's loop
    // length, not the raw field. For example, share 0.5 gives half of whatever effective_loop_len
    // returns.
    auto rows = render_still(test_pipeline(), look, share * effective_loop_len(look.loop_len), true, side);
    // On failure the expectation logs the error. The fallback below is a zero-filled buffer of
    // side × side × 4 bytes (65536 for side 128), so later checks run on a transparent picture
    // instead of reading an empty optional.
    EXPECT_TRUE(rows.has_value()) << rows.error();
    return rows.value_or(RgbaRows(std::size_t(side) * side * 4, 0));
}

// A region of the cell in its own coordinates: x from -1 (left) to 1, y from -1 (bottom) to 1.
using Region = bool (*)(float x, float y);

// The default region, which accepts every pixel centre.
bool whole(float, float) { return true; }

// Calls visit(column, row) for every pixel of a square picture whose centre lies in the region.
template <class Visit>
void for_each_pixel_in(std::uint32_t side, Region region, Visit visit) {
    // Rows run outer and columns inner. A pixel centre maps to x = (i + 0.5) / side × 2 − 1 and y
    // = 1 − (j + 0.5) / side × 2, so row 0 is the top. With side 128, pixel (0, 0) lands at about
    // (−0.992, 0.992).
    for (std::uint32_t j = 0; j < side; ++j)
        for (std::uint32_t i = 0; i < side; ++i)
            if (region((float(i) + 0.5f) / float(side) * 2 - 1, 1 - (float(j) + 0.5f) / float(side) * 2))
                visit(i, j);
}

// Mean alpha (0 to 1) over the region.
double mean_alpha(const RgbaRows& rows, std::uint32_t side, Region region) {
    double sum = 0;
    int count = 0;
    for_each_pixel_in(side, region, [&](std::uint32_t i, std::uint32_t j) {
        // Byte 3 is alpha, scaled to 0–1 by dividing by 255.
        sum += pixel_at(rows, side, i, j)[3] / 255.0;
        ++count;
    });
    // An empty region fails here, and the return below yields 0 so there is no division by zero.
    EXPECT_GT(count, 0) << "empty region";
    return count ? sum / count : 0;
}

// Per pixel of a region, the largest difference of its four bytes between two square pictures.
std::vector<int> pixel_differences(const RgbaRows& a, const RgbaRows& b, std::uint32_t side, Region region) {
    // One entry per pixel of the region, in visit order. Each entry is the largest absolute
    // channel difference: (10, 20, 30, 255) against (12, 20, 25, 250) gives max(2, 0, 5, 5) = 5.
    std::vector<int> out;
    for_each_pixel_in(side, region, [&](std::uint32_t i, std::uint32_t j) {
        const Rgba pa = pixel_at(a, side, i, j), pb = pixel_at(b, side, i, j);
        int d = 0;
        for (int c = 0; c < 4; ++c) d = std::max(d, std::abs(int(pa[c]) - int(pb[c])));
        out.push_back(d);
    });
    return out;
}

// The number of pixels of the region where any byte differs by more than 4.
int pixels_changed(const RgbaRows& a, const RgbaRows& b, std::uint32_t side, Region region = whole) {
    const auto d = pixel_differences(a, b, side, region);
    // The threshold of 4 lets rounding noise pass. Only a pixel off by 5 or more counts as
    // changed.
    return int(std::count_if(d.begin(), d.end(), [](int v) { return v > 4; }));
}

int max_difference(const RgbaRows& a, const RgbaRows& b, std::uint32_t side, Region region = whole) {
    const auto d = pixel_differences(a, b, side, region);
    // An empty region yields 0 instead of dereferencing an end iterator.
    return d.empty() ? 0 : *std::max_element(d.begin(), d.end());
}

std::string test_name(const std::string& name) {
    std::string out;
    // gtest parameter names may hold only letters, digits and underscores. Each other byte becomes
    // '_', so "Spark Burst" becomes "Spark_Burst". The cast to unsigned char keeps isalnum defined
    // for bytes above 127.
    for (char c : name) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return out;
}

// Keeps preset order. With with_fire false, presets whose effect is Flame or Breath are dropped.
std::vector<std::string> preset_names(bool with_fire) {
    std::vector<std::string> names;
    for (const Params& p : presets())
        if (with_fire || !is_fire(p)) names.push_back(p.name);
    return names;
}

// ---------------------------------------------------------------- every preset

class PresetAtlas : public testing::TestWithParam<std::string> {};

// The indexing below reads the atlas as a 1024-pixel square of 4 × 4 cells, each 256 pixels wide.
TEST_P(PresetAtlas, FramesAreDrawnChangeAndStayOffTheCellEdges) {
    const Params look = preset(GetParam());
    auto atlas = render_atlas(test_pipeline(), look, 4, BackgroundMode::None);
    ASSERT_TRUE(atlas.has_value()) << atlas.error();
    std::vector<std::uint64_t> sums;
    for (std::uint32_t cell = 0; cell < 16; ++cell) {
        // Cells run left to right, then top to bottom. Cell 5 starts at x0 = (5 % 4) × 256 = 256
        // and y0 = (5 / 4) × 256 = 256.
        const std::uint32_t x0 = (cell % 4) * 256, y0 = (cell / 4) * 256;
        std::uint64_t sum = 0;
        for (std::uint32_t y = y0; y < y0 + 256; ++y)
            for (std::uint32_t x = x0; x < x0 + 256; ++x) sum += pixel_at(*atlas, 1024, x, y)[3];
        sums.push_back(sum);
        EXPECT_GT(sum, 0u) << "cell " << cell;
        // A border alpha limit of 26 is about a tenth of 255, so any light reaching a cell's edge
        // stays faint.
        EXPECT_LT(max_border_alpha(*atlas, 1024, x0, y0, 256), 26) << "cell " << cell;
    }
    // Passes unless all 16 sums equal the first one. A single differing frame is enough to show
    // the animation moves.
    EXPECT_NE(std::count(sums.begin(), sums.end(), sums[0]), 16);
}

INSTANTIATE_TEST_SUITE_P(BuiltIn, PresetAtlas, testing::ValuesIn(preset_names(true)),
                         [](const auto& info) { return test_name(info.param); });

// The fire presets' loops are checked with the flame and the breath.
class EffectPresetLoop : public testing::TestWithParam<std::string> {};

TEST_P(EffectPresetLoop, ClosesWhateverTheLoopFlag) {
    const Params look = preset(GetParam());
    // Every effect except Orb and Smoke is treated as a burst here. Those two are only checked
    // with the loop flag on.
    const bool burst = look.effect != std::uint32_t(EffectKind::Orb) && look.effect != std::uint32_t(EffectKind::Smoke);
    // Burst effects loop by their phase, so they close with the loop flag off as well.
    for (bool loop : {true, false}) {
        if (!loop && !burst) continue;
        // Start and end are drawn at time 0 and at the raw loop_len, not effective_loop_len. With
        // a byte tolerance under 3, the last frame must come back to the first.
        auto start = render_still(test_pipeline(), look, 0.0f, loop, 256);
        auto end = render_still(test_pipeline(), look, look.loop_len, loop, 256);
        ASSERT_TRUE(start && end);
        EXPECT_LT(max_byte_difference(*start, *end), 3) << "loop flag " << loop;
    }
}

INSTANTIATE_TEST_SUITE_P(BuiltIn, EffectPresetLoop, testing::ValuesIn(preset_names(false)),
                         [](const auto& info) { return test_name(info.param); });

// ---------------------------------------------------------------- settings: what must and must not matter

// Two looks drawn at a share of the loop: either the same picture (a setting that rounds,
// clamps, is switched off or does not reach there) or a clearly different one. Optionally
// only within a region, and with the second look at another share.
struct LookPair {
    // Shown through SCOPED_TRACE, so a failure names its case.
    const char* what;
    // The preset both looks start from, matched by exact name.
    const char* preset;
    float share;
    // The two modifiers each apply to their own copy of the same preset, so only their edits
    // differ.
    void (*a)(Params&);
    void (*b)(Params&);
    // When true, every byte of the region may differ by at most 2. When false, more than 12 pixels
    // must differ by more than 4.
    bool same;
    Region region = whole;
    // A negative value means the second look is drawn at the same share as the first.
    float share_b = -1;  // below 0: the same share
};

// A no-op modifier for cases that check a preset exactly as shipped.
void unchanged(Params&) {}

// Each pair either shows that a setting saturates, rounds or clamps (same) or that it crosses a
// threshold (different). For example, wisps 1 against 3 for bubbles must match, because the count
// stops at its maximum.
const LookPair look_pairs[] = {
    {"bubbles: wisps 0 and 0.02 both draw 3", "Bubbles", 0.3f,
     [](Params& p) { p.wisps = 0; }, [](Params& p) { p.wisps = 0.02f; }, true},
    {"bubbles: wisps 0.03 draws a fourth", "Bubbles", 0.3f,
     [](Params& p) { p.wisps = 0; }, [](Params& p) { p.wisps = 0.03f; }, false},
    {"bubbles: at most 40", "Bubbles", 0.3f,
     [](Params& p) { p.wisps = 1; }, [](Params& p) { p.wisps = 3; }, true},
    {"bubbles: wisps 0.99 draws 39", "Bubbles", 0.3f,
     [](Params& p) { p.wisps = 1; }, [](Params& p) { p.wisps = 0.99f; }, false},
    {"bubbles: flow 0 rises once a loop", "Bubbles", 0.3f,
     [](Params& p) { p.flow = 0; }, [](Params& p) { p.flow = 1; }, true},
    {"bubbles: flow 0.4 rises once a loop", "Bubbles", 0.3f,
     [](Params& p) { p.flow = 0.4f; }, [](Params& p) { p.flow = 1; }, true},
    {"bubbles: flow 2.5 rounds to 2", "Bubbles", 0.3f,
     [](Params& p) { p.flow = 2.5f; }, [](Params& p) { p.flow = 2; }, true},
    {"bubbles: flow 3 rises three times", "Bubbles", 0.3f,
     [](Params& p) { p.flow = 2.5f; }, [](Params& p) { p.flow = 3; }, false},

    {"sparks: wisps 0 and 0.02 both draw 4", "Spark Burst", 0.3f,
     [](Params& p) { p.wisps = 0; }, [](Params& p) { p.wisps = 0.02f; }, true},
    {"sparks: wisps 0.03 draws a fifth", "Spark Burst", 0.3f,
     [](Params& p) { p.wisps = 0; }, [](Params& p) { p.wisps = 0.03f; }, false},
    {"sparks: at most 48", "Spark Burst", 0.3f,
     [](Params& p) { p.wisps = 1; }, [](Params& p) { p.wisps = 2; }, true},
    {"sparks: wisps 0.99 draws 47", "Spark Burst", 0.3f,
     [](Params& p) { p.wisps = 1; }, [](Params& p) { p.wisps = 0.99f; }, false},
    {"sparks: flow 1.4 is one burst", "Spark Burst", 0.3f,
     [](Params& p) { p.flow = 1.4f; }, [](Params& p) { p.flow = 0; }, true},
    {"sparks: flow 2.5 rounds to 2", "Spark Burst", 0.3f,
     [](Params& p) { p.flow = 2.5f; }, [](Params& p) { p.flow = 2; }, true},
    {"sparks: flow 3 bursts three times", "Spark Burst", 0.3f,
     [](Params& p) { p.flow = 2.5f; }, [](Params& p) { p.flow = 3; }, false},

    {"slash: echoes 2.5 draw two", "Triple Slash", 0.3f,
     [](Params& p) { p.slash_echoes = 2.5f; }, [](Params& p) { p.slash_echoes = 2; }, true},
    {"slash: echoes 9 draw four", "Triple Slash", 0.3f,
     [](Params& p) { p.slash_echoes = 9; }, [](Params& p) { p.slash_echoes = 4; }, true},
    {"slash: the fourth echo shows", "Triple Slash", 0.3f,
     [](Params& p) { p.slash_echoes = 4; }, [](Params& p) { p.slash_echoes = 3; }, false},
    {"slash: echoes below 0 draw none", "Triple Slash", 0.3f,
     [](Params& p) { p.slash_echoes = -2; }, [](Params& p) { p.slash_echoes = 0; }, true},
    {"slash: one echo shows", "Triple Slash", 0.3f,
     [](Params& p) { p.slash_echoes = 1; }, [](Params& p) { p.slash_echoes = 0; }, false},
    {"slash: span 10 is 20", "Sword Slash", 0.3f,
     [](Params& p) { p.slash_span = 10; }, [](Params& p) { p.slash_span = 20; }, true},
    {"slash: span 400 is 340", "Sword Slash", 0.3f,
     [](Params& p) { p.slash_span = 400; }, [](Params& p) { p.slash_span = 340; }, true},
    {"slash: sweep 0 is 0.05", "Sword Slash", 0.3f,
     [](Params& p) { p.slash_sweep = 0; }, [](Params& p) { p.slash_sweep = 0.05f; }, true},
    {"slash: sweep 1 is 0.95", "Sword Slash", 0.3f,
     [](Params& p) { p.slash_sweep = 1; }, [](Params& p) { p.slash_sweep = 0.95f; }, true},
    {"slash: squash 0 is 0.2", "Sword Slash", 0.3f,
     [](Params& p) { p.slash_squash = 0; }, [](Params& p) { p.slash_squash = 0.2f; }, true},
    {"slash: taper 0 is 0.05", "Sword Slash", 0.3f,
     [](Params& p) { p.slash_taper = 0; }, [](Params& p) { p.slash_taper = 0.05f; }, true},

    {"lightning: wisps 0.3 grows one branch", "Lightning", 0.02f,
     [](Params& p) { p.wisps = 0; }, [](Params& p) { p.wisps = 0.3f; }, false},
    {"lightning: wisps 0.34 and 0.6 both grow two", "Lightning", 0.02f,
     [](Params& p) { p.wisps = 0.34f; }, [](Params& p) { p.wisps = 0.6f; }, true},
    {"lightning: wisps 0.67 grows a third", "Lightning", 0.02f,
     [](Params& p) { p.wisps = 0.6f; }, [](Params& p) { p.wisps = 0.67f; }, false},
    {"lightning: at most three branches", "Lightning", 0.02f,
     [](Params& p) { p.wisps = 0.67f; }, [](Params& p) { p.wisps = 4; }, true},
    {"lightning: flow 0.5 strikes twice", "Lightning", 0.6f,
     [](Params& p) { p.flow = 0.5f; }, [](Params& p) { p.flow = 0.6667f; }, true},
    {"lightning: flow 0.4 strikes once", "Lightning", 0.6f,
     [](Params& p) { p.flow = 0.5f; }, [](Params& p) { p.flow = 0.4f; }, false},

    {"smoke: flicker leaves it alone", "Smoke Puff", 0.4f,
     [](Params& p) { p.flicker = 0; }, [](Params& p) { p.flicker = 1; }, true},
    {"water: flow 1.4 is one splash", "Water Splash", 0.4f,
     [](Params& p) { p.flow = 1.4f; }, [](Params& p) { p.flow = 0; }, true},
    {"water: flow 2 splashes twice", "Water Splash", 0.4f,
     [](Params& p) { p.flow = 1; }, [](Params& p) { p.flow = 2; }, false},
    {"water: every splash of a loop rises alike", "Water Splash", 1.0f / 6,
     [](Params& p) { p.flow = 3, p.body = 0, p.rim = 0; }, [](Params& p) { p.flow = 3, p.body = 0, p.rim = 0; },
     true, whole, 0.5f},
    {"water: every splash of a loop throws other drops", "Water Splash", 1.0f / 6,
     [](Params& p) { p.flow = 3; }, [](Params& p) { p.flow = 3; }, false, whole, 0.5f},
    {"water: core shapes only the jet", "Water Splash", 0.3f,
     [](Params& p) { p.core = 0; }, [](Params& p) { p.core = 1.5f; }, true,
     [](float x, float) { return std::abs(x) > 0.12f; }},
    {"orb: flares live only from 0.8 of the radius out", "Toxic Orb", 0.3f,
     [](Params& p) { p.wisps = 0; }, [](Params& p) { p.wisps = 1; }, true,
     [](float x, float y) { return std::hypot(x, y) < 0.55f; }},
    {"orb: flares show beyond the edge", "Toxic Orb", 0.3f,
     [](Params& p) { p.wisps = 0; }, [](Params& p) { p.wisps = 1; }, false},

    {"explosion: no skirt before a third of the loop (size)", "Mushroom Cloud", 0.25f,
     [](Params& p) { p.skirt_size = 0; }, [](Params& p) { p.skirt_size = 1; }, true},
    {"explosion: no skirt before a third of the loop (height)", "Mushroom Cloud", 0.25f,
     [](Params& p) { p.skirt_height = 0.2f; }, [](Params& p) { p.skirt_height = 0.9f; }, true},
    {"explosion: no skirt before a third of the loop (thickness, noise)", "Mushroom Cloud", 0.25f,
     [](Params& p) { p.skirt_thick = 0, p.skirt_noise = 0; },
     [](Params& p) { p.skirt_thick = 1, p.skirt_noise = 1.5f; }, true},
    {"explosion: the skirt opens later", "Mushroom Cloud", 0.6f,
     [](Params& p) { p.skirt_size = 0; }, [](Params& p) { p.skirt_size = 1; }, false},
    {"explosion: no skirt with wisps 0", "Mushroom Cloud", 0.6f,
     [](Params& p) { p.wisps = 0, p.skirt_size = 0; }, [](Params& p) { p.wisps = 0, p.skirt_size = 1; }, true},
};

// All the pairs run in one test. SCOPED_TRACE tags each failure with its case, and a failing case
// does not stop the rest.
TEST(EffectSettings, WhatASettingChangesAndWhatItLeavesAlone) {
    for (const LookPair& c : look_pairs) {
        SCOPED_TRACE(c.what);
        // b is copied from a before either modifier runs, so both start from the identical preset.
        Params a = preset(c.preset), b = a;
        c.a(a);
        c.b(b);
        // Both stills are 256 pixels on a side. The second one uses share_b only when that value
        // is not negative.
        const RgbaRows pa = still_at(a, c.share, 256), pb = still_at(b, c.share_b < 0 ? c.share : c.share_b, 256);
        if (c.same) {
            // A tolerance of 2 absorbs rounding. Anything larger counts as a setting that reached
            // the picture.
            EXPECT_LE(max_difference(pa, pb, 256, c.region), 2);
        } else {
            // More than 12 pixels must change, so a handful of noisy pixels cannot pass as a real
            // difference.
            EXPECT_GT(pixels_changed(pa, pb, 256, c.region), 12);
        }
    }
}

// ---------------------------------------------------------------- settings: where the light is

// Mean alpha of a region of a still at a share of the loop lies in [lo, hi].
struct RegionCase {
    // Shown through SCOPED_TRACE.
    const char* what;
    const char* preset;
    float share;
    // Applied to the preset before drawing. Here it is a named function rather than a lambda, so
    // several cases can share it.
    void (*change)(Params&);
    Region region;
    // An inclusive range for the mean alpha. Setting lo = hi = 0 demands that no pixel of the
    // region has any alpha at all.
    double lo, hi;
};

// Turns off wisps and distortion so the ring stays a clean annulus whose radius the region cases
// can measure.
void clean_ring(Params& p) { p.wisps = 0, p.distortion = 0; }
void clean_ring_large_start(Params& p) { p.wisps = 0, p.distortion = 0, p.core = 1; }
void orb_small(Params& p) { p.width = 0.2f, p.wisps = 0; }
void orb_flares(Params& p) { p.width = 0.2f, p.wisps = 1; }
void water_jet(Params& p) { p.wisps = 0; }
void water_ripple_only(Params& p) { p.body = 0, p.rim = 0; }
void water_two_ripples(Params& p) { p.body = 0, p.rim = 0, p.flow = 2; }
void explosion_nothing(Params& p) { p.body = 0, p.core = 0, p.rim = 0; }
void explosion_smoke_only(Params& p) { p.core = 0, p.rim = 0; }
void lightning_short(Params& p) { p.height = 0; }
// An annulus that includes both bounds. The point (0.1, 0) has radius 0.1 and lies in [0.08,
// 0.16].
bool ring_at(float x, float y, float r0, float r1) {
    const float r = std::hypot(x, y);
    return r >= r0 && r <= r1;
}

// These stills use the still_at default of 128 pixels. Thin regions such as |y + 0.8| < 0.01 cover
// only the pixel rows whose centres fall inside them.
const RegionCase region_cases[] = {
    {"shockwave starts at radius core x 0.6", "Shockwave", 0.0f, clean_ring,
     [](float x, float y) { return ring_at(x, y, 0.08f, 0.16f); }, 0.6, 1.0},
    {"shockwave with core 1 starts at 0.6", "Shockwave", 0.0f, clean_ring_large_start,
     [](float x, float y) { return ring_at(x, y, 0.55f, 0.65f); }, 0.6, 1.0},
    {"shockwave with core 1 starts inside 0.8", "Shockwave", 0.0f, clean_ring_large_start,
     [](float x, float y) { return ring_at(x, y, 0.85f, 0.95f); }, 0.0, 0.01},
    {"shockwave: nothing far out at the start", "Shockwave", 0.0f, clean_ring,
     [](float x, float y) { return ring_at(x, y, 0.4f, 0.8f); }, 0.0, 0.01},
    {"shockwave has grown by half the loop", "Shockwave", 0.5f, clean_ring,
     [](float x, float y) { return ring_at(x, y, 0.7f, 0.76f); }, 0.4, 1.0},
    {"shockwave: the centre is empty by half the loop", "Shockwave", 0.5f, clean_ring,
     [](float x, float y) { return ring_at(x, y, 0.0f, 0.3f); }, 0.0, 0.01},
    {"shockwave has faded at the loop's end", "Shockwave", 0.995f, unchanged, whole, 0.0, 0.002},

    {"orb: no flares with wisps 0", "Toxic Orb", 0.3f, orb_small,
     [](float x, float y) { return ring_at(x, y, 0.52f, 0.62f); }, 0.0, 0.002},
    {"orb: flares reach out with wisps 1", "Toxic Orb", 0.3f, orb_flares,
     [](float x, float y) { return ring_at(x, y, 0.52f, 0.62f); }, 0.03, 1.0},

    {"water: the jet stands at its height", "Water Splash", 0.3f, water_jet,
     [](float x, float y) { return std::abs(x) < 0.02f && y > -0.7f && y < -0.3f; }, 0.6, 1.0},
    {"water: the ripple spreads along the surface", "Water Splash", 0.5f, water_ripple_only,
     [](float x, float y) { return std::abs(x) > 0.1f && std::abs(x) < 0.35f && std::abs(y + 0.8f) < 0.01f; }, 0.25, 1.0},
    {"water: the ripple has not reached further", "Water Splash", 0.5f, water_ripple_only,
     [](float x, float y) { return std::abs(x) > 0.55f && std::abs(x) < 0.85f && std::abs(y + 0.8f) < 0.05f; }, 0.0, 0.002},
    {"water: only the ripple without body and rim", "Water Splash", 0.5f, water_ripple_only,
     [](float, float y) { return y > -0.7f; }, 0.0, 0.0},
    {"water: the second splash's ripple starts again", "Water Splash", 0.75f, water_two_ripples,
     [](float x, float y) { return std::abs(x) > 0.55f && std::abs(x) < 0.85f && std::abs(y + 0.8f) < 0.05f; }, 0.0, 0.002},
    {"water has faded at the splash's end", "Water Splash", 0.995f, unchanged, whole, 0.0, 0.002},

    {"explosion: nothing without body, core and rim", "Mushroom Cloud", 0.5f, explosion_nothing, whole, 0.0, 0.0},
    {"explosion: smoke alone fills the cap", "Mushroom Cloud", 0.5f, explosion_smoke_only,
     [](float x, float y) { return std::abs(x) < 0.2f && std::abs(y - 0.2f) < 0.1f; }, 0.8, 1.0},
    {"explosion: gone at the loop's end", "Mushroom Cloud", 0.999f, unchanged, whole, 0.0, 0.002},

    {"lightning: nothing above its top", "Lightning", 0.02f, lightning_short,
     [](float, float y) { return y > 0.4f; }, 0.0, 0.0},
    {"lightning strikes between its ends", "Lightning", 0.02f, lightning_short,
     [](float, float y) { return std::abs(y) < 0.25f; }, 0.02, 1.0},
};

TEST(EffectSettings, WhereTheLightIs) {
    for (const RegionCase& c : region_cases) {
        SCOPED_TRACE(c.what);
        Params look = preset(c.preset);
        c.change(look);
        // The picture comes from still_at at 128 pixels, so the region must be sampled with the
        // same side.
        const double alpha = mean_alpha(still_at(look, c.share), 128, c.region);
        EXPECT_GE(alpha, c.lo);
        EXPECT_LE(alpha, c.hi);
    }
}

// ---------------------------------------------------------------- slash pose

// The picture turned a quarter turn counter-clockwise (y up): the pixel at column i,
// row j moves to column j, row side - 1 - i.
RgbaRows quarter_turn(const RgbaRows& rows, std::uint32_t side) {
    // The mapping sends column i, row j to column j, row side − 1 − i, so each output pixel is
    // written exactly once. With side 128, the top-left pixel (0, 0) goes to column 0, row 127,
    // the bottom-left.
    RgbaRows out(rows.size());
    for (std::uint32_t j = 0; j < side; ++j)
        for (std::uint32_t i = 0; i < side; ++i)
            std::copy_n(&rows[(std::size_t(j) * side + i) * 4], 4, &out[(std::size_t(side - 1 - i) * side + j) * 4]);
    return out;
}

// Column i goes to column side − 1 − i in the same row, which reverses each row.
RgbaRows mirrored(const RgbaRows& rows, std::uint32_t side) {
    RgbaRows out(rows.size());
    for (std::uint32_t j = 0; j < side; ++j)
        for (std::uint32_t i = 0; i < side; ++i)
            std::copy_n(&rows[(std::size_t(j) * side + i) * 4], 4, &out[(std::size_t(j) * side + side - 1 - i) * 4]);
    return out;
}

TEST(SlashPose, FlipMirrorsTheCrescentLeftToRight) {
    // The angle is set to 0 so the flip is compared against a mirror about the vertical axis.
    Params look = preset("Sword Slash");
    look.slash_angle = 0;
    const RgbaRows plain = still_at(look, 0.3f);
    look.slash_flip = true;
    const RgbaRows flipped = still_at(look, 0.3f);
    // Makes sure the unflipped crescent is not already symmetric. Otherwise the next check would
    // pass without the flip doing anything.
    EXPECT_GT(pixels_changed(plain, mirrored(plain, 128), 128), 500);  // not symmetric by itself
    EXPECT_LE(max_byte_difference(flipped, mirrored(plain, 128)), 2);
}

TEST(SlashPose, AngleTurnsTheWholeSlashCounterClockwise) {
    Params look = preset("Sword Slash");
    look.slash_angle = 0;
    const RgbaRows upright = still_at(look, 0.3f);
    look.slash_angle = 90;
    const RgbaRows turned = still_at(look, 0.3f);
    // Makes sure the 90° turn actually moves the slash, so the comparison below cannot pass on a
    // picture that did not turn.
    EXPECT_GT(pixels_changed(turned, upright, 128), 500);
    // The turn is exact up to rounding of the rotation; only a few edge pixels may flip.
    EXPECT_LT(pixels_changed(turned, quarter_turn(upright, 128), 128), 20);
}

// ---------------------------------------------------------------- explosion: heat, then smoke

struct CloudColours {
    int opaque = 0;  // alpha above one half
    int hot = 0;     // of those, lit by the heat: redder than the smoke colour can be
};

// Steps through the buffer four bytes at a time. A pixel counts as opaque when its alpha is above
// 128. Among those, the bool red > 160 adds 0 or 1 to hot.
CloudColours cloud_colours(const RgbaRows& rows) {
    CloudColours c;
    for (std::size_t i = 0; i < rows.size(); i += 4) {
        if (rows[i + 3] <= 128) continue;
        ++c.opaque;
        c.hot += rows[i] > 160;
    }
    return c;
}

TEST(ExplosionTiming, HeatFadesBeforeTheSmoke) {
    const Params look = preset("Mushroom Cloud");
    // The smoke shows the Dark colour (0.32, 0.27, 0.25), lit at most 1.5 times: red
    // stays below 160, so a hot pixel is heat.
    const CloudColours early = cloud_colours(still_at(look, 0.1f));
    // A late share of 0.86 checks the smoke that is still standing. The share of 0.9995 checks
    // that the whole cloud has gone at the loop's end.
    const CloudColours late = cloud_colours(still_at(look, 0.86f));
    const CloudColours gone = cloud_colours(still_at(look, 0.9995f));
    EXPECT_GT(early.opaque, 300);
    // Early on, more than a quarter of the opaque pixels must be hot.
    EXPECT_GT(early.hot, early.opaque / 4);
    EXPECT_GT(late.opaque, early.opaque);  // the cloud has grown and still stands as smoke
    // Late in the loop, fewer than 2% of the opaque pixels may be hot.
    EXPECT_LT(late.hot, late.opaque / 50);
    EXPECT_EQ(gone.opaque, 0);

    Params no_smoke = look;
    // Body 0 removes the smoke. Whatever stays opaque at 0.86 must then be heat, and there must be
    // less than a tenth as much as with smoke.
    no_smoke.body = 0;
    const CloudColours heat_only = cloud_colours(still_at(no_smoke, 0.86f));
    EXPECT_LT(heat_only.opaque, late.opaque / 10);
}

// ---------------------------------------------------------------- no undefined pixel

// Every slider of the editor at one end of its range.
Params at_range_end(Params p, bool high) {
    // Selects the low or high end. Each statement below chains its assignments with the comma
    // operator, which runs them left to right. Name, effect and toon are left untouched here.
    auto pick = [high](float lo, float hi) { return high ? hi : lo; };
    p.flow = pick(0, 4), p.flicker = pick(0, 1), p.loop_len = pick(0.25f, 8);
    p.width = pick(0.05f, 1), p.height = pick(0, 1), p.distortion = pick(0, 1.5f);
    p.wisps = pick(0, 1), p.softness = pick(0, 1);
    p.halo_size = pick(0.02f, 1), p.halo_strength = pick(0, 2), p.dark_core = pick(0, 1);
    p.skirt_height = pick(0.2f, 0.9f), p.skirt_size = pick(0, 1), p.skirt_thick = pick(0, 1);
    p.skirt_noise = pick(0, 1.5f);
    p.slash_span = pick(30, 330), p.slash_angle = pick(-180, 180), p.slash_squash = pick(0.2f, 1);
    p.slash_sweep = pick(0.05f, 0.9f), p.slash_taper = pick(0.1f, 3), p.slash_inner = pick(0, 1);
    p.slash_dissolve = pick(0, 1), p.slash_echoes = pick(0, 4), p.slash_gap = pick(0.2f, 2);
    p.slash_flip = high;
    p.body = pick(0, 1.5f), p.rim = pick(0, 2), p.streaks = pick(0, 1.5f), p.core = pick(0, 1.5f);
    p.glow = pick(0.1f, 3);
    p.bands = pick(1, 6), p.outline = pick(0, 8);
    p.seed = pick(0, 999);
    return p;
}

// The fx program with a fragment entry that sets the loop up as the real one does, runs
// the effect and writes its intensity and what it recorded: (I, SMOKE, SHADE, FIELD). The
// compositing clamps a NaN intensity away, so the effect itself is looked at here.
const FxPipeline& effect_state_pipeline() {
    // The lambda runs once, on the first call, and the result lives for the rest of the run.
    static FxPipeline pipeline = [] {
        // The macro renames the effect source's main to fx_main, so the wrapper can define its own
        // main for each stage. The vertex stage just calls fx_main. The fragment stage rebuilds
        // the loop state: LP is at least 0.1, and T wraps time into [0, LP) only when looping and
        // the effect is not a burst. For example, time 2.5 with LP 1 gives T = 2.5 − 2 × 1 = 0.5
        // and K = 0.5.
        const std::string source = std::string("#define main fx_main\n") + fx_glsl +
            "\n#undef main\n"
            "#ifdef VERTEX\nvoid main() { fx_main(); }\n#endif\n"
            "#ifdef FRAGMENT\nvoid main() {\n"
            "    vec2 p = vec2(uv.x * 2.0 - 1.0, 1.0 - uv.y * 2.0);\n"
            "    LP = max(u.loop_len, 0.1);\n"
            "    LOOP = u.loop > 0.5 && !is_burst(effect_index());\n"
            "    T = LOOP ? u.time - floor(u.time / LP) * LP : u.time;\n"
            "    K = T / LP;\n"
            "    SMOKE = 0.0; SHADE = 0.565; HAS_FIELD = false; FADE = 1.0; LIT = 0.0;\n"
            "    FIELD = -10.0; FSOFT = 0.02;\n"
            "    float I = shade(p);\n"
            "    frag_colour = vec4(I, SMOKE, SHADE, FIELD);\n"
            "}\n#endif\n";
        test_pipeline();  // makes the context current
        FxPipeline made = fx_pipeline_new().value();
        // draw_cell draws with the program of the look's effect: every one is replaced.
        for (std::size_t effect = 0; effect < made.by_effect.size(); ++effect) {
            // Each effect is compiled from the same wrapped source with its own prelude, so the
            // slot matches the effect index draw_cell picks.
            auto program = gl_program_from_source(source.c_str(), "fx effect state",
                                                  fx_effect_prelude(effect));
            // On a compile failure the error is recorded and that slot keeps the program from
            // fx_pipeline_new. The other effects are still replaced.
            if (!program) {
                ADD_FAILURE() << program.error();
                continue;
            }
            made.by_effect[effect] = std::move(*program);
            // Binds the new program's uniform block named U to binding point 0, so it reads the
            // uniform buffer bound at that point.
            glUniformBlockBinding(made.by_effect[effect].id(),
                                  glGetUniformBlockIndex(made.by_effect[effect].id(), "U"), 0);
        }
        return made;
    }();
    return pipeline;
}

// A program's output unclamped, in a float target, so a NaN or an infinity cannot hide
// behind the 8-bit conversion.
std::vector<float> float_picture(const FxPipeline& pipeline, const Params& look, float time, std::uint32_t side) {
    FxTarget target;
    target.width = target.height = side;
    target.texture = gl_new(GlKind::Texture);
    glBindTexture(GL_TEXTURE_2D, target.texture.id());
    // Immutable storage with one level of 32-bit floats per channel, so values outside 0–1, NaN
    // and infinity all survive.
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA32F, GLsizei(side), GLsizei(side));
    target.framebuffer = gl_new(GlKind::Framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer.id());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.texture.id(), 0);
    // The cell covers the whole target, from (0, 0) to (side, side).
    draw_cell(pipeline, target, fill_uniforms(look, time, BackgroundMode::None, true),
              CellRect{0, 0, float(side), float(side)}, true);
    std::vector<float> out(std::size_t(side) * side * 4);
    // Binds the target's framebuffer again, so glReadPixels reads from it whatever draw_cell left
    // bound.
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer.id());
    glReadPixels(0, 0, GLsizei(side), GLsizei(side), GL_RGBA, GL_FLOAT, out.data());
    // Restores the default framebuffer for the next caller.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return out;
}

// Where a picture holds a value that is not finite, or -1.
std::ptrdiff_t first_undefined(const std::vector<float>& picture) {
    const auto bad = std::find_if(picture.begin(), picture.end(), [](float v) { return !std::isfinite(v); });
    // The index counts floats, not pixels: pixel = index / 4 and channel = index % 4. For example,
    // index 9 is pixel 2, channel 1.
    return bad == picture.end() ? -1 : bad - picture.begin();
}

TEST(Undefined, NoPixelIsEverNanOrInfinite) {
    const FxPipeline& state = effect_state_pipeline();
    std::vector<Params> looks;
    // Fire presets are checked only as shipped. Every other preset also gets a low-slider and a
    // high-slider variant, each with toon flipped, so both branches are covered.
    for (const Params& p : presets()) {
        looks.push_back(p);
        if (is_fire(p)) continue;
        for (bool high : {false, true}) {
            looks.push_back(at_range_end(p, high));
            looks.back().toon = !p.toon;
            looks.back().name += high ? " (sliders high)" : " (sliders low)";
        }
    }
    for (const Params& look : looks) {
        // The shares include 0 and a point just before the loop's end, where divisions by a phase
        // or a remaining time are most likely to blow up.
        for (float share : {0.0f, 0.37f, 0.81f, 0.999f}) {
            SCOPED_TRACE(look.name + " at " + std::to_string(share) + " of the loop");
            const float time = share * effective_loop_len(look.loop_len);
            // Pictures are 48 pixels on a side, which keeps the many draws cheap.
            const std::vector<float> picture = float_picture(test_pipeline(), look, time, 48);
            EXPECT_EQ(first_undefined(picture), -1) << "in the picture";
            // The effect-state pipeline exposes the raw intensity and recorded values, which the
            // compositing would otherwise clamp.
            EXPECT_EQ(first_undefined(float_picture(state, look, time, 48)), -1) << "in the effect";
            // The same uniforms give the same values every time.
            if (share == 0.37f) {
                EXPECT_EQ(picture, float_picture(test_pipeline(), look, time, 48));
            }
        }
    }
}

// ---------------------------------------------------------------- contact sheet

// Every preset's 16 flipbook frames at half the atlas size (128-pixel cells) over the
// dark ground, five presets a row in preset order: one picture in the test output that
// shows a wrong formula at a glance.
TEST(ContactSheet, EveryPresetsFramesInOnePicture) {
    const FxPipeline& pipeline = test_pipeline();
    // Each preset takes a 512-pixel tile of 4 × 4 cells, each 128 pixels wide, with 5 tiles per
    // row.
    constexpr std::uint32_t cell = 128, grid = 4, tile = cell * grid, columns = 5;
    // Rounds up so a partly filled last row still gets a row of tiles. For example, 12 presets
    // need (12 + 4) / 5 = 3 rows.
    const std::uint32_t tile_rows = std::uint32_t(presets().size() + columns - 1) / columns;
    const std::uint32_t width = tile * columns, height = tile * tile_rows;
    FxTarget sheet = make_target(width, height);
    for (std::size_t k = 0; k < presets().size(); ++k) {
        const Params& look = presets()[k];
        const float loop = effective_loop_len(look.loop_len);
        // Tile origin in preset order. Preset 7 starts at x = (7 % 5) × 512 = 1024 and y = (7 / 5)
        // × 512 = 512.
        const float tx = float(k % columns * tile), ty = float(k / columns * tile);
        for (std::uint32_t i = 0; i < grid * grid; ++i) {
            // Frame i of 16 is drawn at i / 16 of the effective loop, so frame 0 is time 0 and
            // frame 15 is 15/16 of the loop.
            const float time = float(i) / float(grid * grid) * loop;
            draw_cell(pipeline, sheet, fill_uniforms(look, time, BackgroundMode::DarkGround, true),
                      CellRect{tx + float(i % grid * cell), ty + float(i / grid * cell), float(cell), float(cell)},
                      false);
        }
    }
    auto rows = read_rgba(sheet.texture.id(), width, height);
    ASSERT_TRUE(rows.has_value()) << rows.error();
    // Every tile was drawn: its corner pixel shows the opaque dark ground.
    for (std::size_t k = 0; k < presets().size(); ++k)
        EXPECT_EQ(pixel_at(*rows, width, std::uint32_t(k % columns * tile), std::uint32_t(k / columns * tile))[3], 255)
            << presets()[k].name;
    // The sheet is written into the test output directory so it can be looked at after the run.
    const std::string path = std::string(TAVRELIN_TEST_OUT) + "/effects_contact_sheet.png";
    auto written = write_png(path, width, height, *rows);
    EXPECT_TRUE(written.has_value()) << written.error();
}

}  // namespace
