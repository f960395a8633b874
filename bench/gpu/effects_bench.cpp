// The 8 x 8 flipbook atlas (render plus read-back) of every built-in preset that is not
// fire, on this machine's renderer: how long each effect takes at its heaviest.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "builtin_presets.h"
#include "fx_pipeline.h"
#include "fx_render.h"
#include "gpu_context.h"

namespace {

const FxPipeline& pipeline() {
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

void atlas_8x8(benchmark::State& state, const Params& look) {
    for (auto _ : state) {
        auto rows = render_atlas(pipeline(), look, 8, BackgroundMode::None);
        if (!rows) state.SkipWithError(rows.error().c_str());
        benchmark::DoNotOptimize(rows);
    }
}

// One benchmark per preset; the fire effects have their own.
const bool registered = [] {
    for (const Params& look : builtin_presets()) {
        if (look.effect == std::uint32_t(EffectKind::Flame) || look.effect == std::uint32_t(EffectKind::Breath))
            continue;
        benchmark::RegisterBenchmark(("atlas_8x8/" + look.name).c_str(), atlas_8x8, look)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()  // the renderer's own threads do the work
            ->MinTime(2.0);
    }
    return true;
}();

}  // namespace
