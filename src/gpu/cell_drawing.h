#pragma once
// Drawing a cell only when its picture changes: a target that keeps its picture between
// frames remembers what it was last drawn with, and a frame that asks for the same
// drawing again leaves it as it is.
#include <optional>

#include "gpu/fx_pipeline.h"

// What draw_cell is given for a target it clears first: the uniform record and the cell.
struct CellDrawing {
    FxUniforms uniforms;
    CellRect rect;
};

// Whether two drawings are the same, byte for byte: the same bytes draw the same picture,
// and a NaN in the look equals itself, so such a look is not drawn again every frame.
// (Compared as numbers, 0 and -0 would be the same and a NaN never.)
bool same_drawing(const CellDrawing& a, const CellDrawing& b);

// Clears `target` and draws `wanted` into it, unless `drawn` says the target holds that
// drawing already; `drawn` then holds `wanted`. True when it drew.
bool draw_cell_if_changed(const FxPipeline& pipeline, const FxTarget& target,
                          std::optional<CellDrawing>& drawn, const CellDrawing& wanted);
