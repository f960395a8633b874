/*
 * Renders one built-in preset's full flipbook, grid x grid cells of cell pixels each, into a
 * single square PNG and prints a one-line summary.
 */
#include <charconv>

#include "main/batch_render.h"
#include "gpu/fx_render.h"
#include "platform/path_utf8.h"
#include "platform/png_write.h"
#include "presets/preset_lookup.h"

namespace {
// The shortest text that reads back as the same float; whole numbers without a point.
std::string shortest(float value) {
    char buf[32];
    // to_chars without a format gives the shortest text that reads back the same, so 2.0f prints
    // as "2" and 0.1f as "0.1".
    auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    return std::string(buf, end);
}
}  // namespace

int run_sheet(const std::string& preset, const std::string& output, std::uint32_t cell,
              std::uint32_t grid) {
    auto look = find_builtin_preset(preset);
    if (!look) {
        print_error_line("no preset " + preset);
        return 1;
    }
    // Checked twice: first against the default limit, so an impossible sheet fails before the GPU
    // starts, then against the started GPU's own limit.
    if (auto problem = sheet_size_problem(cell, grid, default_max_texture_side)) {
        print_error_line(*problem);
        return 1;
    }
    auto gpu = start_batch_gpu();
    if (!gpu) return 2;
    if (auto problem = sheet_size_problem(cell, grid, max_texture_side())) {
        print_error_line(*problem);
        return 1;
    }

    // Cannot wrap: the product has already been checked to fit within the texture limit.
    const std::uint32_t side = grid * cell;
    auto rows = render_flipbook(gpu->fx, *look, side, grid, float(cell), BackgroundMode::DarkGround);
    if (!rows) {
        print_error_line(rows.error());
        return 1;
    }
    if (auto written = write_png(path_from_utf8(output), side, side, *rows); !written) {
        print_error_line(written.error());
        return 1;
    }
    print_line(preset + ": " + std::to_string(grid * grid) + " frames, " + std::to_string(cell) +
               " px, loop " + shortest(look->loop_len) + " s");
    return 0;
}
