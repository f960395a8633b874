// The ribbon at its largest sizes: generation, OBJ text and link JSON.
#include <benchmark/benchmark.h>

#include "json_value.h"
#include "mesh_payload.h"
#include "ribbon.h"
#include "ribbon_obj.h"

namespace {

// 6 strands: 833 segments, 19992 triangles; 4 strands: 1250 segments, 20000 triangles.
MeshSettings largest(std::int64_t strands) {
    MeshSettings s;
    s.segments = 2000;
    s.strands = std::uint32_t(strands);
    s.twist_deg = 90;
    s.edge_noise = 0.5f;
    return s;
}

void set_triangles(benchmark::State& state, const RibbonMesh& m) {
    state.counters["triangles"] = double(m.indices.size() / 3);
}

void BM_BuildRibbon(benchmark::State& state) {
    MeshSettings s = largest(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(build_ribbon(s));
    set_triangles(state, build_ribbon(s));
}

void BM_RibbonObjText(benchmark::State& state) {
    RibbonMesh m = build_ribbon(largest(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = ribbon_obj_text(m);
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    set_triangles(state, m);
    state.counters["bytes"] = double(bytes);
}

void BM_MeshPayload(benchmark::State& state) {
    MeshSettings s = largest(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(mesh_payload(s));
    set_triangles(state, build_ribbon(s));
}

// What a send pays for the ribbon: the value tree and its compact text.
void BM_MeshPayloadCompactText(benchmark::State& state) {
    MeshSettings s = largest(state.range(0));
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = json::write_compact(mesh_payload(s));
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    set_triangles(state, build_ribbon(s));
    state.counters["bytes"] = double(bytes);
}

}  // namespace

BENCHMARK(BM_BuildRibbon)->Arg(6)->Arg(4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RibbonObjText)->Arg(6)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeshPayload)->Arg(6)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeshPayloadCompactText)->Arg(6)->Arg(4)->Unit(benchmark::kMillisecond);
