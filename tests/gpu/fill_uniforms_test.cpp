/*
 * Checks that fill_uniforms moves every Params field into its own FxUniforms member and turns
 * flags, the background mode and the loop switch into floats, that the loop length is clamped from
 * below, and that the GL driver lays out the shader's block "U" exactly as the C++ struct does.
 * distinct_look gives each field a different value so that a swapped field is caught.
 * fx_uniforms_members builds the expected name, byte offset and GL type of each member from
 * offsetof, and the last test compares that list with what the driver reports for the Flame
 * program. The pipeline from test_pipeline supplies the current context and that program.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "gpu/fx_uniforms.h"
#include "support/gpu_test_support.h"

namespace {

// Every float field gets its own value, so a member that reads the wrong field shows.
Params distinct_look() {
    Params p;
    // The values count up from 100, one per field: width 100, height 101, distortion 102 and so
    // on, so no two fields hold the same number.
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
    // The colour stops and the outline colour carry on from where the scalar fields stop, so no
    // colour channel can equal a scalar field either.
    for (auto& stop : p.colors)
        for (float& c : stop) c = next++;
    for (float& c : p.outline_color) c = next++;
    // The effect index is an integer here; the uniform is expected to hold 7.0f. The toon and
    // slash_flip flags are set opposite to each other, so a swap between them would be caught, and
    // the next test sets both the other way.
    p.effect = 7;
    p.toon = true;
    p.slash_flip = false;
    return p;
}

TEST(FillUniforms, EveryMemberCarriesItsField) {
    const Params p = distinct_look();
    const FxUniforms u = fill_uniforms(p, 1.25f, BackgroundMode::Additive, true);
    // Pointer-to-member pairs, listed in the struct's own order, let one loop check every float
    // member. cell_size, unused_0 and unused_1 must come out 0. Additive must come out as 2 and
    // loop true as 1.
    const std::pair<float FxUniforms::*, float> cases[] = {
        {&FxUniforms::cell_size, 0.0f}, {&FxUniforms::unused_0, 0.0f}, {&FxUniforms::time, 1.25f},
        {&FxUniforms::loop_len, p.loop_len},
        {&FxUniforms::width, p.width}, {&FxUniforms::height, p.height},
        {&FxUniforms::distortion, p.distortion}, {&FxUniforms::wisps, p.wisps},
        {&FxUniforms::softness, p.softness}, {&FxUniforms::rim, p.rim},
        {&FxUniforms::streaks, p.streaks}, {&FxUniforms::flow, p.flow},
        {&FxUniforms::flicker, p.flicker}, {&FxUniforms::core, p.core},
        {&FxUniforms::glow, p.glow}, {&FxUniforms::seed, p.seed},
        {&FxUniforms::effect, 7.0f}, {&FxUniforms::background, 2.0f}, {&FxUniforms::loop, 1.0f},
        {&FxUniforms::body, p.body},
        {&FxUniforms::toon, 1.0f}, {&FxUniforms::bands, p.bands},
        {&FxUniforms::outline, p.outline}, {&FxUniforms::lean, p.lean},
        {&FxUniforms::tongues, p.tongues}, {&FxUniforms::taper, p.taper},
        {&FxUniforms::slash_span, p.slash_span}, {&FxUniforms::slash_angle, p.slash_angle},
        {&FxUniforms::slash_squash, p.slash_squash}, {&FxUniforms::slash_echoes, p.slash_echoes},
        {&FxUniforms::slash_gap, p.slash_gap}, {&FxUniforms::slash_sweep, p.slash_sweep},
        {&FxUniforms::slash_dissolve, p.slash_dissolve}, {&FxUniforms::slash_flip, 0.0f},
        {&FxUniforms::slash_inner, p.slash_inner}, {&FxUniforms::slash_taper, p.slash_taper},
        {&FxUniforms::skirt_height, p.skirt_height}, {&FxUniforms::skirt_size, p.skirt_size},
        {&FxUniforms::skirt_thick, p.skirt_thick}, {&FxUniforms::skirt_noise, p.skirt_noise},
        {&FxUniforms::halo_size, p.halo_size}, {&FxUniforms::halo_strength, p.halo_strength},
        {&FxUniforms::dark_core, p.dark_core}, {&FxUniforms::root_fade, p.root_fade},
        {&FxUniforms::variation, p.variation}, {&FxUniforms::hook, p.hook},
        {&FxUniforms::sway, p.sway}, {&FxUniforms::merge, p.merge},
        {&FxUniforms::wisp_count, p.wisp_count}, {&FxUniforms::wisp_length, p.wisp_length},
        {&FxUniforms::wisp_curl, p.wisp_curl}, {&FxUniforms::unused_1, 0.0f},
    };
    // The index in the failure message is the entry's position in cases, which tells which member
    // was wrong.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(u.*cases[i].first, cases[i].second) << "member " << i;
    // Each of the four colour stops carries the Params rgb with alpha fixed at 1.
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(u.colors[i].rgb, p.colors[i]) << i;
        EXPECT_EQ(u.colors[i].alpha, 1.0f) << i;
    }
    EXPECT_EQ(u.outline_color.rgb, p.outline_color);
    EXPECT_EQ(u.outline_color.alpha, 1.0f);
}

TEST(FillUniforms, FlagsBackgroundAndLoopOff) {
    Params p;
    p.slash_flip = true;
    // 4294967295 is the largest 32-bit unsigned value. A float cannot hold it exactly, so the
    // conversion rounds it up to 2^32.
    p.effect = 4294967295u;
    // A negative time must pass through unchanged, DarkGround must become 3 and loop false must
    // become 0.
    const FxUniforms u = fill_uniforms(p, -3.0f, BackgroundMode::DarkGround, false);
    EXPECT_EQ(u.slash_flip, 1.0f);
    EXPECT_EQ(u.toon, 0.0f);
    EXPECT_EQ(u.effect, 4294967296.0f);  // the nearest float
    EXPECT_EQ(u.background, 3.0f);
    EXPECT_EQ(u.loop, 0.0f);
    EXPECT_EQ(u.time, -3.0f);
}

TEST(FillUniforms, LoopLengthIsAtLeastATenth) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::pair<float, float> cases[] = {
        {2.0f, 2.0f}, {0.1f, 0.1f}, {0.05f, 0.1f}, {0.0f, 0.1f}, {-4.0f, 0.1f}, {nan, 0.1f},
        {std::nextafter(0.1f, 1.0f), std::nextafter(0.1f, 1.0f)},
        {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()},
    };
    // For example, -4 gives 0.1. fill_uniforms and effective_loop_len must agree on every case.
    for (auto [loop_len, expected] : cases) {
        Params p;
        p.loop_len = loop_len;
        EXPECT_EQ(fill_uniforms(p, 0, BackgroundMode::None, true).loop_len, expected) << loop_len;
        EXPECT_EQ(effective_loop_len(loop_len), expected) << loop_len;
    }
}

// ---------------------------------------------------------------- the block on the driver

// One member of the shader's block as FxUniforms places it.
struct Member {
    // Full dotted name, such as "U.time" or "U.colors[2].rgb", in the form glGetUniformIndices
    // accepts.
    std::string name;  // as the driver names it
    // Byte offset from the start of FxUniforms.
    std::size_t offset;
    GLenum type;
};

// The static_assert stops compilation if a member of any type other than float or Float3 is added,
// so an unmapped type cannot slip through with a wrong GL enum.
template <class T>
constexpr GLenum gl_type() {
    if constexpr (std::is_same_v<T, float>) return GL_FLOAT;
    else {
        static_assert(std::is_same_v<T, Float3>);
        return GL_FLOAT_VEC3;
    }
}

// Turns a field name into "U.<field>", its offsetof and the GL type of its declared type.
#define MEMBER(field) Member{"U." #field, offsetof(FxUniforms, field), gl_type<decltype(FxUniforms::field)>()}

// Entries are listed in struct order: all scalar members first, then each UniformColour split into
// its rgb and alpha members.
std::vector<Member> fx_uniforms_members() {
    std::vector<Member> members = {
        MEMBER(cell_size), MEMBER(unused_0), MEMBER(time), MEMBER(loop_len),
        MEMBER(width), MEMBER(height), MEMBER(distortion), MEMBER(wisps),
        MEMBER(softness), MEMBER(rim), MEMBER(streaks), MEMBER(flow),
        MEMBER(flicker), MEMBER(core), MEMBER(glow), MEMBER(seed),
        MEMBER(effect), MEMBER(background), MEMBER(loop), MEMBER(body),
        MEMBER(toon), MEMBER(bands), MEMBER(outline), MEMBER(lean),
        MEMBER(tongues), MEMBER(taper), MEMBER(slash_span), MEMBER(slash_angle),
        MEMBER(slash_squash), MEMBER(slash_echoes), MEMBER(slash_gap), MEMBER(slash_sweep),
        MEMBER(slash_dissolve), MEMBER(slash_flip), MEMBER(slash_inner), MEMBER(slash_taper),
        MEMBER(skirt_height), MEMBER(skirt_size), MEMBER(skirt_thick), MEMBER(skirt_noise),
        MEMBER(halo_size), MEMBER(halo_strength), MEMBER(dark_core), MEMBER(root_fade),
        MEMBER(variation), MEMBER(hook), MEMBER(sway), MEMBER(merge),
        MEMBER(wisp_count), MEMBER(wisp_length), MEMBER(wisp_curl), MEMBER(unused_1),
    };
    // Each sub-member sits at the colour's own offset plus its offset inside UniformColour. For
    // example, colors[2].alpha lies at offsetof(colors) + 2 * sizeof(UniformColour) +
    // offsetof(UniformColour, alpha).
    auto colour = [&](const std::string& name, std::size_t offset) {
        members.push_back({name + ".rgb", offset + offsetof(UniformColour, rgb),
                           gl_type<decltype(UniformColour::rgb)>()});
        members.push_back({name + ".alpha", offset + offsetof(UniformColour, alpha),
                           gl_type<decltype(UniformColour::alpha)>()});
    };
    for (std::size_t i = 0; i < 4; ++i)
        colour("U.colors[" + std::to_string(i) + "]", offsetof(FxUniforms, colors) + i * sizeof(UniformColour));
    colour("U.outline_color", offsetof(FxUniforms, outline_color));
    return members;
}

#undef MEMBER

// What names replace: the shader and FxUniforms must agree on every member's place and
// type, or a value silently lands in another one's lane. The driver says where it put them.
TEST(UniformBlock, DriverPlacesEveryMemberWhereFxUniformsHasIt) {
    // The Flame program's block stands for the layout shared by every effect.
    const GLuint program = test_pipeline().by_effect[std::size_t(EffectKind::Flame)].id();
    const GLuint block = glGetUniformBlockIndex(program, "U");
    ASSERT_NE(block, GL_INVALID_INDEX);
    GLint size = 0, active = 0;
    glGetActiveUniformBlockiv(program, block, GL_UNIFORM_BLOCK_DATA_SIZE, &size);
    glGetActiveUniformBlockiv(program, block, GL_UNIFORM_BLOCK_ACTIVE_UNIFORMS, &active);
    // The block's data size must equal sizeof(FxUniforms), so that an upload of the struct covers
    // exactly the block.
    EXPECT_EQ(std::size_t(size), sizeof(FxUniforms));

    const std::vector<Member> members = fx_uniforms_members();
    // With equal counts and every listed name found below, the shader's active members and this
    // list are the same set.
    EXPECT_EQ(std::size_t(active), members.size()) << "the shader's block has other members";
    for (const Member& member : members) {
        const char* name = member.name.c_str();
        GLuint index = GL_INVALID_INDEX;
        // Names that are not active uniforms come back as GL_INVALID_INDEX, which the next line
        // turns into a fatal failure.
        glGetUniformIndices(program, 1, &name, &index);
        ASSERT_NE(index, GL_INVALID_INDEX) << member.name << " is not in the shader's block";
        // The starting values are impossible results, so a query that writes nothing fails the
        // comparisons instead of passing.
        GLint offset = -1, type = 0, in_block = -1;
        glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_OFFSET, &offset);
        glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_TYPE, &type);
        glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_BLOCK_INDEX, &in_block);
        EXPECT_EQ(std::size_t(offset), member.offset) << member.name;
        EXPECT_EQ(GLenum(type), member.type) << member.name;
        // Checking the block index rules out a same-named uniform that is found but lies outside
        // block U.
        EXPECT_EQ(GLuint(in_block), block) << member.name;
    }
}

}  // namespace
