#pragma once
// The GPU of the windowless modes (batch renders, the self-test): the EGL context of
// init_gpu, current on the calling thread, with its fx pipeline.
#include <expected>
#include <string>

#include "gpu/fx_pipeline.h"
#include "gpu/gpu_context.h"

// Members in this order so that the pipeline goes before the context it lives on.
struct WindowlessGpu {
    GpuContext context;
    FxPipeline fx;
};

// Fails with init_gpu's text, or with the driver's log when it refuses the fx shader.
std::expected<WindowlessGpu, std::string> windowless_gpu_new();
