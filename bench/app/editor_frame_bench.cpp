// What the editor's GUI adds to a frame: app_ui with the Texture view, rendered by ImGui's
// OpenGL 3 backend into a 1440 x 900 target, against the preview's draw_cell alone. Both
// wait for the GPU, so the times are whole frames on the software renderer.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include "app/app.h"
#include "support/bench_pipeline.h"
#include "presets/builtin_presets.h"
#include "app/frame.h"
#include "gpu/fx_render.h"
#include "app/ui_text.h"

namespace {

Params preset(const char* name) {
    for (Params& p : builtin_presets())
        if (p.name == name) return p;
    return {};
}

std::expected<std::shared_ptr<LinkState>, std::string> no_link() { return std::make_shared<LinkState>(); }

struct EditorBench {
    const FxPipeline& fx = bench_pipeline();  // first: it makes the GL context current
    FxTarget window = make_target(1440, 900);

    EditorBench() {
        ImGui::CreateContext();
        ImGui::GetIO().IniFilename = nullptr;
        ImGui::GetIO().DisplaySize = ImVec2(1440, 900);
        load_ui_style(1.0f);
        ImGui_ImplOpenGL3_Init("#version 330 core");
    }
};

EditorBench& editor() {
    static EditorBench bench;
    return bench;
}

void BM_EditorFrame(benchmark::State& state, const char* name) {
    EditorBench& bench = editor();
    App app = app_new(std::nullopt, no_link);
    app.look = preset(name);
    app.playing = false;
    app.play_time = 0.9f;
    for (auto _ : state) {
        ImGui_ImplOpenGL3_NewFrame();
        ImGui::NewFrame();
        FrameHandle frame;
        frame.gpu = current_gl_context();
        app_ui(app, frame);
        ImGui::Render();
        glBindFramebuffer(GL_FRAMEBUFFER, bench.window.framebuffer.id());
        glViewport(0, 0, 1440, 900);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glFinish();
    }
}

void BM_PreviewDrawOnly(benchmark::State& state, const char* name) {
    editor();
    const FxPipeline& pipeline = bench_pipeline();
    const FxTarget target = make_target(512);
    const Params look = preset(name);
    for (auto _ : state) {
        draw_cell(pipeline, target, fill_uniforms(look, 0.9f, BackgroundMode::Additive, true),
                  CellRect{0, 0, 512, 512}, true);
        glFinish();
    }
}

BENCHMARK_CAPTURE(BM_EditorFrame, Campfire, "Campfire")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK_CAPTURE(BM_PreviewDrawOnly, Campfire, "Campfire")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK_CAPTURE(BM_EditorFrame, ToonBoom, "Toon Boom")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK_CAPTURE(BM_PreviewDrawOnly, ToonBoom, "Toon Boom")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

}  // namespace
