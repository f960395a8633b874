// Send to Roblox on the windowless context: one send of an 8 x 8 Campfire atlas (render,
// read-back, payload text) against render_atlas alone, and how often Live sends while a
// slider is dragged without pause, at 60 frames a second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "support/bench_pipeline.h"
#include "presets/builtin_presets.h"
#include "gpu/fx_render.h"
#include "app/studio.h"

namespace {

// An editor state that can send: the preview's objects and a link that binds no port.
App sending_app() {
    bench_pipeline();  // makes the context current
    App app;
    app.look = builtin_presets()[0];
    app.studio_link = std::make_shared<LinkState>();
    auto pipeline = fx_pipeline_new();
    if (!pipeline) std::abort();
    app.preview_2d = Preview2d{nullptr, make_target(512), std::move(*pipeline), std::nullopt};
    return app;
}

void BM_RenderAtlasCampfire8x8(benchmark::State& state) {
    const Params look = builtin_presets()[0];
    const FxPipeline& pipeline = bench_pipeline();
    for (auto _ : state) {
        auto rows = render_atlas(pipeline, look, 8, BackgroundMode::None);
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_RenderAtlasCampfire8x8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SendCampfire8x8(benchmark::State& state) {
    App app = sending_app();
    for (auto _ : state) send_to_studio(app);
    state.counters["text_bytes"] = double((**app.studio_link).latest->size());
}
BENCHMARK(BM_SendCampfire8x8)->Unit(benchmark::kMillisecond)->UseRealTime();

// Two seconds of a drag: every frame moves a slider by a little and runs the Live check
// with the frame's own clock reading; frames come every 1/60 s or as soon as a send ends.
void BM_LiveSendsDuringADrag(benchmark::State& state) {
    App app = sending_app();
    app.live_send = true;
    std::uint64_t sends = 0;
    double seconds = 0;
    for (auto _ : state) {
        const std::uint64_t first = (**app.studio_link).last_id;
        const auto start = EditorClock::now();
        auto next_frame = start;
        while (EditorClock::now() - start < std::chrono::seconds(2)) {
            app.look.glow += 0.001f;
            FrameHandle frame;
            live_resend(app, frame, EditorClock::now());
            next_frame += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next_frame);
        }
        sends += (**app.studio_link).last_id - first;
        seconds += std::chrono::duration<double>(EditorClock::now() - start).count();
    }
    state.counters["sends_per_second"] = double(sends) / seconds;
}
BENCHMARK(BM_LiveSendsDuringADrag)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(2);

}  // namespace
