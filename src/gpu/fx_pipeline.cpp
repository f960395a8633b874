#include "gpu/fx_pipeline.h"

#include <cmath>
#include <string>

#include "gpu/gl_program.h"

namespace {

constexpr std::size_t flame = std::size_t(EffectKind::Flame);

// Binds the program's uniform block U to binding point 0, where draw_cell puts "fx u".
GlObject bound_to_uniforms(GlObject program) {
    glUniformBlockBinding(program.id(), glGetUniformBlockIndex(program.id(), "U"), 0);
    return program;
}

// The effect the shader draws for an effect value: the nearest index, the flame for
// anything outside 1..10 (as the shader's own dispatch does).
std::size_t drawn_effect(float value) {
    const float rounded = std::trunc(value + 0.5f);
    return rounded >= 1.0f && rounded <= 10.0f ? std::size_t(rounded) : flame;
}

std::expected<GlObject, std::string> effect_program(std::size_t effect) {
    auto program = gl_program_from_source(fx_glsl, "fx", fx_effect_prelude(effect));
    if (!program) return program;
    return bound_to_uniforms(std::move(*program));
}

// The program for one effect, built the first time that effect is drawn. The flame's
// was built from the same source by fx_pipeline_new, so this only fails if the driver
// runs out of resources; the flame then draws instead.
GLuint program_for(const FxPipeline& pipeline, std::size_t effect) {
    GlObject& slot = pipeline.by_effect[effect];
    if (slot.id() == 0) {
        auto program = effect_program(effect);
        if (!program) return pipeline.by_effect[flame].id();
        slot = std::move(*program);
    }
    return slot.id();
}

}  // namespace

std::string fx_effect_prelude(std::size_t effect) {
    return "#define FX_EFFECT " + std::to_string(effect) + "\n";
}

std::expected<FxPipeline, std::string> fx_pipeline_new() {
    // One program is built now so that a driver refusing the shader is reported here.
    auto program = effect_program(flame);
    if (!program) return std::unexpected(program.error());
    FxPipeline pipeline;
    pipeline.by_effect[flame] = std::move(*program);

    pipeline.uniform_buffer = gl_new(GlKind::Buffer);
    glBindBuffer(GL_UNIFORM_BUFFER, pipeline.uniform_buffer.id());
    glBufferData(GL_UNIFORM_BUFFER, sizeof(FxUniforms), nullptr, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
    gl_label(pipeline.uniform_buffer, "fx u");

    pipeline.vertex_array = gl_new(GlKind::VertexArray);
    return pipeline;
}

void draw_cell(const FxPipeline& pipeline, const FxTarget& target, const FxUniforms& uniforms,
               const CellRect& rect, bool clear) {
    FxUniforms u = uniforms;
    u.cell_size = rect.width;
    glBindBuffer(GL_UNIFORM_BUFFER, pipeline.uniform_buffer.id());
    glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof u, &u);
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, pipeline.uniform_buffer.id());

    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer.id());
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (clear) {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // GL viewports are whole pixels: a fractional cell takes the pixels whose
    // centres it covers, so neighbouring cells meet without gap or overlap.
    const GLint x0 = GLint(std::floor(rect.x + 0.5f)), y0 = GLint(std::floor(rect.y + 0.5f));
    const GLint x1 = GLint(std::floor(rect.x + rect.width + 0.5f));
    const GLint y1 = GLint(std::floor(rect.y + rect.height + 0.5f));
    glViewport(x0, y0, x1 - x0, y1 - y0);
    glUseProgram(program_for(pipeline, drawn_effect(u.effect)));
    glBindVertexArray(pipeline.vertex_array.id());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glUseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}
