/*
 * Shared helpers of the batch modes: starting the windowless GPU and printing why it fails, and
 * checking a sheet's side before any rendering.
 */
#include "main/batch_render.h"

std::optional<WindowlessGpu> start_batch_gpu() {
    auto gpu = windowless_gpu_new();
    if (!gpu) {
        print_error_line(gpu.error());
        return std::nullopt;
    }
    return std::move(*gpu);
}

std::optional<std::string> sheet_size_problem(std::uint32_t cell, std::uint32_t grid,
                                              std::uint32_t max_side) {
    if (grid == 0) return "sheet: the grid side must be at least 1";
    if (cell == 0) return "sheet: the cell size must be at least 1";
    // Multiplied in 64 bits so a large grid and cell cannot wrap under the limit: 65536 x 65536
    // would wrap to 0 in 32 bits.
    const std::uint64_t side = std::uint64_t(grid) * cell;
    if (side > max_side)
        return "sheet: " + std::to_string(grid) + " x " + std::to_string(cell) + " px = " +
               std::to_string(side) + " px is larger than the largest texture side (" +
               std::to_string(max_side) + " px)";
    return std::nullopt;
}
