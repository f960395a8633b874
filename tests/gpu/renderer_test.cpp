// The effect renderer on the real driver: targets, read-back, cells, atlas and still,
// the loop, the edge fade, the backgrounds and the toon look; objects of another context,
// and pictures kept between frames.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <set>

#include "presets/builtin_presets.h"
#include "gpu/cell_drawing.h"
#include "gpu/gl_program.h"
#include "support/gpu_test_support.h"

namespace {

// A missing name records a non-fatal failure and returns default Params, so the test goes on and
// reports its other failures.
Params preset(const char* name) {
    for (Params& p : builtin_presets())
        if (p.name == name) return p;
    ADD_FAILURE() << "no preset " << name;
    return {};
}

// Draws one cell covering the whole fresh square target, with clearing on, and reads it back.
// value() assumes the read succeeded.
RgbaRows draw(const FxUniforms& u, std::uint32_t side) {
    const FxPipeline& pipeline = test_pipeline();
    FxTarget target = make_target(side);
    draw_cell(pipeline, target, u, CellRect{0, 0, float(side), float(side)}, true);
    return read_rgba(target.texture.id(), side, side).value();
}

// The loop flag is always on here.
RgbaRows draw_look(const Params& look, float time, BackgroundMode mode, std::uint32_t side) {
    return draw(fill_uniforms(look, time, mode, true), side);
}

// Mean absolute byte difference: how different two pictures of the same size look.
double mean_difference(const RgbaRows& a, const RgbaRows& b) {
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) sum += std::abs(int(a[i]) - int(b[i]));
    return sum / double(a.size());
}

// ---------------------------------------------------------------- targets and read-back

TEST(ReadBack, SizesAndPadding) {
    // Called only to make the context current. A fresh target must read back tightly packed, width
    // * 4 * height bytes, all zero. Width 100 (400-byte rows) and width 1 (4-byte rows) check
    // sizes other than 64.
    test_pipeline();
    for (std::uint32_t width : {64u, 100u, 1u}) {
        FxTarget target = make_target(width);
        auto rows = read_rgba(target.texture.id(), width, width);
        ASSERT_TRUE(rows.has_value()) << rows.error();
        EXPECT_EQ(rows->size(), std::size_t(width) * 4 * width);
        EXPECT_EQ(std::count(rows->begin(), rows->end(), 0), std::ptrdiff_t(rows->size()));
    }
}

TEST(ReadBack, WideTargetTopRowFirst) {
    const FxPipeline& pipeline = test_pipeline();
    FxTarget target = make_target(1280, 720);
    const Params look = preset("Campfire");
    // One opaque tile (dark ground) in the top-left area, the rest transparent.
    draw_cell(pipeline, target, fill_uniforms(look, 0, BackgroundMode::DarkGround, true),
              CellRect{20, 160, 400, 400}, true);
    auto rows = read_rgba(target.texture.id(), 1280, 720);
    ASSERT_TRUE(rows.has_value()) << rows.error();
    // 1280 * 720 * 4 = 3686400 bytes.
    ASSERT_EQ(rows->size(), 3686400u);
    // The rectangle {20, 160, 400, 400} covers x 20..419 and y 160..559, with y counted from the
    // top row. The corner pixels and the pixels just outside them check both the extent and the
    // row order. Inside, the dark ground reads {8, 7, 10, 255}.
    EXPECT_EQ(pixel_at(*rows, 1280, 0, 0), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(pixel_at(*rows, 1280, 1279, 719), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(pixel_at(*rows, 1280, 20, 160), (Rgba{8, 7, 10, 255}));  // tile's top-left
    EXPECT_EQ(pixel_at(*rows, 1280, 419, 559)[3], 255);
    EXPECT_EQ(pixel_at(*rows, 1280, 19, 160)[3], 0);
    EXPECT_EQ(pixel_at(*rows, 1280, 20, 159)[3], 0);
    EXPECT_EQ(pixel_at(*rows, 1280, 420, 560)[3], 0);

    // A smaller region is the top-left part of the whole.
    auto part = read_rgba(target.texture.id(), 30, 200);
    ASSERT_TRUE(part.has_value());
    ASSERT_EQ(part->size(), 30u * 4 * 200);
    // Every 37th row and 7th column of the 30 x 200 region is compared with the same x, y in the
    // full read.
    for (std::uint32_t y = 0; y < 200; y += 37)
        for (std::uint32_t x = 0; x < 30; x += 7)
            EXPECT_EQ(pixel_at(*part, 30, x, y), pixel_at(*rows, 1280, x, y));

    // Later tiles keep what is there; a clearing draw clears the whole target.
    draw_cell(pipeline, target, fill_uniforms(look, 0, BackgroundMode::DarkGround, true),
              CellRect{440, 160, 400, 400}, false);
    rows = read_rgba(target.texture.id(), 1280, 720);
    EXPECT_EQ(pixel_at(*rows, 1280, 20, 160)[3], 255);
    EXPECT_EQ(pixel_at(*rows, 1280, 440, 160)[3], 255);
    draw_cell(pipeline, target, fill_uniforms(look, 0, BackgroundMode::DarkGround, true),
              CellRect{860, 160, 400, 400}, true);
    rows = read_rgba(target.texture.id(), 1280, 720);
    EXPECT_EQ(pixel_at(*rows, 1280, 20, 160)[3], 0);
    EXPECT_EQ(pixel_at(*rows, 1280, 860, 160)[3], 255);
}

TEST(ReadBack, RegionLargerThanTheTextureIsAnError) {
    test_pipeline();
    FxTarget target = make_target(16);
    // A 17-pixel-wide region on a 16-pixel texture must fail, with the texture's size "16 x 16"
    // named in the error.
    auto rows = read_rgba(target.texture.id(), 17, 16);
    ASSERT_FALSE(rows.has_value());
    EXPECT_NE(rows.error().find("16 x 16"), std::string::npos) << rows.error();
}

// ---------------------------------------------------------------- atlas and still

TEST(Atlas, GridZeroDrawsNothingAndGridOneIsTheStillAtTimeZero) {
    const FxPipeline& pipeline = test_pipeline();
    const Params look = preset("Campfire");
    // Grid 0 still returns a full 1024 x 1024 sheet, every byte zero.
    auto empty = render_atlas(pipeline, look, 0, BackgroundMode::None);
    ASSERT_TRUE(empty.has_value());
    ASSERT_EQ(empty->size(), 1024u * 1024 * 4);
    EXPECT_EQ(std::count(empty->begin(), empty->end(), 0), std::ptrdiff_t(empty->size()));

    // With grid 1 the single cell is the whole sheet, so it must match a 1024-pixel still at time
    // 0 with the loop on.
    auto one = render_atlas(pipeline, look, 1, BackgroundMode::None);
    auto still = render_still(pipeline, look, 0.0f, true, 1024);
    ASSERT_TRUE(one.has_value() && still.has_value());
    EXPECT_EQ(*one, *still);
}

// Grid 4 on the 1024 sheet gives 16 cells of 256 pixels over the 2 s loop, so frame n lies at n *
// 0.125 s. Frame 14 sits at column 14 % 4 = 2 and row 14 / 4 = 3. Each channel may differ by at
// most 1.
TEST(Atlas, FramesRunRowByRowFromTheTopLeft) {
    const FxPipeline& pipeline = test_pipeline();
    const Params look = preset("Spirit Flame");  // loop of 2 s
    auto atlas = render_atlas(pipeline, look, 4, BackgroundMode::None);
    ASSERT_TRUE(atlas.has_value());
    // Frame 0 top-left at 0 s, frame 5 (column 1, row 1) at 0.625 s, frame 14 (2, 3) at 1.75 s.
    for (auto [frame, time] : {std::pair{0u, 0.0f}, std::pair{5u, 0.625f}, std::pair{14u, 1.75f}}) {
        auto still = render_still(pipeline, look, time, true, 256);
        ASSERT_TRUE(still.has_value());
        const std::uint32_t x0 = (frame % 4) * 256, y0 = (frame / 4) * 256;
        int worst = 0;
        for (std::uint32_t y = 0; y < 256; ++y)
            for (std::uint32_t x = 0; x < 256; ++x) {
                const Rgba a = pixel_at(*atlas, 1024, x0 + x, y0 + y), b = pixel_at(*still, 256, x, y);
                for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs(int(a[c]) - int(b[c])));
            }
        EXPECT_LE(worst, 1) << "frame " << frame;
    }
}

TEST(Atlas, FractionalCellsCoverTheWholeSheet) {
    // Grid 3 makes cells about 341.33 pixels wide. With the opaque dark ground, any pixel left
    // uncovered between fractional cells would have alpha below 255.
    auto atlas = render_atlas(test_pipeline(), preset("Campfire"), 3, BackgroundMode::DarkGround);
    ASSERT_TRUE(atlas.has_value());
    for (std::size_t i = 3; i < atlas->size(); i += 4) ASSERT_EQ((*atlas)[i], 255) << i / 4;
}

TEST(Atlas, FlameStandsUpright) {
    auto still = render_still(test_pipeline(), preset("Campfire"), 0.0f, true, 256);
    ASSERT_TRUE(still.has_value());
    // The flame's base is near the bottom of the cell, its tip toward the top: the
    // widest row lies in the lower half.
    std::uint32_t widest_row = 0, widest = 0;
    // Counts the pixels in each row with alpha above 128. The widest row must be wider than 40
    // pixels and lie below row 140 of 256, counted from the top.
    for (std::uint32_t y = 0; y < 256; ++y) {
        std::uint32_t count = 0;
        for (std::uint32_t x = 0; x < 256; ++x) count += pixel_at(*still, 256, x, y)[3] > 128;
        if (count > widest) widest = count, widest_row = y;
    }
    EXPECT_GT(widest, 40u);
    EXPECT_GT(widest_row, 140u);
}

// ---------------------------------------------------------------- loop and edge

const char* const fire_presets[] = {"Campfire", "Spirit Flame", "Wild Fire", "Toon Fire",
                                    "Cursed Flame", "Dragon Breath"};

// Renders at time 0 against one full loop later, and at three loops plus 0.3 s against 0.3 s. Each
// pair must differ by less than 3 in every byte.
TEST(Loop, StillsOneLoopApartMatch) {
    for (const char* name : fire_presets) {
        const Params look = preset(name);
        auto start = render_still(test_pipeline(), look, 0.0f, true, 256);
        auto end = render_still(test_pipeline(), look, look.loop_len, true, 256);
        auto later = render_still(test_pipeline(), look, 3.0f * look.loop_len + 0.3f, true, 256);
        auto shifted = render_still(test_pipeline(), look, 0.3f, true, 256);
        ASSERT_TRUE(start && end && later && shifted);
        EXPECT_LT(max_byte_difference(*start, *end), 3) << name;
        EXPECT_LT(max_byte_difference(*later, *shifted), 3) << name;
    }
}

// The moment 1/256 of a loop before its end must differ from the start by less than a quarter of
// what the mid-loop picture differs. With the loop off, the pictures at one loop length and at 0
// must differ by more than twice that seam plus 0.5.
TEST(Loop, LastMomentFlowsIntoTheFirst) {
    for (const char* name : fire_presets) {
        const Params look = preset(name);
        const float lp = look.loop_len;
        auto at = [&](float t, bool loop) { return render_still(test_pipeline(), look, t, loop, 128).value(); };
        const RgbaRows start = at(0, true);
        const double seam = mean_difference(at(lp * (1 - 1.0f / 256), true), start);
        const double half = mean_difference(at(lp * 0.5f, true), start);
        EXPECT_LT(seam, half * 0.25) << name;
        // Without the loop flag the noise flows on and the picture does not come back.
        EXPECT_GT(mean_difference(at(lp, false), at(0, false)), seam * 2 + 0.5) << name;
    }
}

// Each of the 16 cells in a 4 x 4 atlas must draw something, yet keep alpha below 26 (about a
// tenth of 255) on its border pixels.
TEST(Edge, NothingReachesACellsBorder) {
    for (const char* name : fire_presets) {
        auto atlas = render_atlas(test_pipeline(), preset(name), 4, BackgroundMode::None);
        ASSERT_TRUE(atlas.has_value());
        for (std::uint32_t cell = 0; cell < 16; ++cell) {
            const std::uint32_t x0 = (cell % 4) * 256, y0 = (cell / 4) * 256;
            EXPECT_TRUE(cell_has_alpha(*atlas, 1024, x0, y0, 256)) << name << " cell " << cell;
            EXPECT_LT(max_border_alpha(*atlas, 1024, x0, y0, 256), 26) << name << " cell " << cell;
        }
    }
}

// An index of 10.4 must draw exactly what the preset's own index draws. Values that round to 11
// and to 0 must draw the same picture as each other, and a picture different from the preset's.
TEST(EffectIndex, RoundsToTheNearestEffect) {
    Params look = preset("Dragon Breath");
    FxUniforms u = fill_uniforms(look, 0.5f, BackgroundMode::None, true);
    const RgbaRows breath = draw(u, 128);
    u.effect = 10.4f;
    EXPECT_EQ(draw(u, 128), breath);
    u.effect = 10.6f;  // rounds to 11: drawn as the flame
    const RgbaRows eleven = draw(u, 128);
    u.effect = -0.4f;
    EXPECT_EQ(draw(u, 128), eleven);
    u.effect = 0.0f;
    EXPECT_EQ(draw(u, 128), eleven);
    EXPECT_NE(eleven, breath);
}

// Each look's effect program is compared with the full shader drawing the same uniforms at 0.37 of
// its loop, within 1 per byte.
TEST(EffectPrograms, EachEffectsOwnProgramDrawsWhatTheFullShaderDraws) {
    const FxPipeline& specialised = test_pipeline();
    // The full shader, which dispatches on the look's effect index, lent to the slot of
    // each look's effect for its draw (compiled once: it is slow to build).
    FxPipeline full = fx_pipeline_new().value();
    GlObject full_shader = gl_program_from_source(fx_glsl, "fx full").value();
    // The full shader's block U is bound to binding point 0 before it is used.
    glUniformBlockBinding(full_shader.id(), glGetUniformBlockIndex(full_shader.id(), "U"), 0);
    for (const Params& look : builtin_presets()) {
        const FxUniforms u = fill_uniforms(look, 0.37f * look.loop_len, BackgroundMode::None, true);
        FxTarget a = make_target(96), b = make_target(96);
        draw_cell(specialised, a, u, CellRect{0, 0, 96, 96}, true);
        // The full shader is swapped into the look's effect slot for the draw and swapped back
        // afterwards, so full_shader keeps the program for the next look.
        std::swap(full.by_effect[look.effect], full_shader);
        draw_cell(full, b, u, CellRect{0, 0, 96, 96}, true);
        std::swap(full.by_effect[look.effect], full_shader);
        EXPECT_LE(max_byte_difference(read_rgba(a.texture.id(), 96, 96).value(),
                                      read_rgba(b.texture.id(), 96, 96).value()),
                  1)
            << look.name;
    }
}

// ---------------------------------------------------------------- backgrounds

TEST(Background, ModesComposeTheSameColourAndAlpha) {
    // At (2, 2) nothing is drawn. None is transparent there, DarkGround shows {8, 7, 10}, and
    // Normal shows the light checker square {33, 32, 34}. Normal is dark {23, 22, 24} at (10, 2),
    // and Additive is light again at (10, 10).
    const Params look = preset("Campfire");
    const std::uint32_t side = 128;
    const RgbaRows none = draw_look(look, 0.4f, BackgroundMode::None, side);
    const RgbaRows normal = draw_look(look, 0.4f, BackgroundMode::Normal, side);
    const RgbaRows additive = draw_look(look, 0.4f, BackgroundMode::Additive, side);
    const RgbaRows dark = draw_look(look, 0.4f, BackgroundMode::DarkGround, side);

    // Where nothing is drawn: transparent, the checker (light top-left square), the dark ground.
    EXPECT_EQ(pixel_at(none, side, 2, 2)[3], 0);
    EXPECT_EQ(pixel_at(dark, side, 2, 2), (Rgba{8, 7, 10, 255}));
    EXPECT_EQ(pixel_at(normal, side, 2, 2), (Rgba{33, 32, 34, 255}));
    EXPECT_EQ(pixel_at(normal, side, 10, 2), (Rgba{23, 22, 24, 255}));  // second square: dark
    EXPECT_EQ(pixel_at(additive, side, 10, 10), (Rgba{33, 32, 34, 255}));

    int drawn = 0;
    for (std::uint32_t y = 0; y < side; ++y)
        for (std::uint32_t x = 0; x < side; ++x) {
            const Rgba c = pixel_at(none, side, x, y);
            const float a = c[3] / 255.0f;
            drawn += c[3] > 0;
            const Rgba d = pixel_at(dark, side, x, y), n = pixel_at(normal, side, x, y),
                       s = pixel_at(additive, side, x, y);
            // Every mode other than None must be opaque everywhere.
            ASSERT_EQ(d[3], 255);
            ASSERT_EQ(n[3], 255);
            ASSERT_EQ(s[3], 255);
            // The dark ground in 0..1. Times 255 it gives about 7.65, 6.89 and 10.2, which round
            // to the {8, 7, 10} seen above. The dark picture must equal the straight-alpha None
            // picture mixed over this ground, within 2.5.
            const float ground3[3] = {0.03f, 0.027f, 0.04f};
            for (int k = 0; k < 3; ++k) {
                const float expected = (ground3[k] * (1 - a) + c[k] / 255.0f * a) * 255.0f;
                ASSERT_NEAR(d[k], expected, 2.5) << x << "," << y;
                // Additive may fall short of Normal by at most 1, to allow for rounding.
                ASSERT_GE(s[k] + 1, n[k]) << x << "," << y;  // added light is never darker
            }
        }
    // More than 1000 drawn pixels makes sure the comparisons ran over the flame and not only over
    // empty ground.
    EXPECT_GT(drawn, 1000);
}

// ---------------------------------------------------------------- toon look

// The ramp in 8 bits, as the shader mixes it.
Rgba ramp8(const Params& look, float x) {
    // x is clamped to 0..1 and spread over the three segments between the four stops. For x = 0.5,
    // t = 1.5, i = 1 and f = 0.5, halfway between stops 1 and 2. For x = 1, t = 3, i = 2 and f =
    // 1, which gives stop 3 exactly.
    const float t = std::clamp(x, 0.0f, 1.0f) * 3.0f;
    const int i = t < 1 ? 0 : t < 2 ? 1 : 2;
    const float f = t - float(i);
    Rgba out{0, 0, 0, 255};
    for (int k = 0; k < 3; ++k)
        out[k] = std::uint8_t(std::lround((look.colors[i][k] * (1 - f) + look.colors[i + 1][k] * f) * 255));
    return out;
}

// Compares RGB only, within 1 per channel, ignoring alpha.
bool near(const Rgba& a, const Rgba& b) {
    for (int k = 0; k < 3; ++k)
        if (std::abs(int(a[k]) - int(b[k])) > 1) return false;
    return true;
}

TEST(Toon, BandsAreFlatRampColours) {
    // Bands 1, 2 and 4 give that many colours, 2.5 gives 2, and 0 and -3 give 1.
    const std::pair<float, int> cases[] = {{1, 1}, {2, 2}, {4, 4}, {2.5f, 2}, {0, 1}, {-3, 1}};
    for (auto [bands, expected_bands] : cases) {
        Params look = preset("Toon Fire");
        look.outline = 0;
        look.bands = bands;
        const RgbaRows rows = draw_look(look, 0.3f, BackgroundMode::None, 256);
        std::vector<Rgba> expected;
        // Band k of n takes the ramp colour at k / n. For n = 2 that means the colours at 0.5 and
        // at 1.
        for (int k = 1; k <= expected_bands; ++k) expected.push_back(ramp8(look, float(k) / expected_bands));
        std::set<int> seen;
        int opaque = 0;
        for (std::uint32_t y = 0; y < 256; ++y)
            for (std::uint32_t x = 0; x < 256; ++x) {
                const Rgba c = pixel_at(rows, 256, x, y);
                // With the outline off, every opaque pixel must match one band colour and each
                // band must appear. If two band colours are close, match ends up as the last one
                // that fits.
                if (c[3] != 255) continue;
                ++opaque;
                int match = -1;
                for (int k = 0; k < expected_bands; ++k)
                    if (near(c, expected[k])) match = k;
                ASSERT_GE(match, 0) << "bands " << bands << " colour at " << x << "," << y;
                seen.insert(match);
            }
        EXPECT_GT(opaque, 2000) << bands;
        EXPECT_EQ(int(seen.size()), expected_bands) << "bands " << bands;
    }
}

// Pixels showing the outline colour.
int outline_pixels(const Params& look, std::uint32_t side) {
    const RgbaRows rows = draw_look(look, 0.3f, BackgroundMode::None, side);
    // The outline colour is rounded to bytes. Opaque pixels within 1 of it are counted.
    const Rgba outline{std::uint8_t(std::lround(look.outline_color[0] * 255)),
                       std::uint8_t(std::lround(look.outline_color[1] * 255)),
                       std::uint8_t(std::lround(look.outline_color[2] * 255)), 255};
    int count = 0;
    for (std::uint32_t y = 0; y < side; ++y)
        for (std::uint32_t x = 0; x < side; ++x) {
            const Rgba c = pixel_at(rows, side, x, y);
            count += c[3] == 255 && near(c, outline);
        }
    return count;
}

TEST(Toon, OutlineWidthScalesWithTheCell) {
    Params look = preset("Toon Fire");
    look.outline = 2;
    const int at256 = outline_pixels(look, 256);
    const int at512 = outline_pixels(look, 512);
    look.outline = 4;
    const int wider = outline_pixels(look, 256);
    look.outline = 0;
    // Outline 0 must leave no outline pixels. Outline 4 must give more than twice the pixels of
    // outline 2 at the same cell size.
    EXPECT_EQ(outline_pixels(look, 256), 0);
    EXPECT_GT(at256, 100);
    EXPECT_GT(wider, at256 * 2);
    // Outline 2 on a 512-pixel cell is as many pixels wide as outline 4 on a 256-pixel
    // cell; the same shape at twice the size has twice the perimeter.
    EXPECT_NEAR(double(at512) / wider, 2.0, 0.4);
}

// ---------------------------------------------------------------- contexts and kept pictures

TEST(GlObjects, AreDeletedOnlyUnderTheContextThatMadeThem) {
    test_pipeline();
    GLuint name = 0;
    {
        // A target made and destroyed under the current context has its texture deleted.
        const FxTarget target = make_target(4);
        name = target.texture.id();
    }
    EXPECT_FALSE(glIsTexture(name)) << "deleted under its own context";

    std::optional<FxTarget> old = make_target(4);
    name = old->texture.id();
    // Once another context has been reported current, destroying the old target leaves its texture
    // name alone. The test deletes it itself so it is not left behind.
    gl_context_made_current();  // what a window with a new context says
    old.reset();
    EXPECT_TRUE(glIsTexture(name)) << "the name belongs to the old context: left alone";
    glDeleteTextures(1, &name);
}

// draw_cell_if_changed compares the wanted drawing with the last one by bytes. An identical
// drawing is skipped. A different one is drawn and recorded, so NaNs with equal bytes count as the
// same, while -0 and 0 count as different.
TEST(KeptPicture, IsDrawnAgainOnlyWhenItsDrawingChanges) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    const FxPipeline& pipeline = test_pipeline();
    const FxTarget target = make_target(64);
    const Params look = preset("Campfire");
    Params nan_look = look;
    nan_look.glow = nan;
    const auto drawing = [](const Params& l, float time, BackgroundMode mode, CellRect rect) {
        return CellDrawing{fill_uniforms(l, time, mode, true), rect};
    };
    const CellRect whole{0, 0, 64, 64};
    const struct {
        const char* what;
        CellDrawing wanted;
        bool draws;
    } steps[] = {
        {"the first", drawing(look, 0.4f, BackgroundMode::Normal, whole), true},
        {"the same again", drawing(look, 0.4f, BackgroundMode::Normal, whole), false},
        {"another time", drawing(look, 0.5f, BackgroundMode::Normal, whole), true},
        {"another ground", drawing(look, 0.5f, BackgroundMode::Additive, whole), true},
        {"a smaller cell", drawing(look, 0.5f, BackgroundMode::Additive, {0, 0, 32, 32}), true},
        {"the whole cell again", drawing(look, 0.5f, BackgroundMode::Additive, whole), true},
        {"a look holding a NaN", drawing(nan_look, 0.5f, BackgroundMode::Additive, whole), true},
        {"that look again: bytes equal where numbers do not", drawing(nan_look, 0.5f, BackgroundMode::Additive, whole),
         false},
        {"-0 for 0: other bytes, drawn again", drawing(nan_look, 0.5f, BackgroundMode::Additive, {-0.0f, 0, 64, 64}),
         true},
    };
    // Starts empty, so the first step must draw.
    std::optional<CellDrawing> drawn;
    for (const auto& step : steps) {
        EXPECT_EQ(draw_cell_if_changed(pipeline, target, drawn, step.wanted), step.draws) << step.what;
        ASSERT_TRUE(drawn);
        EXPECT_TRUE(same_drawing(*drawn, step.wanted)) << step.what;
        // After every step, drawn or skipped, the kept target must match a fresh draw of the
        // wanted drawing.
        const FxTarget fresh = make_target(64);
        draw_cell(pipeline, fresh, step.wanted.uniforms, step.wanted.rect, true);
        EXPECT_EQ(read_rgba(target.texture.id(), 64, 64).value(), read_rgba(fresh.texture.id(), 64, 64).value())
            << step.what;
    }
}

}  // namespace
