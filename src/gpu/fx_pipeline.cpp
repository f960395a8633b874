#include "fx_pipeline.h"

#include <cmath>

#include "gl_program.h"

std::expected<FxPipeline, std::string> fx_pipeline_new() {
    auto program = gl_program_from_source(fx_glsl, "fx");
    if (!program) return std::unexpected(program.error());
    FxPipeline pipeline;
    pipeline.program = std::move(*program);
    const GLuint block = glGetUniformBlockIndex(pipeline.program.id(), "U");
    glUniformBlockBinding(pipeline.program.id(), block, 0);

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
    u.v0.x = rect.width;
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
    glUseProgram(pipeline.program.id());
    glBindVertexArray(pipeline.vertex_array.id());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glUseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}
