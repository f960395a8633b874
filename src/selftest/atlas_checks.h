#pragma once
// What the self-test measures on a preset's pictures: its 4 x 4 atlas (1024 x 1024 RGBA
// rows, cell c the 256 x 256 square at column c % 4 and row c / 4) and two stills at the
// two ends of its loop.
#include <array>
#include <cstdint>
#include <expected>
#include <span>
#include <string>

#include "selftest/check_report.h"
#include "gpu/read_rgba.h"

inline constexpr std::uint32_t check_grid = 4;
inline constexpr std::uint32_t check_cells = check_grid * check_grid;
inline constexpr std::uint32_t check_still_side = 256;

using AlphaSums = std::array<std::uint64_t, check_cells>;

// The sum of the alpha bytes of each cell, in cell order. Bytes missing from a short
// atlas count as 0.
AlphaSums alpha_sums(std::span<const std::uint8_t> atlas);

// The largest alpha on any cell's border ring: its first and last rows, and the first
// and last pixels of its other rows.
std::uint8_t edge_alpha(std::span<const std::uint8_t> atlas);

// The largest difference between bytes at the same position (all four channels) over the
// shorter of the two stills; 255 when either failed or is empty.
int loop_difference(const std::expected<RgbaRows, std::string>& first,
                    const std::expected<RgbaRows, std::string>& last);

// The checks on those measures, named after the look.
Check atlas_size_check(const std::string& name, std::span<const std::uint8_t> atlas);
Check frames_drawn_check(const std::string& name, const AlphaSums& sums);
Check frames_change_check(const std::string& name, const AlphaSums& sums);
Check cell_edges_check(const std::string& name, std::uint8_t edge);
Check loop_closes_check(const std::string& name, const std::expected<RgbaRows, std::string>& first,
                        const std::expected<RgbaRows, std::string>& last);
