/*
 * Makes the context first, because the fx pipeline is built on it, and passes on either failure's
 * text unchanged.
 */
#include "gpu/windowless_gpu.h"

std::expected<WindowlessGpu, std::string> windowless_gpu_new() {
    auto context = init_gpu();
    if (!context) return std::unexpected(std::move(context.error()));
    auto fx = fx_pipeline_new();
    if (!fx) return std::unexpected(std::move(fx.error()));
    return WindowlessGpu{std::move(*context), std::move(*fx)};
}
