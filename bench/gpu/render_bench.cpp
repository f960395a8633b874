// The export path of the effect renderer: an 8 x 8 Campfire atlas rendered and read
// back, and its PNG encoded with the export settings against libpng's defaults.
#include <benchmark/benchmark.h>


#include "bench_pipeline.h"
#include "builtin_presets.h"
#include "fx_render.h"
#include "png_write.h"

namespace {

const RgbaRows& campfire_atlas() {
    static const RgbaRows rows =
        render_atlas(bench_pipeline(), builtin_presets()[0], 8, BackgroundMode::None).value();
    return rows;
}

void BM_CampfireAtlas8x8(benchmark::State& state) {
    const Params look = builtin_presets()[0];
    for (auto _ : state) {
        auto rows = render_atlas(bench_pipeline(), look, 8, BackgroundMode::None);
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_CampfireAtlas8x8)->Unit(benchmark::kMillisecond)->UseRealTime();

// Arg 1: the export settings; 0: libpng's defaults.
void BM_EncodeAtlasPng(benchmark::State& state) {
    const RgbaRows& rows = campfire_atlas();
    const bool fast = state.range(0) == 1;
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto png = encode_png(1024, 1024, rows, -1, fast);
        bytes = png->size();
        benchmark::DoNotOptimize(png);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(rows.size()));
    state.counters["file_bytes"] = double(bytes);
}
BENCHMARK(BM_EncodeAtlasPng)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
