#pragma once
// Shared by the GPU tests: one windowless context and fx pipeline per test program
// (current on the main thread, where gtest runs every test), and picture helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstdio>

#include "gpu/fx_pipeline.h"
#include "gpu/fx_render.h"
#include "gpu/gpu_context.h"

inline const FxPipeline& test_pipeline() {
    static auto gpu = init_gpu();
    if (!gpu) {
        std::fprintf(stderr, "GPU tests need a GL context: %s\n", gpu.error().c_str());
        std::abort();
    }
    static auto pipeline = fx_pipeline_new();
    if (!pipeline) {
        std::fprintf(stderr, "fx shader: %s\n", pipeline.error().c_str());
        std::abort();
    }
    return *pipeline;
}

using Rgba = std::array<std::uint8_t, 4>;

inline Rgba pixel_at(const RgbaRows& rows, std::uint32_t width, std::uint32_t x, std::uint32_t y) {
    const std::size_t i = (std::size_t(y) * width + x) * 4;
    return {rows[i], rows[i + 1], rows[i + 2], rows[i + 3]};
}

// The largest difference of any byte between two pictures of the same size.
inline int max_byte_difference(const RgbaRows& a, const RgbaRows& b) {
    int worst = 0;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    return worst;
}

// The largest alpha on the one-pixel border of the square cell at (x0, y0) of `side`.
inline int max_border_alpha(const RgbaRows& rows, std::uint32_t width, std::uint32_t x0,
                            std::uint32_t y0, std::uint32_t side) {
    int worst = 0;
    for (std::uint32_t k = 0; k < side; ++k) {
        for (auto [x, y] : {std::pair{x0 + k, y0}, std::pair{x0 + k, y0 + side - 1},
                            std::pair{x0, y0 + k}, std::pair{x0 + side - 1, y0 + k}})
            worst = std::max(worst, int(pixel_at(rows, width, x, y)[3]));
    }
    return worst;
}

// Whether any pixel of the square cell has non-zero alpha.
inline bool cell_has_alpha(const RgbaRows& rows, std::uint32_t width, std::uint32_t x0,
                           std::uint32_t y0, std::uint32_t side) {
    for (std::uint32_t y = y0; y < y0 + side; ++y)
        for (std::uint32_t x = x0; x < x0 + side; ++x)
            if (pixel_at(rows, width, x, y)[3] != 0) return true;
    return false;
}
