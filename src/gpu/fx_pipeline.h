#pragma once
// The fx render pipeline: the fx shader program, its 288-byte uniform buffer at
// binding point 0, and drawing one frame of a look into a cell of a target.
#include <array>
#include <expected>
#include <string>

#include "fx_target.h"
#include "fx_uniforms.h"

struct FxPipeline {
    GlObject program;         // "fx": every effect, chosen by the look's effect index
    GlObject uniform_buffer;  // "fx u"
    GlObject vertex_array;    // empty: the shader makes its own triangle
    // One program per effect, built on first use. Software renderers evaluate every
    // branch of the dispatch, so a program that holds only the drawn effect runs
    // several times faster; the pictures are the same.
    mutable std::array<GlObject, effect_kind_count> by_effect;
};

// The viewport of one draw in target pixels; origin top-left, y down.
struct CellRect {
    float x = 0, y = 0, width = 0, height = 0;
};

// Made once per GL context from the built-in shader. Fails only if the driver
// refuses that shader; the text then carries the driver's log.
std::expected<FxPipeline, std::string> fx_pipeline_new();

// Draws one frame into `rect` of `target`, replacing every pixel of the rectangle
// (no blending); with `clear`, the whole target is first cleared to transparent black.
// The rectangle's width becomes the cell size the toon outline scales with.
void draw_cell(const FxPipeline& pipeline, const FxTarget& target, const FxUniforms& uniforms,
               const CellRect& rect, bool clear);

// The embedded shader sources (shaders/fx.glsl).
extern const char fx_glsl[];
