// The 8 x 8 flipbook atlas (render plus read-back) of every built-in preset that is not
// fire, on this machine's renderer: how long each effect takes at its heaviest.
#include <benchmark/benchmark.h>

#include <string>

#include "support/bench_pipeline.h"
#include "presets/builtin_presets.h"
#include "gpu/fx_render.h"

namespace {

void atlas_8x8(benchmark::State& state, const Params& look) {
    for (auto _ : state) {
        auto rows = render_atlas(bench_pipeline(), look, 8, BackgroundMode::None);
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
