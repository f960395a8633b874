#include "batch_render.h"

#include <cstdio>

void print_error_line(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
}

void print_line(const std::string& text) {
    std::fprintf(stdout, "%s\n", text.c_str());
    std::fflush(stdout);
}

std::optional<BatchGpu> start_batch_gpu() {
    auto context = init_gpu();
    if (!context) {
        print_error_line(context.error());
        return std::nullopt;
    }
    auto fx = fx_pipeline_new();
    if (!fx) {
        print_error_line(fx.error());
        return std::nullopt;
    }
    return BatchGpu{std::move(*context), std::move(*fx)};
}

std::optional<std::string> sheet_size_problem(std::uint32_t cell, std::uint32_t grid,
                                              std::uint32_t max_side) {
    if (grid == 0) return "sheet: the grid side must be at least 1";
    if (cell == 0) return "sheet: the cell size must be at least 1";
    const std::uint64_t side = std::uint64_t(grid) * cell;
    if (side > max_side)
        return "sheet: " + std::to_string(grid) + " x " + std::to_string(cell) + " px = " +
               std::to_string(side) + " px is larger than the largest texture side (" +
               std::to_string(max_side) + " px)";
    return std::nullopt;
}
