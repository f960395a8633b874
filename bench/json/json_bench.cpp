// Throughput of the JSON module on the two big workloads: a user-preset file of 1000
// looks, and the value tree of a 1024 x 1024 link payload (5.6 MB, mostly one Base64 string);
// skipping deep nesting, and the user-preset file loaded and saved as the editor does.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "presets/builtin_presets.h"
#include "json/json_parse.h"
#include "json/json_reader.h"
#include "json/json_value.h"
#include "presets/preset_file.h"
#include "platform/utf8.h"

namespace {

std::vector<Params> thousand_looks() {
    const std::vector<Params> builtins = builtin_presets();
    std::vector<Params> looks;
    for (int i = 0; i < 1000; ++i) {
        Params look = builtins[std::size_t(i) % builtins.size()];
        look.name += " " + std::to_string(i);
        look.seed = float(i) * 0.37f;  // numbers of varied length
        looks.push_back(look);
    }
    return looks;
}

json::Value link_payload() {
    // Base64-like text of 4194304 bytes: 5592408 characters, none needing an escape.
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string rgba(5592408, 'A');
    for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = alphabet[(i * 2654435761u >> 7) % 64];
    rgba[rgba.size() - 1] = '=';
    json::Object o;
    o["additive"] = json::Value::boolean(false);
    o["fps"] = json::Value::number(30.0);
    o["frames"] = json::Value::uinteger(64);
    o["grid"] = json::Value::uinteger(8);
    o["id"] = json::Value::uinteger(12);
    o["loop"] = json::Value::number(double(2.0f));
    o["name"] = json::Value::string("Campfire");
    o["rgba"] = json::Value::string(std::move(rgba));
    o["size"] = json::Value::uinteger(1024);
    return json::Value::object(std::move(o));
}

void BM_PresetFileWrite(benchmark::State& state) {
    const std::vector<Params> looks = thousand_looks();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = presets_text(looks);
        bytes += text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(std::int64_t(bytes));
}
BENCHMARK(BM_PresetFileWrite)->Unit(benchmark::kMillisecond);

void BM_PresetFileRead(benchmark::State& state) {
    const std::string text = presets_text(thousand_looks());
    for (auto _ : state) {
        auto looks = presets_from_text(text);
        if (!looks || looks->size() != 1000) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(looks);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * text.size()));
}
BENCHMARK(BM_PresetFileRead)->Unit(benchmark::kMillisecond);

// Loading the file also checks its UTF-8 first.
void BM_PresetFileUtf8Check(benchmark::State& state) {
    const std::string text = presets_text(thousand_looks());
    for (auto _ : state) {
        if (!is_valid_utf8(text)) state.SkipWithError("not UTF-8");
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * text.size()));
}
BENCHMARK(BM_PresetFileUtf8Check)->Unit(benchmark::kMillisecond);

void BM_PayloadWriteCompact(benchmark::State& state) {
    const json::Value payload = link_payload();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = json::write_compact(payload);
        bytes += text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(std::int64_t(bytes));
}
BENCHMARK(BM_PayloadWriteCompact)->Unit(benchmark::kMillisecond);

void BM_PayloadParse(benchmark::State& state) {
    const std::string text = json::write_compact(link_payload());
    for (auto _ : state) {
        auto tree = json::parse(text);
        if (!tree) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(tree);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * text.size()));
}
BENCHMARK(BM_PayloadParse)->Unit(benchmark::kMillisecond);

// Skipping an unknown value nested `levels` deep, as the preset reader does with a key
// it does not know.
void BM_SkipDeepNesting(benchmark::State& state) {
    const std::size_t levels = std::size_t(state.range(0));
    const std::string text = std::string(levels, '[') + std::string(levels, ']');
    for (auto _ : state) {
        json::Reader r(text);
        if (!r.skip_value()) state.SkipWithError("skip failed");
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * text.size()));
}
BENCHMARK(BM_SkipDeepNesting)->Arg(1 << 20)->Arg(1 << 23)->Unit(benchmark::kMillisecond);

// APPDATA for the preset file, in memory (/dev/shm) where there is such a folder, so that
// the disk's flushes do not drown what is measured.
std::filesystem::path bench_appdata() {
    const std::filesystem::path shm = "/dev/shm";
    const std::filesystem::path dir = (std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path()) /
                                      ("tavrelin-json-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Quorvane" / "Tavrelin");
    ::setenv("APPDATA", dir.c_str(), 1);
    return dir;
}

// The editor's start on a preset file of one look whose unknown key nests 8 million
// levels: 16 MB, just within the file's limit. Peak memory: run under /usr/bin/time -v.
void BM_LoadDeeplyNestedPresetFile(benchmark::State& state) {
    const std::filesystem::path dir = bench_appdata();
    const std::size_t levels = 8'000'000;
    std::ofstream(dir / "Quorvane" / "Tavrelin" / "presets.json", std::ios::binary)
        << "[{\"junk\":" << std::string(levels, '[') << std::string(levels, ']') << ",\"name\":\"Deep\"}]";
    for (auto _ : state) {
        auto loaded = load_presets();
        benchmark::DoNotOptimize(&loaded);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadDeeplyNestedPresetFile)->Unit(benchmark::kMillisecond);

// One Save in the editor: the list of 1000 looks (2.1 MB) written over the file it was
// read from.
void BM_PresetFileSave(benchmark::State& state) {
    const std::filesystem::path dir = bench_appdata();
    const std::vector<Params> looks = thousand_looks();
    PresetFileState file;
    if (!save_presets(looks, file)) state.SkipWithError("first save failed");
    for (auto _ : state) {
        if (!save_presets(looks, file)) state.SkipWithError("save failed");
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PresetFileSave)->Unit(benchmark::kMillisecond);

}  // namespace
