/*
 * Renders one frame of the 3D view. view3d_render fits the targets to the size, rebuilds the
 * ribbon if its shape changed and redraws the effect texture if its picture changed. Only then
 * does it draw the scene, so the scene samples a current texture and ribbon. view3d_draw_scene
 * writes both uniform records and draws into the multisampled framebuffer. It resolves that into
 * targets.color and resets the GL state it changed.
 */
#include <algorithm>
#include <cmath>

#include "view3d/view3d_steps.h"

namespace {

constexpr std::uint32_t min_side = 16;
constexpr std::uint32_t max_side = 4096;
constexpr float degrees_to_radians = 3.14159265358979f / 180.0f;

// Replaces the whole record; the buffer was made to hold exactly one V3dUniforms.
void write_uniforms(const GlObject& buffer, const V3dUniforms& uniforms) {
    glBindBuffer(GL_UNIFORM_BUFFER, buffer.id());
    glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof uniforms, &uniforms);
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
}

// Binds the program and its uniform buffer at point 0, where its block U was bound, then sets
// blending and depth writes. In both blended modes the alpha factors ZERO, ONE keep the
// destination alpha. They leave depth unwritten, so the ribbon is still hidden behind the figure
// but its own overlapping faces all blend.
void use_pipeline(const V3dPipeline& pipeline, const GlObject& uniforms) {
    glUseProgram(pipeline.program.id());
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, uniforms.id());
    switch (pipeline.blend) {
    case V3dBlend::None:
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        break;
    case V3dBlend::Over:
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        glDepthMask(GL_FALSE);
        break;
    case V3dBlend::Add:
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        glDepthMask(GL_FALSE);
        break;
    }
    glBlendEquation(GL_FUNC_ADD);
}

}  // namespace

bool view3d_fit_targets(View3d& view, std::uint32_t width, std::uint32_t height) {
    // A request of 0 x 5000 becomes 16 x 4096. When the clamped size equals the current one, the
    // existing targets and their texture are kept.
    const std::uint32_t w = std::clamp(width, min_side, max_side);
    const std::uint32_t h = std::clamp(height, min_side, max_side);
    if (w == view.targets.width && h == view.targets.height) return false;
    view.targets = make_view3d_targets(w, h);
    return true;
}

void view3d_draw_scene(View3d& view, const MeshSettings& mesh, float time) {
    const View3dTargets& targets = view.targets;
    const OrbitCamera camera = orbit_camera(view.yaw, view.pitch, view.distance,
                                            float(targets.width) / float(targets.height));
    const Vec4 eye = {camera.eye[0], camera.eye[1], camera.eye[2], 1.0f};
    write_uniforms(view.body_uniforms, {camera.view_projection, mat4_identity(), {0, 0, 0, 0}, eye});
    // Any tile count below 0.01, zero and negatives included, is raised to 0.01, keeping the tile
    // count positive.
    const float tiles = mesh.tiles >= 0.01f ? mesh.tiles : 0.01f;  // NaN too
    // std::clamp returns NaN unchanged, hence the separate test: a NaN opacity becomes 0, and 1.7
    // becomes 1.
    const float opacity = std::isnan(mesh.opacity) ? 0.0f : std::clamp(mesh.opacity, 0.0f, 1.0f);
    // The ribbon turns by spin degrees per unit of time: spin 90 at time 2 gives 180 degrees,
    // about 3.14 radians. Its scroll offset moves against time.
    write_uniforms(view.ribbon_uniforms,
                   {camera.view_projection, rotation_y(mesh.spin * time * degrees_to_radians),
                    {tiles, -time * mesh.scroll, mesh.along ? 1.0f : 0.0f, opacity}, eye});

    glBindFramebuffer(GL_FRAMEBUFFER, targets.msaa_framebuffer.id());
    glViewport(0, 0, GLsizei(targets.width), GLsizei(targets.height));
    // Scissor, culling and the masks are set here rather than assumed, since earlier GL work may
    // have left them changed.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // glClear obeys the depth mask, so depth writes are switched on before clearing.
    glDepthMask(GL_TRUE);
    glClearColor(0.035f, 0.03f, 0.045f, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_MULTISAMPLE);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, view.effect_target.texture.id());

    // The figure is drawn first, writing depth, so the ribbon drawn after without depth writes is
    // tested against it.
    use_pipeline(view.body_pipeline, view.body_uniforms);
    glBindVertexArray(view.body_vertex_array.id());
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(view.body_vertex_count));

    // With no ribbon cache, as after an empty mesh, only the figure is drawn.
    if (view.ribbon_cache) {
        use_pipeline(mesh.additive ? view.ribbon_add_pipeline : view.ribbon_pipeline, view.ribbon_uniforms);
        glBindVertexArray(view.ribbon_cache->vertex_array.id());
        glDrawElements(GL_TRIANGLES, GLsizei(view.ribbon_cache->index_count), GL_UNSIGNED_INT, nullptr);
    }

    // Resolve the samples into the colour texture; both keep the top row first.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, targets.msaa_framebuffer.id());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, targets.color.framebuffer.id());
    const auto w = GLint(targets.width), h = GLint(targets.height);
    // A blit out of a multisampled framebuffer needs equal source and destination rectangles,
    // which the shared width and height give.
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);

    // Default bindings, blend off, depth test off and depth writes on are restored, so later GL
    // work starts from these values.
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool view3d_render(View3d& view, const FxPipeline& fx, const Params& look, float time, bool loop,
                   std::uint32_t width, std::uint32_t height) {
    // Targets are fitted first so the camera's aspect matches the size drawn this frame.
    const bool new_targets = view3d_fit_targets(view, width, height);
    view3d_update_ribbon(view, look.mesh);
    // Orbiting or resizing while paused changes only the scene.
    draw_cell_if_changed(fx, view.effect_target, view.effect_drawn,
                         {fill_uniforms(look, time, BackgroundMode::None, loop), {0, 0, 512, 512}});
    view3d_draw_scene(view, look.mesh, time);
    return new_targets;
}
