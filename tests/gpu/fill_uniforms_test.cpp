#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "gpu/fx_uniforms.h"

namespace {

// Every float field gets its own value, so a lane that reads the wrong field shows.
Params distinct_look() {
    Params p;
    float next = 100.0f;
    for (float* f : {&p.width, &p.height, &p.distortion, &p.wisps, &p.softness, &p.rim, &p.streaks,
                     &p.flow, &p.flicker, &p.core, &p.glow, &p.body, &p.seed, &p.loop_len,
                     &p.tongues, &p.lean, &p.taper, &p.bands, &p.outline, &p.slash_span,
                     &p.slash_angle, &p.slash_squash, &p.slash_echoes, &p.slash_gap, &p.slash_sweep,
                     &p.slash_dissolve, &p.slash_inner, &p.slash_taper, &p.skirt_height,
                     &p.skirt_size, &p.skirt_thick, &p.skirt_noise, &p.halo_size, &p.halo_strength,
                     &p.dark_core, &p.root_fade, &p.variation, &p.hook, &p.sway, &p.merge,
                     &p.wisp_count, &p.wisp_length, &p.wisp_curl})
        *f = next++;
    for (auto& stop : p.colors)
        for (float& c : stop) c = next++;
    for (float& c : p.outline_color) c = next++;
    p.effect = 7;
    p.toon = true;
    p.slash_flip = false;
    return p;
}

bool same(const Vec4& a, const Vec4& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(FillUniforms, EveryLaneCarriesItsField) {
    const Params p = distinct_look();
    const FxUniforms u = fill_uniforms(p, 1.25f, BackgroundMode::Additive, true);
    EXPECT_TRUE(same(u.v0, {0, 0, 1.25f, p.loop_len}));
    EXPECT_TRUE(same(u.v1, {p.width, p.height, p.distortion, p.wisps}));
    EXPECT_TRUE(same(u.v2, {p.softness, p.rim, p.streaks, p.flow}));
    EXPECT_TRUE(same(u.v3, {p.flicker, p.core, p.glow, p.seed}));
    EXPECT_TRUE(same(u.v4, {7.0f, 2.0f, 1.0f, p.body}));
    EXPECT_TRUE(same(u.v5, {1.0f, p.bands, p.outline, p.lean}));
    EXPECT_TRUE(same(u.v6, {p.tongues, p.taper, p.slash_span, p.slash_angle}));
    EXPECT_TRUE(same(u.v7, {p.slash_squash, p.slash_echoes, p.slash_gap, p.slash_sweep}));
    EXPECT_TRUE(same(u.v8, {p.slash_dissolve, 0.0f, p.slash_inner, p.slash_taper}));
    EXPECT_TRUE(same(u.v9, {p.skirt_height, p.skirt_size, p.skirt_thick, p.skirt_noise}));
    EXPECT_TRUE(same(u.v10, {p.halo_size, p.halo_strength, p.dark_core, p.root_fade}));
    EXPECT_TRUE(same(u.v11, {p.variation, p.hook, p.sway, p.merge}));
    EXPECT_TRUE(same(u.v12, {p.wisp_count, p.wisp_length, p.wisp_curl, 0.0f}));
    const Vec4* stops[] = {&u.c0, &u.c1, &u.c2, &u.c3};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(same(*stops[i], {p.colors[i][0], p.colors[i][1], p.colors[i][2], 1.0f})) << i;
    EXPECT_TRUE(same(u.c4, {p.outline_color[0], p.outline_color[1], p.outline_color[2], 1.0f}));
}

TEST(FillUniforms, FlagsBackgroundAndLoopOff) {
    Params p;
    p.slash_flip = true;
    p.effect = 4294967295u;
    const FxUniforms u = fill_uniforms(p, -3.0f, BackgroundMode::DarkGround, false);
    EXPECT_EQ(u.v8.y, 1.0f);
    EXPECT_EQ(u.v5.x, 0.0f);
    EXPECT_EQ(u.v4.x, 4294967296.0f);  // the nearest float
    EXPECT_EQ(u.v4.y, 3.0f);
    EXPECT_EQ(u.v4.z, 0.0f);
    EXPECT_EQ(u.v0.z, -3.0f);
}

TEST(FillUniforms, LoopLengthIsAtLeastATenth) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::pair<float, float> cases[] = {
        {2.0f, 2.0f}, {0.1f, 0.1f}, {0.05f, 0.1f}, {0.0f, 0.1f}, {-4.0f, 0.1f}, {nan, 0.1f},
        {std::nextafter(0.1f, 1.0f), std::nextafter(0.1f, 1.0f)},
        {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()},
    };
    for (auto [loop_len, expected] : cases) {
        Params p;
        p.loop_len = loop_len;
        EXPECT_EQ(fill_uniforms(p, 0, BackgroundMode::None, true).v0.w, expected) << loop_len;
        EXPECT_EQ(effective_loop_len(loop_len), expected) << loop_len;
    }
}

}  // namespace
