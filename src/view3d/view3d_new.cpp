/*
 * Builds a View3d from nothing: three shader pipelines from the one v3d_glsl source, two uniform
 * buffers, the 512-pixel effect texture set to repeat, the uploaded figure and 64 x 64 targets.
 * Pipelines are compiled first. Any shader failure returns the driver's text before anything else
 * is made.
 */
#include <string>
#include <vector>

#include "gpu/gl_program.h"
#include "view3d/v3d_buffers.h"
#include "view3d/view3d.h"
#include "view3d/view3d_steps.h"

extern const char v3d_glsl[];

namespace {

// A #define naming the fragment entry is put ahead of the source, so one source yields different
// programs. After linking, the block U is bound to uniform binding point 0, where use_pipeline
// attaches a buffer. The sampler tex is pointed at texture unit 0.
std::expected<V3dPipeline, std::string> make_pipeline(const char* fragment_entry, V3dBlend blend,
                                                      const char* label) {
    // "#line 1" keeps the driver's line numbers those of shaders/v3d.glsl.
    const std::string source = std::string("#define ") + fragment_entry + "\n#line 1\n" + v3d_glsl;
    auto program = gl_program_from_source(source.c_str(), label);
    if (!program) return std::unexpected(program.error());
    const GLuint id = program->id();
    glUniformBlockBinding(id, glGetUniformBlockIndex(id, "U"), 0);
    // glUniform1i acts on the program in use, so the program is bound just for this call and then
    // released.
    glUseProgram(id);
    glUniform1i(glGetUniformLocation(id, "tex"), 0);
    glUseProgram(0);
    return V3dPipeline{std::move(*program), blend};
}

GlObject uniform_buffer(const char* label) {
    GlObject buffer = gl_new(GlKind::Buffer);
    glBindBuffer(GL_UNIFORM_BUFFER, buffer.id());
    // Storage is sized to one V3dUniforms record and left unfilled; write_uniforms overwrites all
    // of it before each draw.
    glBufferData(GL_UNIFORM_BUFFER, sizeof(V3dUniforms), nullptr, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
    gl_label(buffer, label);
    return buffer;
}

}  // namespace

std::expected<View3d, std::string> view3d_new() {
    View3d view;
    auto body = make_pipeline("FS_BODY", V3dBlend::None, "v3d body");
    if (!body) return std::unexpected(body.error());
    auto ribbon = make_pipeline("FS_RIBBON", V3dBlend::Over, "v3d ribbon");
    if (!ribbon) return std::unexpected(ribbon.error());
    // The two ribbon pipelines are separate programs from the same FS_RIBBON source, differing
    // only in blend mode; the render picks one from the look's additive flag.
    auto ribbon_add = make_pipeline("FS_RIBBON", V3dBlend::Add, "v3d ribbon add");
    if (!ribbon_add) return std::unexpected(ribbon_add.error());
    view.body_pipeline = std::move(*body);
    view.ribbon_pipeline = std::move(*ribbon);
    view.ribbon_add_pipeline = std::move(*ribbon_add);

    view.body_uniforms = uniform_buffer("v3d body u");
    view.ribbon_uniforms = uniform_buffer("v3d ribbon u");

    // The ribbon samples the effect wrapping in both directions (its repeat and scroll
    // run past 0..1), filtered linearly: what the "v3d fx" sampler asks for.
    view.effect_target = make_target(512);
    glBindTexture(GL_TEXTURE_2D, view.effect_target.texture.id());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D, 0);

    const std::vector<V3dVertex> figure = r15_body_vertices();
    view.body_vertices = v3d_buffer(figure.data(), figure.size() * sizeof(V3dVertex), "v3d body");
    // The figure gets no element buffer; it is drawn with glDrawArrays over body_vertex_count
    // vertices.
    view.body_vertex_array = v3d_vertex_array(view.body_vertices, nullptr);
    view.body_vertex_count = std::uint32_t(figure.size());

    view.targets = make_view3d_targets(64, 64);
    return view;
}
