#pragma once
// The fx shader's uniform record and the one routine that fills it from a look.
#include <array>
#include <cstdint>

#include "presets/params.h"

// What the shader draws behind the effect.
enum class BackgroundMode : std::uint8_t {
    None = 0,        // straight alpha: every exported or sent picture
    Normal = 1,      // over a checker ground by alpha
    Additive = 2,    // added as light to the checker ground
    DarkGround = 3,  // over a fixed near-black ground: reels and sheets
};

// One colour of the block: red, green, blue and an alpha of 1 that the shader never reads.
struct UniformColour {
    Float3 rgb{};
    float alpha = 0;
};

// The shader's std140 block U member for member: 288 bytes, eighteen 16-byte slots of four
// floats (one slot a line below), no padding. A look's value keeps its name; the block's
// byte layout is checked field by field in fx_uniforms.cpp and against the driver in
// tests/gpu/fill_uniforms_test.cpp.
struct FxUniforms {
    float cell_size = 0, unused_0 = 0, time = 0, loop_len = 0;  // draw_cell's cell width; seconds
    float width = 0, height = 0, distortion = 0, wisps = 0;
    float softness = 0, rim = 0, streaks = 0, flow = 0;
    float flicker = 0, core = 0, glow = 0, seed = 0;
    float effect = 0, background = 0, loop = 0, body = 0;  // EffectKind, BackgroundMode, 1 or 0
    float toon = 0, bands = 0, outline = 0, lean = 0;      // toon 1 or 0
    float tongues = 0, taper = 0, slash_span = 0, slash_angle = 0;  // degrees
    float slash_squash = 0, slash_echoes = 0, slash_gap = 0, slash_sweep = 0;
    float slash_dissolve = 0, slash_flip = 0, slash_inner = 0, slash_taper = 0;  // flip 1 or 0
    float skirt_height = 0, skirt_size = 0, skirt_thick = 0, skirt_noise = 0;
    float halo_size = 0, halo_strength = 0, dark_core = 0, root_fade = 0;
    float variation = 0, hook = 0, sway = 0, merge = 0;
    float wisp_count = 0, wisp_length = 0, wisp_curl = 0, unused_1 = 0;
    std::array<UniformColour, 4> colors;  // the ramp: Dark, Mid, Bright, Core
    UniformColour outline_color;
};
static_assert(sizeof(FxUniforms) == 288);

// Copies the look unchanged (the shader sanitises); the cell size stays 0 for draw_cell.
FxUniforms fill_uniforms(const Params& look, float time, BackgroundMode background, bool loop);

// The loop length every renderer divides by: loop_len when above 0.1, else 0.1 (NaN too).
float effective_loop_len(float loop_len);
