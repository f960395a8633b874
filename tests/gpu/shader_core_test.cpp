// The fx shader's shared core (hash, value noise, fractal noise, the loop crossfade),
// evaluated by the real GLSL compiler into a float target.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "gpu/gl_program.h"
#include "support/gpu_test_support.h"

namespace {

// The shader source with its entry points renamed, plus a fragment entry that writes
// the value of case `x` (the pixel column) to the red channel.
std::string harness_source(const char* cases) {
    return std::string("#define main fx_main\n") + fx_glsl + "\n#undef main\n" +
           "#ifdef VERTEX\nvoid main() { fx_main(); }\n#endif\n"
           "#ifdef FRAGMENT\nvoid main() {\n"
           "  int i = int(gl_FragCoord.x);\n  int j = int(gl_FragCoord.y);\n"
           "  LP = 2.0; LOOP = true; T = 1.0; K = 0.5;\n"
           "  vec4 r = vec4(0.0);\n" +
           cases + "\n  frag_colour = r;\n}\n#endif\n";
}

// Runs the harness over a width x height float target and returns RGBA floats.
std::vector<float> evaluate(const char* cases, int width, int height) {
    test_pipeline();  // makes the context current
    auto program = gl_program_from_source(harness_source(cases).c_str(), "core harness");
    EXPECT_TRUE(program.has_value()) << program.error();
    if (!program) return {};
    GlObject texture = gl_new(GlKind::Texture);
    glBindTexture(GL_TEXTURE_2D, texture.id());
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA32F, width, height);
    GlObject framebuffer = gl_new(GlKind::Framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.id());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.id(), 0);
    glViewport(0, 0, width, height);
    glDisable(GL_BLEND);
    GlObject vao = gl_new(GlKind::VertexArray);
    glBindVertexArray(vao.id());
    glUseProgram(program->id());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    std::vector<float> out(std::size_t(width) * height * 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_FLOAT, out.data());
    glUseProgram(0);
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return out;
}

float red(const std::vector<float>& values, int x) { return values[std::size_t(x) * 4]; }

TEST(ShaderCore, KnownValues) {
    const auto v = evaluate(
        "if (i == 0) r.x = hash(ivec2(1, 0));\n"
        "if (i == 1) r.x = hash(ivec2(0, 1));\n"
        "if (i == 2) r.x = hash(ivec2(0, 0));\n"
        "if (i == 3) r.x = vnoise(vec2(0.5, 0.5));\n"
        "if (i == 4) r.x = fbm(vec2(0.0, 0.0));\n"
        "if (i == 5) r.x = (hash(ivec2(0,0)) + hash(ivec2(1,0)) + hash(ivec2(0,1)) + hash(ivec2(1,1))) / 4.0;\n",
        8, 1);
    ASSERT_FALSE(v.empty());
    EXPECT_NEAR(red(v, 0), 0.0791319f, 2e-7f);
    EXPECT_NEAR(red(v, 1), 0.3291563f, 2e-7f);
    EXPECT_EQ(red(v, 2), 0.0f);
    EXPECT_NEAR(red(v, 3), 0.17449f, 1e-5f);
    EXPECT_NEAR(red(v, 3), red(v, 5), 1e-6f);  // the centre of a cell is the corners' mean
    EXPECT_NEAR(red(v, 4), 0.29015f, 2e-5f);
}

// The integer hash in plain C++, as a reference for the GPU's unsigned arithmetic.
float reference_hash(std::int32_t x, std::int32_t y) {
    std::uint32_t n = (std::uint32_t(x) * 1597334677u) ^ (std::uint32_t(y) * 3812015801u);
    n = (n ^ (n >> 16)) * 2246822519u;
    n = (n ^ (n >> 13)) * 3266489917u;
    n ^= n >> 16;
    return float(n) / 4294967295.0f;
}

TEST(ShaderCore, HashMatchesTheIntegerRecipeForNegativeAndLargeInputs) {
    const auto v = evaluate("r.x = hash(ivec2(i * 7919 - 1000000, i * -104729 + 17));", 256, 1);
    ASSERT_FALSE(v.empty());
    for (int i = 0; i < 256; ++i)
        EXPECT_NEAR(red(v, i), reference_hash(i * 7919 - 1000000, i * -104729 + 17), 1e-7f) << i;
}

TEST(ShaderCore, NoiseStaysInsideZeroToOne) {
    const auto v = evaluate(
        "vec2 q = vec2(float(i) * 0.37 - 47.0, float(j) * 0.29 - 38.0);\n"
        "r = vec4(vnoise(q), fbm(q), vnoise(q * 9.7), fbm(q * 13.1));\n",
        256, 256);
    ASSERT_FALSE(v.empty());
    float lo = 1.0f, hi = 0.0f;
    for (float x : v) lo = std::min(lo, x), hi = std::max(hi, x);
    EXPECT_GE(lo, 0.0f);
    EXPECT_LE(hi, 1.0f);
    EXPECT_LT(lo, 0.1f);  // and the noise actually spans the range
    EXPECT_GT(hi, 0.8f);
}

TEST(ShaderCore, LoopCrossfadeBlendsTheNoiseOneLoopEarlier) {
    // At K = 0.5 (T = 1, LP = 2) tn blends fbm now and one loop earlier and restores
    // the contrast: ((a + b) / 2 - 0.5) / sqrt(0.5) + 0.5.
    const auto v = evaluate(
        "vec2 q = vec2(float(i) * 0.41 - 3.0, 1.7);\nvec2 vel = vec2(0.2, -0.5);\n"
        "r = vec4(tn(q, vel), fbm(q + vel * T), fbm(q + vel * (T - LP)), 0.0);\n"
        "LOOP = false;\nr.w = tn(q, vel);\n",
        32, 1);
    ASSERT_FALSE(v.empty());
    for (int i = 0; i < 32; ++i) {
        const float tn = v[i * 4], a = v[i * 4 + 1], b = v[i * 4 + 2], flowing = v[i * 4 + 3];
        EXPECT_NEAR(tn, ((a + b) / 2 - 0.5f) / std::sqrt(0.5f) + 0.5f, 1e-5f) << i;
        EXPECT_EQ(flowing, a) << i;  // without the loop the noise simply flows
    }
    // The example of the recipe: a = 0.7, b = 0.4 at K = 0.5.
    const auto example = evaluate(
        "if (i == 0) { float m = 0.7 * (1.0 - K) + 0.4 * K;"
        " r.x = (m - 0.5) / sqrt((1.0 - K) * (1.0 - K) + K * K) + 0.5; }\n",
        1, 1);
    ASSERT_FALSE(example.empty());
    EXPECT_NEAR(red(example, 0), 0.5707f, 1e-4f);
}

TEST(ShaderCore, HelpersForSeedsAndSegments) {
    const auto v = evaluate(
        "if (i == 0) r.x = sstep(1.0, 0.0, 0.25);\n"   // falls when a > b
        "if (i == 1) r.x = seg(vec2(0.0, 1.0), vec2(-1.0, 0.0), vec2(1.0, 0.0));\n"
        "if (i == 2) r.x = seg(vec2(3.0, 0.0), vec2(-1.0, 0.0), vec2(1.0, 0.0));\n"
        "if (i == 3) r.xy = rot2(vec2(1.0, 0.0), PI * 0.5);\n"
        "if (i == 4) r.x = pow6(-0.5);\n"
        "if (i == 5) r.x = pow3(-0.5);\n"
        "if (i == 6) r.x = roundEven(2.5);\n",
        8, 1);
    ASSERT_FALSE(v.empty());
    EXPECT_NEAR(red(v, 0), 0.84375f, 1e-6f);
    EXPECT_NEAR(red(v, 1), 1.0f, 1e-6f);
    EXPECT_NEAR(red(v, 2), 2.0f, 1e-6f);
    EXPECT_NEAR(v[3 * 4], 0.0f, 1e-6f);
    EXPECT_NEAR(v[3 * 4 + 1], 1.0f, 1e-6f);
    EXPECT_NEAR(red(v, 4), 0.015625f, 1e-7f);
    EXPECT_NEAR(red(v, 5), -0.125f, 1e-7f);
    EXPECT_EQ(red(v, 6), 2.0f);
}

}  // namespace
