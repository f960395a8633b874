/*
 * Works out the preview time and cell size from the app, packs them with the look into one wanted
 * drawing, and lets the cell helper skip the draw when the target already holds it.
 */
#include "app/preview_picture.h"

#include "gpu/cell_drawing.h"
#include "gpu/fx_uniforms.h"
#include "app/preview_rules.h"

std::uint32_t draw_preview_picture(App& app) {
    Preview2d& preview = *app.preview_2d;
    const float time = preview_time(app.play_time, app.preview_fps, app.grid, app.look.loop_len,
                                    app.as_flipbook);
    const std::uint32_t cell = preview_cell_size(app.grid, app.as_flipbook);
    // Time and cell size come from the same grid and flipbook flag, so the uniforms and the
    // rectangle describe one frame.
    const CellDrawing wanted{fill_uniforms(app.look, time, app.preview_blend, app.seamless_loop),
                             CellRect{0, 0, float(cell), float(cell)}};
    draw_cell_if_changed(preview.pipeline, preview.target, preview.drawn, wanted);
    return cell;
}
