#pragma once
// The fx shader's uniform record and the one routine that fills it from a look.
#include <cstdint>

#include "presets/params.h"

// What the shader draws behind the effect.
enum class BackgroundMode : std::uint8_t {
    None = 0,        // straight alpha: every exported or sent picture
    Normal = 1,      // over a checker ground by alpha
    Additive = 2,    // added as light to the checker ground
    DarkGround = 3,  // over a fixed near-black ground: reels and sheets
};

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
};

// Eighteen vec4 in the order of the shader's std140 block U (288 bytes):
//   v0  cell size, -, time, loop length (at least 0.1)
//   v1  width, height, distortion, wisps        v2  softness, rim, streaks, flow
//   v3  flicker, core, glow, seed               v4  effect, background, loop flag, body
//   v5  toon, bands, outline, lean              v6  tongues, taper, slash_span, slash_angle
//   v7  slash_squash, slash_echoes, slash_gap, slash_sweep
//   v8  slash_dissolve, slash_flip, slash_inner, slash_taper
//   v9  skirt_height, skirt_size, skirt_thick, skirt_noise
//   v10 halo_size, halo_strength, dark_core, root_fade
//   v11 variation, hook, sway, merge            v12 wisp_count, wisp_length, wisp_curl, -
//   c0..c3 the colour ramp (alpha 1)            c4 the outline colour (alpha 1)
struct FxUniforms {
    Vec4 v0, v1, v2, v3, v4, v5, v6, v7, v8, v9, v10, v11, v12;
    Vec4 c0, c1, c2, c3, c4;
};
static_assert(sizeof(FxUniforms) == 288);

// Copies the look unchanged (the shader sanitises); the cell size stays 0 for draw_cell.
FxUniforms fill_uniforms(const Params& look, float time, BackgroundMode background, bool loop);

// The loop length every renderer divides by: loop_len when above 0.1, else 0.1 (NaN too).
float effective_loop_len(float loop_len);
