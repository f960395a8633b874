/*
 * Renders the current look to a PNG file. export_buttons offers both exports, enabled only once
 * preview_2d exists. export_png asks for a path through choose_file, renders the atlas or one
 * still with the preview's pipeline, writes the file and reports the outcome in app.status. Each
 * failure stops at its step and shows its reason; a cancelled dialog returns without touching
 * status.
 */
#include "app/export_png.h"

#include <imgui.h>

#include <cmath>

#include "app/file_choice.h"
#include "presets/file_stem.h"
#include "gpu/fx_render.h"
#include "gpu/fx_uniforms.h"
#include "app/panels.h"
#include "platform/path_utf8.h"
#include "platform/png_write.h"
#include "app/preview_rules.h"

namespace {

// A flipbook name carries its grid side, so grid 8 gives "<stem>_8x8.png"; a still is just
// "<stem>.png".
std::string default_png_name(const std::string& look_name, std::uint32_t grid, bool flipbook) {
    const std::string stem = file_stem(look_name);
    if (!flipbook) return stem + ".png";
    const std::string side = std::to_string(grid);
    return stem + "_" + side + "x" + side + ".png";
}

// After a flipbook export, the emitter settings that play the sheet as one loop of loop_len.
std::string saved_text(const std::filesystem::path& path, std::uint32_t grid, float loop_len, bool flipbook) {
    std::string text = "Saved " + path_to_utf8(path);
    // A still or a one-cell grid has no flipbook settings to suggest.
    if (!flipbook || grid < 2) return text;
    // This is the frame rate that plays all grid*grid cells in one loop: grid 8 with an effective
    // loop of 2 s gives 64 / 2 = 32, rounded by lround.
    const float frame_rate = float(grid * grid) / effective_loop_len(loop_len);
    const std::string side = std::to_string(grid);
    return text + ". In Roblox: FlipbookLayout Grid" + side + "x" + side +
           ", FlipbookMode Loop, FlipbookFramerate " + std::to_string(std::lround(frame_rate)) + ".";
}

}  // namespace

void export_png(App& app, bool flipbook) {
    if (!app.preview_2d) return;
    const auto path = choose_file(app, FileDialogKind::Save,
                                  {{"PNG", {"png"}}, default_png_name(app.look.name, app.grid, flipbook), std::nullopt});
    if (!path) return;

    const FxPipeline& pipeline = app.preview_2d->pipeline;
    // The atlas is drawn with no background. The still uses the time the preview currently shows,
    // so the file matches what the user sees.
    auto rows = flipbook
                    ? render_atlas(pipeline, app.look, app.grid, BackgroundMode::None)
                    : render_still(pipeline, app.look,
                                   preview_time(app.play_time, app.preview_fps, app.grid, app.look.loop_len,
                                                app.as_flipbook),
                                   app.seamless_loop, atlas_side);
    if (!rows) {
        app.status = "Export failed: " + rows.error();
        return;
    }
    if (auto written = write_png(*path, atlas_side, atlas_side, *rows); !written) {
        app.status = "Export failed: " + written.error();
        return;
    }
    app.status = saved_text(*path, app.grid, app.look.loop_len, flipbook);
}

void export_buttons(App& app) {
    ImGui::BeginDisabled(!app.preview_2d);
    if (ImGui::Button("Export Flipbook...")) export_png(app, true);
    ImGui::SameLine();
    if (ImGui::Button("Export Still...")) export_png(app, false);
    ImGui::EndDisabled();
}
