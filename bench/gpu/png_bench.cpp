// The PNG encoder's settings against libpng's defaults, over the pictures the program
// writes: 8 x 8 flipbooks of several presets with straight alpha (atlas exports) and on
// the dark ground (the "Campfire 8 x 8" is the 128-pixel sheet), a reel frame
// and a 1024 still. Counters: file bytes of all pictures, and the files' sizes against
// libpng's for each kind of picture (below 1 is smaller).
#include <benchmark/benchmark.h>
#include <png.h>

#include <array>
#include <string>
#include <vector>

#include "support/bench_pipeline.h"
#include "presets/builtin_presets.h"
#include "gpu/fx_render.h"
#include "platform/png_write.h"

namespace {

enum Kind { Flipbook, ReelFrame, Still, kind_count };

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

// Drawn as run_reel draws frame 30 of its first group: three tiles on the dark ground,
// the rest of the frame the ground colour.
RgbaRows reel_frame() {
    FxTarget target = make_target(1280, 720);
    const char* names[] = {"Spirit Flame", "Mushroom Cloud", "Dragon Breath"};
    for (int k = 0; k < 3; ++k)
        draw_cell(bench_pipeline(), target,
                  fill_uniforms(preset(names[k]), 1.0f, BackgroundMode::DarkGround, true),
                  CellRect{20.0f + 420.0f * float(k), 160, 400, 400}, k == 0);
    RgbaRows rows = read_rgba(target.texture.id(), 1280, 720).value();
    for (std::size_t i = 0; i < rows.size(); i += 4)
        if (rows[i + 3] == 0) rows[i] = 8, rows[i + 1] = 7, rows[i + 2] = 10, rows[i + 3] = 255;
    return rows;
}

const std::vector<Picture>& pictures() {
    static const std::vector<Picture> all = [] {
        std::vector<Picture> made;
        for (const char* name : {"Campfire", "Toxic Orb", "Lightning", "Smoke Puff", "Bubbles", "Triple Slash"})
            for (BackgroundMode mode : {BackgroundMode::None, BackgroundMode::DarkGround})
                made.push_back({Flipbook, atlas_side, atlas_side,
                                render_atlas(bench_pipeline(), preset(name), 8, mode).value()});
        made.push_back({ReelFrame, 1280, 720, reel_frame()});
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

void on_write(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// libpng's defaults: zlib level 6 and its adaptive choice among all five filters.
std::string libpng_default(const Picture& picture) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) std::abort();
    png_set_write_fn(png, &out, on_write, nullptr);
    png_set_IHDR(png, info, picture.width, picture.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (std::uint32_t y = 0; y < picture.height; ++y)
        png_write_row(png, picture.rgba.data() + std::size_t(picture.width) * 4 * y);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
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
    state.counters["flipbooks"] = sizes[Flipbook] / libpng[Flipbook];
    state.counters["reel_frame"] = sizes[ReelFrame] / libpng[ReelFrame];
    state.counters["still"] = sizes[Still] / libpng[Still];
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
BENCHMARK_CAPTURE(BM_EncodePng, sampled_level1, PngSettings{})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_EncodePng, none_level1, PngSettings{PngFilter::None, 1})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_EncodePng, up_level1, PngSettings{PngFilter::Up, 1})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_EncodePng, sampled_level2, PngSettings{PngFilter::Sampled, 2})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_EncodePng, sampled_level6, PngSettings{PngFilter::Sampled, 6})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
