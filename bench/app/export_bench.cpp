// What a click on "Export Flipbook..." costs beyond the render itself: the 8 x 8 Campfire
// atlas rendered alone, and the whole export (dialog answered at once, render, read-back,
// encoding, the file written and synced) as the button runs it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/app.h"
#include "presets/builtin_presets.h"
#include "app/export_png.h"
#include "gpu/fx_render.h"
#include "gpu/gpu_context.h"

namespace {

const std::filesystem::path& out_folder() {
    static const std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() / "tavrelin-export-bench";
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

FileDialogResult choose_sheet(FileDialogKind, const FileDialogRequest&) {
    return std::optional(out_folder() / "campfire_8x8.png");
}

std::expected<std::shared_ptr<LinkState>, std::string> no_link() { return std::make_shared<LinkState>(); }

// An editor whose preview has made its GPU objects, as after its first frame.
App& editor() {
    static const auto gpu = init_gpu();  // current for the whole run
    static App app = [] {
        if (!gpu) {
            std::fprintf(stderr, "no GL context: %s\n", gpu.error().c_str());
            std::exit(2);
        }
        auto pipeline = fx_pipeline_new();
        if (!pipeline) {
            std::fprintf(stderr, "fx shader: %s\n", pipeline.error().c_str());
            std::exit(2);
        }
        App made = app_new(std::nullopt, no_link);
        made.preview_2d = Preview2d{nullptr, make_target(512), std::move(*pipeline), std::nullopt};
        made.show_dialog = choose_sheet;
        return made;
    }();
    return app;
}

void BM_CampfireAtlas8x8(benchmark::State& state) {
    const App& app = editor();
    for (auto _ : state) {
        auto rows = render_atlas(app.preview_2d->pipeline, app.look, 8, BackgroundMode::None);
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_CampfireAtlas8x8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExportFlipbook8x8(benchmark::State& state) {
    App& app = editor();
    for (auto _ : state) {
        export_png(app, true);
        if (app.status.rfind("Saved ", 0) != 0) state.SkipWithError(app.status.c_str());
    }
}
BENCHMARK(BM_ExportFlipbook8x8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
