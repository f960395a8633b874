// What the editor's GUI adds to a frame: app_ui rendered by ImGui's OpenGL 3 backend into a
// 1440 x 900 target, against the preview's draw_cell alone. Each frame waits for the GPU,
// so the times are whole frames on the software renderer. The clock stands still and each
// case changes one thing per frame:
//   EditorFrame          the Texture view at another moment (as while playing): a redraw
//   EditorFrameUnchanged the Texture view with nothing new (hovering, scrolling, a hover
//                        text while paused, a flipbook frame shown again)
//   MeshFrame            the Mesh view at another moment: effect texture and scene
//   MeshOrbit            the Mesh view turned by the camera while paused: the scene only
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include "app/app.h"
#include "support/bench_pipeline.h"
#include "presets/builtin_presets.h"
#include "app/frame.h"
#include "gpu/fx_render.h"
#include "gpu/gl_object.h"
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

    // One whole frame: the panels, then the GUI's render, waited for.
    void frame(App& app) {
        ImGui_ImplOpenGL3_NewFrame();
        ImGui::NewFrame();
        FrameHandle frame;
        frame.gpu = current_gl_context();
        app_ui(app, frame);
        ImGui::Render();
        glBindFramebuffer(GL_FRAMEBUFFER, window.framebuffer.id());
        glViewport(0, 0, 1440, 900);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glFinish();
    }
};

EditorBench& editor() {
    static EditorBench bench;
    return bench;
}

enum class Change { Time, Nothing, Camera };

void run_frames(benchmark::State& state, const char* name, bool mesh_tab, Change change) {
    EditorBench& bench = editor();
    App app = app_new(std::nullopt, no_link);
    app.look = preset(name);
    app.playing = false;
    app.play_time = 0.9f;
    app.mesh_tab = mesh_tab;
    bench.frame(app);  // the GPU objects are made and drawn once before the timing
    bool odd = false;
    for (auto _ : state) {
        odd = !odd;
        if (change == Change::Time) app.play_time = odd ? 0.9f + 1.0f / 60.0f : 0.9f;
        if (change == Change::Camera) app.view3d->yaw += 0.01f;
        bench.frame(app);
    }
}

void BM_EditorFrame(benchmark::State& state, const char* name) { run_frames(state, name, false, Change::Time); }
void BM_EditorFrameUnchanged(benchmark::State& state, const char* name) {
    run_frames(state, name, false, Change::Nothing);
}
void BM_MeshFrame(benchmark::State& state, const char* name) { run_frames(state, name, true, Change::Time); }
void BM_MeshOrbit(benchmark::State& state, const char* name) { run_frames(state, name, true, Change::Camera); }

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

#define EDITOR_BENCH(fn, name, preset) \
    BENCHMARK_CAPTURE(fn, name, preset)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2)
EDITOR_BENCH(BM_EditorFrame, Campfire, "Campfire");
EDITOR_BENCH(BM_EditorFrameUnchanged, Campfire, "Campfire");
EDITOR_BENCH(BM_PreviewDrawOnly, Campfire, "Campfire");
EDITOR_BENCH(BM_MeshFrame, Campfire, "Campfire");
EDITOR_BENCH(BM_MeshOrbit, Campfire, "Campfire");
EDITOR_BENCH(BM_EditorFrame, ToonBoom, "Toon Boom");
EDITOR_BENCH(BM_EditorFrameUnchanged, ToonBoom, "Toon Boom");
EDITOR_BENCH(BM_PreviewDrawOnly, ToonBoom, "Toon Boom");

}  // namespace
