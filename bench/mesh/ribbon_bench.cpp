// The ribbon at its largest sizes: generation, OBJ text and link JSON.
#include <benchmark/benchmark.h>

#include "mesh/mesh_payload.h"
#include "mesh/ribbon.h"
#include "mesh/ribbon_obj.h"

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

void set_counters(benchmark::State& state, const RibbonMesh& m, std::size_t bytes) {
    state.counters["triangles"] = double(m.indices.size() / 3);
    state.counters["bytes"] = double(bytes);
}

void BM_BuildRibbon(benchmark::State& state) {
    const MeshSettings s = largest(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(build_ribbon(s));
    set_counters(state, build_ribbon(s), 0);
}

// As an export makes it: a new text each time.
void BM_RibbonObjText(benchmark::State& state) {
    const RibbonMesh m = build_ribbon(largest(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = ribbon_obj_text(m);
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    set_counters(state, m, bytes);
}

// As a send makes it: the ribbon built and its compact text written, new each time.
void BM_MeshPayload(benchmark::State& state) {
    const MeshSettings s = largest(state.range(0));
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = mesh_payload(s);
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    set_counters(state, build_ribbon(s), bytes);
}

// Both exports of one ribbon, built once, into strings kept from call to call.
void BM_BuildObjAndJson(benchmark::State& state) {
    const MeshSettings s = largest(state.range(0));
    std::string obj, json;
    for (auto _ : state) {
        const RibbonMesh m = build_ribbon(s);
        obj.clear();
        append_ribbon_obj_text(obj, m);
        json.clear();
        append_mesh_payload(json, m, s);
        benchmark::DoNotOptimize(obj.data());
        benchmark::DoNotOptimize(json.data());
    }
    set_counters(state, build_ribbon(s), obj.size() + json.size());
}

}  // namespace

BENCHMARK(BM_BuildRibbon)->Arg(6)->Arg(4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RibbonObjText)->Arg(6)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeshPayload)->Arg(6)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildObjAndJson)->Arg(6)->Arg(4)->Unit(benchmark::kMillisecond);
