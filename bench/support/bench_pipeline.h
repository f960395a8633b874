#pragma once
// The GPU benchmarks' windowless context and fx pipeline, made once per program.
#include <cstdio>
#include <cstdlib>

#include "gpu/fx_pipeline.h"
#include "gpu/gpu_context.h"

inline const FxPipeline& bench_pipeline() {
    static auto gpu = init_gpu();
    if (!gpu) {
        std::fprintf(stderr, "no GL context: %s\n", gpu.error().c_str());
        std::exit(2);
    }
    static auto made = fx_pipeline_new();
    if (!made) {
        std::fprintf(stderr, "fx shader: %s\n", made.error().c_str());
        std::exit(2);
    }
    return *made;
}
