// The export path of the effect renderer: an 8 x 8 Campfire atlas rendered and read back.
// Its PNG encoding is measured in png_bench.cpp.
#include <benchmark/benchmark.h>

#include "bench_pipeline.h"
#include "builtin_presets.h"
#include "fx_render.h"

namespace {

void BM_CampfireAtlas8x8(benchmark::State& state) {
    const Params look = builtin_presets()[0];
    for (auto _ : state) {
        auto rows = render_atlas(bench_pipeline(), look, 8, BackgroundMode::None);
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_CampfireAtlas8x8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
