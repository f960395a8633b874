#include <filesystem>

#include "platform/background_writes.h"
#include "main/batch_render.h"
#include "platform/path_utf8.h"
#include "platform/png_write.h"
#include "presets/preset_lookup.h"
#include "gpu/read_rgba.h"

namespace {

constexpr std::uint32_t reel_width = 1280, reel_height = 720;
constexpr int frames_per_group = 90;

// Where nothing was drawn the frame shows the dark ground of BackgroundMode 3.
void fill_ground(RgbaRows& rows) {
    for (std::size_t i = 0; i < rows.size(); i += 4)
        if (rows[i + 3] == 0) {
            rows[i] = 8;
            rows[i + 1] = 7;
            rows[i + 2] = 10;
            rows[i + 3] = 255;
        }
}

std::filesystem::path frame_path(const std::string& folder, int frame) {
    char name[16];
    std::snprintf(name, sizeof name, "%04d.png", frame);
    return path_from_utf8(folder) / name;
}

}  // namespace

int run_reel(const std::string& folder) {
    auto gpu = start_batch_gpu();
    if (!gpu) return 2;
    std::error_code ignored;  // a folder that cannot be made fails at the first write
    std::filesystem::create_directories(path_from_utf8(folder), ignored);

    FxTarget target = make_target(reel_width, reel_height);
    // Frames are encoded on other threads while the next one renders.
    BackgroundWrites writer(background_write_threads());
    int frame = 0;
    for (const ReelGroup& group : reel_groups) {
        std::array<std::optional<Params>, 3> looks;
        for (std::size_t k = 0; k < 3; ++k) looks[k] = find_builtin_preset(group[k]);
        for (int f = 0; f < frames_per_group; ++f) {
            const float t = float(f) / 30.0f;
            for (std::size_t k = 0; k < 3; ++k) {
                if (!looks[k]) {
                    writer.finish_all();
                    print_error_line(std::string("no preset ") + group[k]);
                    return 1;
                }
                const CellRect rect{20.0f + 420.0f * float(k), 160.0f, 400.0f, 400.0f};
                draw_cell(gpu->fx, target, fill_uniforms(*looks[k], t, BackgroundMode::DarkGround, true),
                          rect, k == 0);
            }
            auto rows = read_rgba(target.texture.id(), reel_width, reel_height);
            if (!rows) {
                writer.finish_all();
                print_error_line(rows.error());
                return 1;
            }
            writer.submit([path = frame_path(folder, frame), rows = std::move(*rows)]() mutable {
                fill_ground(rows);
                return write_png(path, reel_width, reel_height, rows);
            });
            if (!writer.error().empty()) {
                writer.finish_all();
                print_error_line(writer.error());
                return 1;
            }
            ++frame;
        }
    }
    if (!writer.finish_all()) {
        print_error_line(writer.error());
        return 1;
    }
    print_line("reel: " + std::to_string(frame) + " frames in " + folder);
    return 0;
}
