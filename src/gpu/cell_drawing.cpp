/*
 * Compares drawings by raw bytes, which is sound because the asserts below rule out padding. A
 * target is redrawn only when those bytes differ from what it was last drawn with.
 */
#include "gpu/cell_drawing.h"

#include <cstring>

// Nothing but floats, without padding: every byte is part of a value.
static_assert(sizeof(CellDrawing) == sizeof(FxUniforms) + sizeof(CellRect));
static_assert(sizeof(CellRect) == 4 * sizeof(float));

bool same_drawing(const CellDrawing& a, const CellDrawing& b) {
    return std::memcmp(&a, &b, sizeof(CellDrawing)) == 0;
}

bool draw_cell_if_changed(const FxPipeline& pipeline, const FxTarget& target,
                          std::optional<CellDrawing>& drawn, const CellDrawing& wanted) {
    // An empty `drawn` always draws. `drawn` is updated only after the draw has been issued.
    if (drawn && same_drawing(*drawn, wanted)) return false;
    draw_cell(pipeline, target, wanted.uniforms, wanted.rect, true);
    drawn = wanted;
    return true;
}
