#include <charconv>

#include "batch_render.h"
#include "png_write.h"
#include "preset_lookup.h"
#include "read_rgba.h"

namespace {
// The shortest text that reads back as the same float; whole numbers without a point.
std::string shortest(float value) {
    char buf[32];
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

    const std::uint32_t side = grid * cell;
    const std::uint32_t n = grid * grid;
    FxTarget target = make_target(side);
    const float loop = effective_loop_len(look->loop_len);
    for (std::uint32_t j = 0; j < n; ++j) {
        const float time = float(j) / float(n) * loop;
        const CellRect rect{float((j % grid) * cell), float((j / grid) * cell), float(cell), float(cell)};
        draw_cell(gpu->fx, target, fill_uniforms(*look, time, BackgroundMode::DarkGround, true),
                  rect, j == 0);
    }
    auto rows = read_rgba(target.texture.id(), side, side);
    if (!rows) {
        print_error_line(rows.error());
        return 1;
    }
    if (auto written = write_png(output, side, side, *rows); !written) {
        print_error_line(written.error());
        return 1;
    }
    print_line(preset + ": " + std::to_string(n) + " frames, " + std::to_string(cell) +
               " px, loop " + shortest(look->loop_len) + " s");
    return 0;
}
