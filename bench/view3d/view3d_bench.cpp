// The 3D view at the 3D shot's size: a whole render (effect texture and scene), the scene
// alone, and a ribbon rebuild, each waited for with glFinish.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "presets/builtin_presets.h"
#include "gpu/gpu_context.h"
#include "view3d/view3d.h"
#include "view3d/view3d_steps.h"

namespace {

struct Gpu {
    GpuContext context;
    FxPipeline fx;
};

Gpu& gpu() {
    static Gpu* gpu = [] {
        auto context = init_gpu();
        if (!context) {
            std::fprintf(stderr, "%s\n", context.error().c_str());
            std::abort();
        }
        auto fx = fx_pipeline_new();
        if (!fx) std::abort();
        return new Gpu{std::move(*context), std::move(*fx)};
    }();
    return *gpu;
}

View3d new_view() {
    gpu();
    auto view = view3d_new();
    if (!view) std::abort();
    return std::move(*view);
}

// Arg 0: the default ribbon (1280 triangles); 1: the largest, 4 strands of 1250 segments
// (20000 triangles).
Params look_for(std::int64_t ribbon) {
    Params look = builtin_presets().front();
    if (ribbon == 1) {
        look.mesh.segments = 2000;
        look.mesh.strands = 4;
    }
    return look;
}

void BM_View3dRender(benchmark::State& state) {
    View3d view = new_view();
    const Params look = look_for(state.range(0));
    float time = 0;
    for (auto _ : state) {
        view3d_render(view, gpu().fx, look, time, true, 960, 720);
        glFinish();
        time += 1.0f / 60;
    }
    state.counters["triangles"] = double(view.triangle_count);
}
BENCHMARK(BM_View3dRender)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_View3dScene(benchmark::State& state) {
    View3d view = new_view();
    const Params look = look_for(state.range(0));
    view3d_render(view, gpu().fx, look, 0.6f, true, 960, 720);
    float time = 0;
    for (auto _ : state) {
        view3d_draw_scene(view, look.mesh, time);
        glFinish();
        time += 1.0f / 60;
    }
    state.counters["triangles"] = double(view.triangle_count);
}
BENCHMARK(BM_View3dScene)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A shape change: generating and uploading the ribbon again.
void BM_View3dRibbonRebuild(benchmark::State& state) {
    View3d view = new_view();
    MeshSettings mesh = look_for(state.range(0)).mesh;
    for (auto _ : state) {
        mesh.seed += 1;
        view3d_update_ribbon(view, mesh);
        glFinish();
    }
    state.counters["triangles"] = double(view.triangle_count);
}
BENCHMARK(BM_View3dRibbonRebuild)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
