#pragma once
// The fx render pipeline: the fx shader's programs, its 288-byte uniform buffer at
// binding point 0, and drawing one frame of a look into a cell of a target.
#include <array>
#include <expected>
#include <string>

#include "gpu/fx_target.h"
#include "gpu/fx_uniforms.h"

struct FxPipeline {
    GlObject uniform_buffer;  // "fx u"
    GlObject vertex_array;    // empty: the shader makes its own triangle
    // One program "fx" per effect, each holding only that effect: software renderers
    // evaluate every branch of a shader, and compiling all eleven effects costs far more
    // than drawing one. The flame's is built by fx_pipeline_new, every other one the
    // first time its effect is drawn.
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
// The rectangle's width becomes the cell size the toon outline scales with. The effect
// is the nearest whole number to the uniforms' effect value; anything outside 1..10
// draws the flame.
void draw_cell(const FxPipeline& pipeline, const FxTarget& target, const FxUniforms& uniforms,
               const CellRect& rect, bool clear);

// The embedded shader sources (shaders/fx.glsl).
extern const char fx_glsl[];

// The #define lines that make fx_glsl a program of one effect only.
std::string fx_effect_prelude(std::size_t effect);
