/*
 * Renders one built-in preset's ribbon in the 3D view to a fixed 960 x 720 picture. It looks up
 * the preset, optionally overrides its ribbon shape and draws it at the given time. It then reads
 * the colour target back, writes it as a PNG and prints the triangle count.
 */
#include "main/mesh_shot.h"

#include "main/batch_render.h"
#include "platform/path_utf8.h"
#include "platform/png_write.h"
#include "presets/preset_lookup.h"
#include "gpu/read_rgba.h"
#include "view3d/view3d.h"

namespace {
constexpr std::uint32_t shot_width = 960;
constexpr std::uint32_t shot_height = 720;
}  // namespace

int run_mesh_shot(const std::string& preset, const std::string& output,
                  std::optional<std::uint32_t> shape, float time) {
    auto look = find_builtin_preset(preset);
    if (!look) {
        print_error_line("no preset " + preset);
        return 1;
    }
    // The given shape number replaces the preset's ribbon kind as it is, with no range check here.
    if (shape) look->mesh.kind = *shape;

    // An unknown preset has already ended the run with exit code 1, before any GPU is started.
    auto gpu = start_batch_gpu();
    if (!gpu) return 2;
    auto view = view3d_new();
    if (!view) {
        print_error_line(view.error());
        return 2;
    }
    view3d_render(*view, gpu->fx, *look, time, true, shot_width, shot_height);

    const View3dTargets& targets = view->targets;
    auto rows = read_rgba(targets.color.texture.id(), targets.width, targets.height);
    if (!rows) {
        print_error_line(rows.error());
        return 1;
    }
    if (auto written = write_png(path_from_utf8(output), targets.width, targets.height, *rows); !written) {
        print_error_line(written.error());
        return 1;
    }
    print_line(preset + ": " + std::to_string(view->triangle_count) + " triangles");
    return 0;
}
