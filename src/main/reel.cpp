/*
 * Renders the 360-frame reel: four groups of three presets, 90 frames each at 30 frames a second
 * of effect time, drawn side by side into a 1280 x 720 target and written as numbered PNG files.
 * run_reel reuses one target and hands each frame's pixels to background threads, which fill the
 * empty ground and encode. render_reel_frame builds any single frame alone with the same drawing
 * and ground steps.
 */
#include <filesystem>

#include "platform/background_writes.h"
#include "main/batch_render.h"
#include "platform/path_utf8.h"
#include "platform/png_write.h"
#include "presets/preset_lookup.h"
#include "gpu/read_rgba.h"

namespace {

using ReelLooks = std::array<Params, 3>;

// The group's three looks, or the name of one that is no built-in preset.
std::expected<ReelLooks, std::string> group_looks(const ReelGroup& group) {
    ReelLooks looks;
    for (std::size_t k = 0; k < 3; ++k) {
        auto look = find_builtin_preset(group[k]);
        // Stops at the first name that is not found; the error is that bare name, which callers
        // prefix with "no preset ".
        if (!look) return std::unexpected(group[k]);
        looks[k] = std::move(*look);
    }
    return looks;
}

// The looks side by side at `time` seconds, each a 400-pixel tile on the dark ground;
// the first clears the target.
void draw_reel_frame(const FxPipeline& fx, const FxTarget& target, const ReelLooks& looks, float time) {
    for (std::size_t k = 0; k < 3; ++k) {
        // Tiles start at 20 + 420k: tile 2 spans 860 to 1260 of the 1280-pixel width, and 160 to
        // 560 leaves 160 pixels above and below.
        const CellRect rect{20.0f + 420.0f * float(k), 160.0f, 400.0f, 400.0f};
        // Only the first tile clears the target, so the other two draw beside it without erasing
        // it.
        draw_cell(fx, target, fill_uniforms(looks[k], time, BackgroundMode::DarkGround, true), rect, k == 0);
    }
}

// Frame 45 of a group lands at 1.5 s; each group starts its time again at 0.
float frame_time(int frame_in_group) { return float(frame_in_group) / 30.0f; }

// Where nothing was drawn the frame shows the dark ground of BackgroundMode 3.
void fill_ground(RgbaRows& rows) {
    // Only fully transparent pixels get the ground colour; partly covered ones keep the values
    // read back.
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
    // Frame 7 becomes "0007.png"; reel frame numbers stay below 10000, so the name fits the
    // buffer.
    std::snprintf(name, sizeof name, "%04d.png", frame);
    return path_from_utf8(folder) / name;
}

}  // namespace

std::expected<RgbaRows, std::string> render_reel_frame(const FxPipeline& fx, int frame) {
    if (frame < 0 || frame >= int(reel_groups.size()) * reel_frames_per_group)
        return std::unexpected("the reel has no frame " + std::to_string(frame));
    // Frame 200 falls in group 2 (200 / 90) at frame 20 of it (200 % 90), so its time is 20 / 30 =
    // 0.667 s.
    const auto looks = group_looks(reel_groups[std::size_t(frame / reel_frames_per_group)]);
    if (!looks) return std::unexpected("no preset " + looks.error());
    FxTarget target = make_target(reel_width, reel_height);
    draw_reel_frame(fx, target, *looks, frame_time(frame % reel_frames_per_group));
    auto rows = read_rgba(target.texture.id(), reel_width, reel_height);
    // Here the ground is filled on the calling thread; run_reel fills it on a writer thread
    // instead.
    if (rows) fill_ground(*rows);
    return rows;
}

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
        const auto looks = group_looks(group);
        if (!looks) {
            // Writes already submitted are finished before the error is printed and the run
            // returns.
            writer.finish_all();
            print_error_line("no preset " + looks.error());
            return 1;
        }
        for (int f = 0; f < reel_frames_per_group; ++f) {
            draw_reel_frame(gpu->fx, target, *looks, frame_time(f));
            auto rows = read_rgba(target.texture.id(), reel_width, reel_height);
            if (!rows) {
                writer.finish_all();
                print_error_line(rows.error());
                return 1;
            }
            // The rows are moved into the task, so the next read-back fills a fresh buffer while
            // this one is filled with ground and encoded.
            writer.submit([path = frame_path(folder, frame), rows = std::move(*rows)]() mutable {
                fill_ground(rows);
                return write_png(path, reel_width, reel_height, rows);
            });
            // Errors from earlier background writes are checked after each submit, so the reel
            // stops early instead of rendering the rest.
            if (!writer.error().empty()) {
                writer.finish_all();
                print_error_line(writer.error());
                return 1;
            }
            ++frame;
        }
    }
    // finish_all waits for the last frames; a false result means some write failed and its error
    // is reported.
    if (!writer.finish_all()) {
        print_error_line(writer.error());
        return 1;
    }
    print_line("reel: " + std::to_string(frame) + " frames in " + folder);
    return 0;
}
