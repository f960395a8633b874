// The self-test's measures and checks of a preset's pictures, on small fixtures.
#include <gtest/gtest.h>

#include "selftest/atlas_checks.h"
#include "gpu/fx_render.h"

namespace {

// Cells are cell_side pixels square and laid out four per atlas row. Together with check_cells,
// this is what set_alpha and the expected sums assume.
constexpr std::uint32_t cell_side = 256;
constexpr std::size_t atlas_bytes = std::size_t(atlas_side) * atlas_side * 4;

// An atlas with opaque white colour everywhere and alpha 0, so that only alpha counts.
RgbaRows blank_atlas() {
    // Every byte starts at 255, then each fourth byte from index 3 (the alpha) is cleared.
    RgbaRows atlas(atlas_bytes, 255);
    for (std::size_t i = 3; i < atlas.size(); i += 4) atlas[i] = 0;
    return atlas;
}

void set_alpha(RgbaRows& atlas, std::uint32_t cell, std::uint32_t x, std::uint32_t y, std::uint8_t alpha) {
    // Example: cell 6, x 128, y 255 gives ax = 2 * 256 + 128 = 640 and ay = 1 * 256 + 255 = 511.
    const std::uint32_t ax = cell % 4 * cell_side + x, ay = cell / 4 * cell_side + y;
    // The atlas is row-major RGBA, and + 3 selects the alpha byte.
    atlas[(std::size_t(ay) * atlas_side + ax) * 4 + 3] = alpha;
}

// Cell c holds c + 1 at three pixels near its centre: sums 3, 6, ... 48.
RgbaRows counted_atlas() {
    RgbaRows atlas = blank_atlas();
    for (std::uint32_t c = 0; c < check_cells; ++c)
        for (std::uint32_t k = 0; k < 3; ++k) set_alpha(atlas, c, 127 + k, 128, std::uint8_t(c + 1));
    return atlas;
}

TEST(AtlasMeasures, AlphaSumsAreTakenPerCellInCellOrder) {
    AlphaSums expected{};
    // Three pixels of alpha c + 1 per cell give 3, 6, ... 48, in cell order.
    for (std::uint32_t c = 0; c < check_cells; ++c) expected[c] = 3 * (c + 1);
    EXPECT_EQ(alpha_sums(counted_atlas()), expected);

    const RgbaRows opaque(atlas_bytes, 255);
    AlphaSums full{};
    // A fully opaque cell sums to 256 * 256 * 255 = 16,711,680.
    full.fill(std::uint64_t(cell_side) * cell_side * 255);
    EXPECT_EQ(alpha_sums(opaque), full);
}

// Half the bytes cover the top two cell rows: cells 0 to 7 sum in full and 8 to 15 read as zero.
// edge_alpha still sees 255 in the bytes that are present.
TEST(AtlasMeasures, ShortAtlasCountsMissingBytesAsZero) {
    RgbaRows atlas(atlas_bytes / 2, 255);  // the top two rows of cells
    const AlphaSums sums = alpha_sums(atlas);
    for (std::uint32_t c = 0; c < check_cells; ++c)
        EXPECT_EQ(sums[c], c < 8 ? std::uint64_t(cell_side) * cell_side * 255 : 0) << c;
    EXPECT_EQ(edge_alpha(atlas), 255);
    // A full-length buffer passes even when all of its bytes are zero.
    EXPECT_TRUE(atlas_size_check("Short", RgbaRows(atlas_bytes)).ok);
    EXPECT_FALSE(atlas_size_check("Short", atlas).ok);
    EXPECT_EQ(atlas_size_check("Short", atlas).message, "Short: atlas is 1024 x 1024");
}

// A zero sum in any cell fails the check; the first, a middle and the last cell are tried. The
// message lists only the first four sums.
TEST(AtlasChecks, ABlankCellFailsEveryFrameDrawn) {
    const Check drawn = frames_drawn_check("Fixture", alpha_sums(counted_atlas()));
    EXPECT_TRUE(drawn.ok);
    EXPECT_EQ(drawn.message, "Fixture: every frame drawn (alpha sums [3, 6, 9, 12])");

    for (std::uint32_t blank : {0u, 6u, 15u}) {
        RgbaRows atlas = counted_atlas();
        for (std::uint32_t k = 0; k < 3; ++k) set_alpha(atlas, blank, 127 + k, 128, 0);
        const Check check = frames_drawn_check("Fixture", alpha_sums(atlas));
        EXPECT_FALSE(check.ok) << blank;
        if (blank == 0) {
            EXPECT_EQ(check.message, "Fixture: every frame drawn (alpha sums [0, 6, 9, 12])");
        }
    }
}

// Sixteen equal sums (200 each) fail. One cell reaching 201 is enough to pass.
TEST(AtlasChecks, SixteenEqualCellsFailFramesChange) {
    RgbaRows atlas = blank_atlas();
    for (std::uint32_t c = 0; c < check_cells; ++c) set_alpha(atlas, c, 100, 100, 200);
    const Check same = frames_change_check("Fixture", alpha_sums(atlas));
    EXPECT_FALSE(same.ok);
    EXPECT_EQ(same.message, "Fixture: frames change");

    set_alpha(atlas, 15, 101, 100, 1);  // only the last cell differs
    EXPECT_TRUE(frames_change_check("Fixture", alpha_sums(atlas)).ok);
}

// edge_alpha is the highest alpha on any cell's outer ring: rows 0 and 255 and columns 0 and 255.
// The check passes at 25 and fails from 26. counted_atlas's pixels sit at x 127 to 129 and y 128,
// off the ring, so they leave the edge at 0.
TEST(AtlasChecks, Alpha26OnACellBorderFailsTheEdgeCheck) {
    struct Spot {
        std::uint32_t cell, x, y;
    };
    // First and last row, first and last pixel of a middle row, corners, in several cells.
    const Spot ring[] = {{0, 0, 0}, {5, 128, 0}, {10, 0, 128}, {15, 255, 128}, {6, 128, 255}, {3, 255, 255}};
    for (const Spot& s : ring) {
        for (const auto& [alpha, ok] : {std::pair{std::uint8_t(25), true}, std::pair{std::uint8_t(26), false}}) {
            RgbaRows atlas = counted_atlas();
            set_alpha(atlas, s.cell, s.x, s.y, alpha);
            EXPECT_EQ(edge_alpha(atlas), alpha) << s.cell << " " << s.x << "," << s.y;
            const Check check = cell_edges_check("Fixture", edge_alpha(atlas));
            EXPECT_EQ(check.ok, ok) << s.cell << " " << s.x << "," << s.y;
            EXPECT_EQ(check.message, "Fixture: frames stay off the cell edges (max edge alpha " +
                                         std::to_string(alpha) + ")");
        }
    }
    // One pixel inside the ring is not on it.
    RgbaRows atlas = counted_atlas();
    // (1,1) and (254,254) are one pixel inside the ring, so even alpha 255 there leaves the edge
    // value at 0.
    set_alpha(atlas, 9, 1, 1, 255);
    set_alpha(atlas, 9, 254, 254, 255);
    EXPECT_EQ(edge_alpha(atlas), 0);
}

// The difference is the largest absolute per-byte gap, alpha included, over the shorter still. A
// failed read or an empty still reports 255. The check passes at 2 or below.
TEST(AtlasChecks, TheLoopClosesWithinADifferenceOfTwo) {
    using Still = std::expected<RgbaRows, std::string>;
    // Every byte is 100, so changed(at, by) yields a gap of exactly |by| at one byte.
    const RgbaRows base(std::size_t(check_still_side) * check_still_side * 4, 100);
    auto changed = [&](std::size_t at, int by) {
        RgbaRows other = base;
        other[at] = std::uint8_t(100 + by);
        return Still(other);
    };
    struct Case {
        Still first, last;
        int diff;
        bool ok;
    };
    const Case cases[] = {
        {base, base, 0, true},
        {base, changed(4000, 2), 2, true},
        {base, changed(4000, -2), 2, true},
        {base, changed(4000, 3), 3, false},
        {base, changed(3, -3), 3, false},  // alpha counts too
        {base, changed(base.size() - 1, 50), 50, false},
        {base, Still(std::unexpected("read-back failed")), 255, false},
        {Still(RgbaRows()), base, 255, false},
        {base, Still(RgbaRows(8, 101)), 1, true},  // over the shorter picture
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(loop_difference(c.first, c.last), c.diff) << i;
        const Check check = loop_closes_check("Fixture", c.first, c.last);
        EXPECT_EQ(check.ok, c.ok) << i;
        EXPECT_EQ(check.message, "Fixture: the loop closes (max diff " + std::to_string(c.diff) + ")") << i;
    }
}

// add prints "ok   " or "FAIL " before the message and counts the failures. result_line turns a
// zero count into "RESULT ALL OK".
TEST(CheckReport, LinesAndResult) {
    testing::internal::CaptureStdout();
    CheckReport report;
    report.add({true, "first"});
    report.add({false, "second"});
    report.add({false, "third"});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ok   first\nFAIL second\nFAIL third\n");
    EXPECT_EQ(report.failures, 2);
    EXPECT_EQ(result_line(report.failures), "RESULT FAILED 2");
    EXPECT_EQ(result_line(0), "RESULT ALL OK");
}

}  // namespace
