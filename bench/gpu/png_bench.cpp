// The PNG encoder's settings against libpng's defaults, over the pictures the program
// writes: 8 x 8 flipbooks of several presets with straight alpha (atlas exports) and on
// the dark ground (the "Campfire 8 x 8" is the 128-pixel sheet), a reel frame
// and a 1024 still. Counters: file bytes of all pictures, and the files' sizes against
// libpng's for each kind of picture (below 1 is smaller).
//
// BM_ExportsAgainstLibpng holds the export settings to their aim, picture by picture:
// every built-in preset's 8 x 8 atlas, a reel frame and a still, each encoded by both
// encoders in turn, so that a busy machine slows both alike.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <string>
#include <vector>

#include "support/bench_pipeline.h"
#include "presets/builtin_presets.h"
#include "gpu/fx_render.h"
#include "main/batch_render.h"
#include "platform/png_write.h"
#include "support/libpng_defaults.h"

namespace {

enum Kind { Flipbook, ReelFrame, Still, kind_count };
constexpr const char* kind_names[kind_count] = {"flipbooks", "reel_frame", "still"};

struct Picture {
    Kind kind;
    std::uint32_t width, height;
    RgbaRows rgba;
};

const Params& preset(const std::string& name) {
    static const std::vector<Params> presets = builtin_presets();
    for (const Params& p : presets)
        if (p.name == name) return p;
    std::abort();
}

// Frame 30 of the reel: its first group's three tiles on the dark ground.
RgbaRows reel_frame() { return render_reel_frame(bench_pipeline(), 30).value(); }

const std::vector<Picture>& pictures() {
    static const std::vector<Picture> all = [] {
        std::vector<Picture> made;
        for (const char* name : {"Campfire", "Toxic Orb", "Lightning", "Smoke Puff", "Bubbles", "Triple Slash"})
            for (BackgroundMode mode : {BackgroundMode::None, BackgroundMode::DarkGround})
                made.push_back({Flipbook, atlas_side, atlas_side,
                                render_atlas(bench_pipeline(), preset(name), 8, mode).value()});
        made.push_back({ReelFrame, reel_width, reel_height, reel_frame()});
        made.push_back({Still, 1024, 1024,
                        render_still(bench_pipeline(), preset("Campfire"), 0.5f, true, 1024).value()});
        return made;
    }();
    return all;
}

std::int64_t raw_bytes() {
    std::int64_t total = 0;
    for (const Picture& p : pictures()) total += std::int64_t(p.rgba.size());
    return total;
}

std::string libpng_default(const Picture& picture) {
    return libpng_defaults_png(picture.width, picture.height, picture.rgba);
}

using Sizes = std::array<double, kind_count>;

Sizes libpng_sizes() {
    static const Sizes sizes = [] {
        Sizes s{};
        for (const Picture& p : pictures()) s[p.kind] += double(libpng_default(p).size());
        return s;
    }();
    return sizes;
}

void report(benchmark::State& state, const Sizes& sizes) {
    state.SetBytesProcessed(state.iterations() * raw_bytes());
    const Sizes libpng = libpng_sizes();
    state.counters["file_bytes"] = sizes[Flipbook] + sizes[ReelFrame] + sizes[Still];
    for (int kind = 0; kind < kind_count; ++kind) state.counters[kind_names[kind]] = sizes[kind] / libpng[kind];
}

void BM_LibpngDefaults(benchmark::State& state) {
    Sizes sizes{};
    for (auto _ : state) {
        sizes = {};
        for (const Picture& p : pictures()) sizes[p.kind] += double(libpng_default(p).size());
    }
    report(state, sizes);
}
BENCHMARK(BM_LibpngDefaults)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EncodePng(benchmark::State& state, PngSettings settings) {
    pictures();
    Sizes sizes{};
    for (auto _ : state) {
        sizes = {};
        for (const Picture& p : pictures()) {
            auto png = encode_png(p.width, p.height, p.rgba, settings);
            sizes[p.kind] += double(png->size());
            benchmark::DoNotOptimize(png);
        }
    }
    report(state, sizes);
}
// The export settings first, then the candidates they were chosen from.
BENCHMARK_CAPTURE(BM_EncodePng, sampled_level5, PngSettings{})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_EncodePng, sampled_level4, PngSettings{PngFilter::Sampled, 4})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_EncodePng, sampled_level1, PngSettings{PngFilter::Sampled, 1})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_EncodePng, none_level1, PngSettings{PngFilter::None, 1})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_EncodePng, up_level1, PngSettings{PngFilter::Up, 1})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_EncodePng, sampled_level2, PngSettings{PngFilter::Sampled, 2})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_EncodePng, sampled_level6, PngSettings{PngFilter::Sampled, 6})->Unit(benchmark::kMillisecond)->UseRealTime();

// Every built-in preset's 8 x 8 atlas as exported (straight alpha), a reel frame and a
// still.
const std::vector<Picture>& export_pictures() {
    static const std::vector<Picture> all = [] {
        std::vector<Picture> made;
        for (const Params& look : builtin_presets())
            made.push_back({Flipbook, atlas_side, atlas_side,
                            render_atlas(bench_pipeline(), look, 8, BackgroundMode::None).value()});
        made.push_back({ReelFrame, reel_width, reel_height, reel_frame()});
        made.push_back({Still, 1024, 1024,
                        render_still(bench_pipeline(), preset("Campfire"), 0.5f, true, 1024).value()});
        return made;
    }();
    return all;
}

// The calling thread's processor time: on a busy machine a wait for a core counts for
// neither encoder.
double thread_seconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// One kind of picture's figures: processor time and bytes of both encoders, and the
// largest of our files against libpng's.
struct Tally {
    double ours = 0, libpng = 0, bytes = 0, libpng_bytes = 0, largest = 0, larger = 0;
};

// Counters: speed_vs_libpng (libpng's time over ours, summed over the pictures),
// largest_vs_libpng (the largest of the files' sizes against libpng's), larger_files
// (how many files libpng's defaults make smaller), and for each kind of picture its
// bytes against libpng's (<kind>_size) and its speed (<kind>_speed), with the largest
// atlas against libpng's (flipbooks_largest).
void BM_ExportsAgainstLibpng(benchmark::State& state, PngSettings settings) {
    const std::vector<Picture>& pictures = export_pictures();
    std::array<Tally, kind_count> kinds{};
    for (auto _ : state) {
        for (Tally& t : kinds) t.bytes = t.libpng_bytes = t.largest = t.larger = 0;
        for (const Picture& p : pictures) {
            Tally& t = kinds[p.kind];
            const double start = thread_seconds();
            const auto png = encode_png(p.width, p.height, p.rgba, settings);
            const double middle = thread_seconds();
            const std::string reference = libpng_default(p);
            t.libpng += thread_seconds() - middle;
            t.ours += middle - start;
            const double ratio = double(png->size()) / double(reference.size());
            t.largest = std::max(t.largest, ratio);
            t.larger += ratio > 1 ? 1 : 0;
            t.bytes += double(png->size());
            t.libpng_bytes += double(reference.size());
        }
    }
    Tally all;
    for (int kind = 0; kind < kind_count; ++kind) {
        const Tally& t = kinds[kind];
        all.ours += t.ours, all.libpng += t.libpng, all.bytes += t.bytes, all.larger += t.larger;
        all.largest = std::max(all.largest, t.largest);
        state.counters[std::string(kind_names[kind]) + "_size"] = t.bytes / t.libpng_bytes;
        state.counters[std::string(kind_names[kind]) + "_speed"] = t.libpng / t.ours;
    }
    state.counters["flipbooks_largest"] = kinds[Flipbook].largest;
    state.counters["speed_vs_libpng"] = all.libpng / all.ours;
    state.counters["largest_vs_libpng"] = all.largest;
    state.counters["larger_files"] = all.larger;
    state.counters["file_bytes"] = all.bytes;
}
BENCHMARK_CAPTURE(BM_ExportsAgainstLibpng, sampled_level5, PngSettings{})->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_ExportsAgainstLibpng, sampled_level4, PngSettings{PngFilter::Sampled, 4})->Unit(benchmark::kMillisecond)->Iterations(2);
// The export settings without the deeper level for repetitive pictures.
BENCHMARK_CAPTURE(BM_ExportsAgainstLibpng, sampled_level5_only, PngSettings{PngFilter::Sampled, 5, 5})->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
