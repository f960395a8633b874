/*
 * Checks at compile time that FxUniforms matches the shader's std140 block, and fills that block
 * from a look. fill_uniforms copies each Params field into the lane of the same name, turns the
 * effect kind, the background mode and three booleans into floats, clamps the loop length through
 * effective_loop_len and gives each colour an alpha of 1. cell_size and the two unused lanes keep
 * their default 0.
 */
#include "gpu/fx_uniforms.h"

#include <cstddef>
#include <type_traits>

// The block's layout, slot by slot as the shader declares it: a field moved, dropped or
// added on either side without the other fails here or in the driver check of the tests.
static_assert(std::is_standard_layout_v<FxUniforms> && std::is_trivially_copyable_v<FxUniforms>);
// A slot is 16 bytes and a lane 4, so a lane's offset is 16 times the slot plus 0, 4, 8 or 12;
// slot 5's lane z, outline, must sit at byte 88.
#define FX_SLOT(n, x, y, z, w)                                                            \
    static_assert(offsetof(FxUniforms, x) == 16 * (n), #x " is not lane x of slot " #n);      \
    static_assert(offsetof(FxUniforms, y) == 16 * (n) + 4, #y " is not lane y of slot " #n);  \
    static_assert(offsetof(FxUniforms, z) == 16 * (n) + 8, #z " is not lane z of slot " #n);  \
    static_assert(offsetof(FxUniforms, w) == 16 * (n) + 12, #w " is not lane w of slot " #n)
FX_SLOT(0, cell_size, unused_0, time, loop_len);
FX_SLOT(1, width, height, distortion, wisps);
FX_SLOT(2, softness, rim, streaks, flow);
FX_SLOT(3, flicker, core, glow, seed);
FX_SLOT(4, effect, background, loop, body);
FX_SLOT(5, toon, bands, outline, lean);
FX_SLOT(6, tongues, taper, slash_span, slash_angle);
FX_SLOT(7, slash_squash, slash_echoes, slash_gap, slash_sweep);
FX_SLOT(8, slash_dissolve, slash_flip, slash_inner, slash_taper);
FX_SLOT(9, skirt_height, skirt_size, skirt_thick, skirt_noise);
FX_SLOT(10, halo_size, halo_strength, dark_core, root_fade);
FX_SLOT(11, variation, hook, sway, merge);
FX_SLOT(12, wisp_count, wisp_length, wisp_curl, unused_1);
#undef FX_SLOT
// A colour fills a whole slot, with rgb at bytes 0 to 11 and alpha at byte 12, so Float3 must be
// 12 bytes with no padding.
static_assert(offsetof(UniformColour, rgb) == 0 && offsetof(UniformColour, alpha) == 12);
static_assert(sizeof(UniformColour) == 16 && sizeof(FxUniforms::colors) == 4 * 16);
// The ramp starts right after the thirteen scalar slots, at byte 208.
static_assert(offsetof(FxUniforms, colors) == 16 * 13, "the ramp is not slots 13 to 16");
static_assert(offsetof(FxUniforms, outline_color) == 16 * 17, "the outline colour is not slot 17");

// A NaN fails the comparison and gives 0.1, and so does 0.1 itself, since only values strictly
// above it pass.
float effective_loop_len(float loop_len) { return loop_len > 0.1f ? loop_len : 0.1f; }

FxUniforms fill_uniforms(const Params& p, float time, BackgroundMode background, bool loop) {
    // Booleans travel as 1.0 and 0.0 because every lane of the block is a float.
    auto flag = [](bool b) { return b ? 1.0f : 0.0f; };
    FxUniforms u;
    u.time = time;
    u.loop_len = effective_loop_len(p.loop_len);
    u.width = p.width;
    u.height = p.height;
    u.distortion = p.distortion;
    u.wisps = p.wisps;
    u.softness = p.softness;
    u.rim = p.rim;
    u.streaks = p.streaks;
    u.flow = p.flow;
    u.flicker = p.flicker;
    u.core = p.core;
    u.glow = p.glow;
    u.seed = p.seed;
    u.effect = float(p.effect);
    // BackgroundMode's underlying type is uint8_t, so it is widened to uint32_t first; DarkGround
    // becomes 3.0.
    u.background = float(static_cast<std::uint32_t>(background));
    u.loop = flag(loop);
    u.body = p.body;
    u.toon = flag(p.toon);
    u.bands = p.bands;
    u.outline = p.outline;
    u.lean = p.lean;
    u.tongues = p.tongues;
    u.taper = p.taper;
    u.slash_span = p.slash_span;
    u.slash_angle = p.slash_angle;
    u.slash_squash = p.slash_squash;
    u.slash_echoes = p.slash_echoes;
    u.slash_gap = p.slash_gap;
    u.slash_sweep = p.slash_sweep;
    u.slash_dissolve = p.slash_dissolve;
    u.slash_flip = flag(p.slash_flip);
    u.slash_inner = p.slash_inner;
    u.slash_taper = p.slash_taper;
    u.skirt_height = p.skirt_height;
    u.skirt_size = p.skirt_size;
    u.skirt_thick = p.skirt_thick;
    u.skirt_noise = p.skirt_noise;
    u.halo_size = p.halo_size;
    u.halo_strength = p.halo_strength;
    u.dark_core = p.dark_core;
    u.root_fade = p.root_fade;
    u.variation = p.variation;
    u.hook = p.hook;
    u.sway = p.sway;
    u.merge = p.merge;
    u.wisp_count = p.wisp_count;
    u.wisp_length = p.wisp_length;
    u.wisp_curl = p.wisp_curl;
    // The loop runs over the four ramp entries, so p.colors must hold at least four.
    for (std::size_t i = 0; i < u.colors.size(); ++i) u.colors[i] = {p.colors[i], 1.0f};
    u.outline_color = {p.outline_color, 1.0f};
    return u;
}
