// The export path of the effect renderer: an 8 x 8 Campfire atlas rendered and read back,
// and what a batch mode pays before its first picture. Its PNG encoding is measured in
// png_bench.cpp.
#include <benchmark/benchmark.h>

#include "support/bench_pipeline.h"
#include "presets/builtin_presets.h"
#include "gpu/fx_render.h"

namespace {

// Making the fx pipeline and drawing the first flame cell: the programs it compiles and
// the driver's code for the drawn one (taken from Mesa's shader cache once warm).
void BM_PipelineAndFirstCell(benchmark::State& state) {
    bench_pipeline();  // the context
    const Params look = builtin_presets()[0];
    for (auto _ : state) {
        auto pipeline = fx_pipeline_new();
        auto rows = render_still(*pipeline, look, 0.5f, true, 16);
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_PipelineAndFirstCell)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CampfireAtlas8x8(benchmark::State& state) {
    const Params look = builtin_presets()[0];
    for (auto _ : state) {
        auto rows = render_atlas(bench_pipeline(), look, 8, BackgroundMode::None);
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_CampfireAtlas8x8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
