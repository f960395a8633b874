/*
 * Renders looks into a fresh target for each call and reads the target back as RGBA rows.
 * render_flipbook steps time across one loop, one cell at a time. render_atlas fixes the side at
 * atlas_side. render_still fills the whole target with one frame.
 */
#include "gpu/fx_render.h"

std::expected<RgbaRows, std::string> render_flipbook(const FxPipeline& pipeline, const Params& look,
                                                     std::uint32_t side, std::uint32_t grid,
                                                     float cell, BackgroundMode background) {
    FxTarget target = make_target(side);
    // A grid of 4 gives n = 16 cells.
    const std::uint32_t n = grid * grid;
    const float loop = effective_loop_len(look.loop_len);
    for (std::uint32_t i = 0; i < n; ++i) {
        // With a grid of 4 and a loop of 2 s, i = 5 gives a time of 5/16 × 2 = 0.625. The last
        // frame is at 1.875, so the loop wraps without repeating its first frame.
        const float time = float(i) / float(n) * loop;
        const CellRect rect{float(i % grid) * cell, float(i / grid) * cell, cell, cell};
        // Only the first cell clears the target. Each later cell overwrites just its own
        // rectangle, leaving earlier cells intact.
        draw_cell(pipeline, target, fill_uniforms(look, time, background, true), rect, i == 0);
    }
    return read_rgba(target.texture.id(), side, side);
}

std::expected<RgbaRows, std::string> render_atlas(const FxPipeline& pipeline, const Params& look,
                                                  std::uint32_t grid, BackgroundMode background) {
    // A grid of 3 gives cells of 341.33 pixels. draw_cell's rounding to pixel centres turns these
    // into whole-pixel viewports that meet without gaps.
    return render_flipbook(pipeline, look, atlas_side, grid, float(atlas_side) / float(grid),
                           background);
}

std::expected<RgbaRows, std::string> render_still(const FxPipeline& pipeline, const Params& look,
                                                  float time, bool loop, std::uint32_t size) {
    FxTarget target = make_target(size);
    draw_cell(pipeline, target, fill_uniforms(look, time, BackgroundMode::None, loop),
              CellRect{0, 0, float(size), float(size)}, true);
    return read_rgba(target.texture.id(), size, size);
}
