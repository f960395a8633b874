#include "gpu/fx_uniforms.h"

float effective_loop_len(float loop_len) { return loop_len > 0.1f ? loop_len : 0.1f; }

FxUniforms fill_uniforms(const Params& p, float time, BackgroundMode background, bool loop) {
    auto flag = [](bool b) { return b ? 1.0f : 0.0f; };
    auto colour = [](const Float3& c) { return Vec4{c[0], c[1], c[2], 1.0f}; };
    FxUniforms u;
    u.v0 = {0.0f, 0.0f, time, effective_loop_len(p.loop_len)};
    u.v1 = {p.width, p.height, p.distortion, p.wisps};
    u.v2 = {p.softness, p.rim, p.streaks, p.flow};
    u.v3 = {p.flicker, p.core, p.glow, p.seed};
    u.v4 = {float(p.effect), float(static_cast<std::uint32_t>(background)), flag(loop), p.body};
    u.v5 = {flag(p.toon), p.bands, p.outline, p.lean};
    u.v6 = {p.tongues, p.taper, p.slash_span, p.slash_angle};
    u.v7 = {p.slash_squash, p.slash_echoes, p.slash_gap, p.slash_sweep};
    u.v8 = {p.slash_dissolve, flag(p.slash_flip), p.slash_inner, p.slash_taper};
    u.v9 = {p.skirt_height, p.skirt_size, p.skirt_thick, p.skirt_noise};
    u.v10 = {p.halo_size, p.halo_strength, p.dark_core, p.root_fade};
    u.v11 = {p.variation, p.hook, p.sway, p.merge};
    u.v12 = {p.wisp_count, p.wisp_length, p.wisp_curl, 0.0f};
    u.c0 = colour(p.colors[0]);
    u.c1 = colour(p.colors[1]);
    u.c2 = colour(p.colors[2]);
    u.c3 = colour(p.colors[3]);
    u.c4 = colour(p.outline_color);
    return u;
}
