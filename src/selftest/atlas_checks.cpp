/*
 * Measures a rendered 4 x 4 atlas and the two stills at the ends of a loop, then turns each
 * measure into a named check. alpha_sums and edge_alpha visit every pixel of the atlas once and
 * read only its alpha byte through alpha_at, which gives 0 past the end so a short buffer never
 * reads out of range. loop_difference compares the two stills byte by byte. Each *_check function
 * pairs a pass condition with a message that carries the measured value, ready for
 * CheckReport::add.
 */
#include "selftest/atlas_checks.h"

#include <algorithm>
#include <cstdlib>

#include "gpu/fx_render.h"

namespace {

// Pixels along one cell side: atlas_side over the grid, so 256 for the 1024-pixel atlas the header
// describes.
constexpr std::uint32_t cell_side = atlas_side / check_grid;
// Four bytes per RGBA pixel, so a 1024-pixel row is 4096 bytes.
constexpr std::size_t row_bytes = std::size_t(atlas_side) * 4;
// A cell's border alpha must stay below this: a shape that reaches the edge of its cell
// shows a seam when the flipbook plays.
constexpr std::uint8_t edge_limit = 26;
// Two ends of a seamless loop may differ by rounding, never by more.
constexpr int loop_limit = 3;

// The alpha byte of pixel (x, y) of the atlas, 0 beyond its end.
std::uint8_t alpha_at(std::span<const std::uint8_t> atlas, std::uint32_t x, std::uint32_t y) {
    // Byte 3 of each pixel is alpha. For example, pixel (1, 0) gives 0 + 4 + 3 = 7.
    const std::size_t i = std::size_t(y) * row_bytes + std::size_t(x) * 4 + 3;
    return i < atlas.size() ? atlas[i] : 0;
}

}  // namespace

AlphaSums alpha_sums(std::span<const std::uint8_t> atlas) {
    AlphaSums sums{};
    // The cell index is the cell row times 4 plus the cell column. For example, pixel (300, 600)
    // lands in cell 600/256*4 + 300/256 = 2*4 + 1 = 9.
    for (std::uint32_t y = 0; y < atlas_side; ++y)
        for (std::uint32_t x = 0; x < atlas_side; ++x)
            sums[y / cell_side * check_grid + x / cell_side] += alpha_at(atlas, x, y);
    return sums;
}

std::uint8_t edge_alpha(std::span<const std::uint8_t> atlas) {
    std::uint8_t worst = 0;
    for (std::uint32_t y = 0; y < atlas_side; ++y) {
        // The position inside the cell, 0..cell_side-1. Rows 0 and cell_side-1 of every cell
        // belong wholly to its border ring.
        const std::uint32_t in_cell = y % cell_side;
        const bool whole_row = in_cell == 0 || in_cell == cell_side - 1;
        for (std::uint32_t x = 0; x < atlas_side; ++x) {
            const std::uint32_t across = x % cell_side;
            // On the other rows, only the first and last column of each cell count. For example, x
            // = 256 is column 0 of the second cell.
            if (whole_row || across == 0 || across == cell_side - 1)
                worst = std::max(worst, alpha_at(atlas, x, y));
        }
    }
    return worst;
}

int loop_difference(const std::expected<RgbaRows, std::string>& first,
                    const std::expected<RgbaRows, std::string>& last) {
    // 255 is the largest possible byte difference, so a failed or empty still can never pass the
    // loop limit.
    if (!first || !last || first->empty() || last->empty()) return 255;
    // Only the common prefix is compared, so stills of different sizes still give a number.
    const std::size_t n = std::min(first->size(), last->size());
    int worst = 0;
    for (std::size_t i = 0; i < n; ++i) worst = std::max(worst, std::abs(int((*first)[i]) - int((*last)[i])));
    return worst;
}

Check atlas_size_check(const std::string& name, std::span<const std::uint8_t> atlas) {
    // The size must be exactly row_bytes * atlas_side. Both a short atlas and a long one fail.
    return {atlas.size() == row_bytes * atlas_side, name + ": atlas is 1024 x 1024"};
}

Check frames_drawn_check(const std::string& name, const AlphaSums& sums) {
    std::string list = "[";
    for (std::size_t c = 0; c < check_grid; ++c) list += (c ? ", " : "") + std::to_string(sums[c]);
    list += "]";
    // A zero sum means a cell with no alpha anywhere, that is, a frame that drew nothing.
    const bool ok = std::ranges::find(sums, std::uint64_t{0}) == sums.end();
    return {ok, name + ": every frame drawn (alpha sums " + list + ")"};
}

Check frames_change_check(const std::string& name, const AlphaSums& sums) {
    // not_equal_to finds any neighbouring pair of sums that differ, so this fails only when all
    // sixteen sums are equal.
    const bool ok = std::ranges::adjacent_find(sums, std::ranges::not_equal_to{}) != sums.end();
    return {ok, name + ": frames change"};
}

Check cell_edges_check(const std::string& name, std::uint8_t edge) {
    return {edge < edge_limit,
            name + ": frames stay off the cell edges (max edge alpha " + std::to_string(edge) + ")"};
}

Check loop_closes_check(const std::string& name, const std::expected<RgbaRows, std::string>& first,
                        const std::expected<RgbaRows, std::string>& last) {
    const int g = loop_difference(first, last);
    // When either still failed, the message shows "max diff 255".
    return {first && last && g < loop_limit, name + ": the loop closes (max diff " + std::to_string(g) + ")"};
}
