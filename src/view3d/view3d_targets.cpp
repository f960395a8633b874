/*
 * Creates the render targets for one size. make_target gives the single-sample colour target. A
 * framebuffer holds 4x multisampled colour and 32-bit float depth renderbuffers of the same size.
 * view3d_draw_scene draws into that framebuffer and resolves it into the colour target.
 */
#include "view3d/view3d.h"

namespace {
GlObject multisampled(GLenum format, std::uint32_t width, std::uint32_t height, const char* label) {
    GlObject buffer = gl_new(GlKind::Renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, buffer.id());
    // Both renderbuffers share 4 samples and one size, since GL requires matching sample counts in
    // one framebuffer for it to be complete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, format, GLsizei(width), GLsizei(height));
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    gl_label(buffer, label);
    return buffer;
}
}  // namespace

View3dTargets make_view3d_targets(std::uint32_t width, std::uint32_t height) {
    View3dTargets targets;
    targets.width = width;
    targets.height = height;
    targets.color = make_target(width, height);
    gl_label(targets.color.texture, "v3d color");
    targets.msaa = multisampled(GL_RGBA8, width, height, "v3d msaa");
    targets.depth = multisampled(GL_DEPTH_COMPONENT32F, width, height, "v3d depth");
    targets.msaa_framebuffer = gl_new(GlKind::Framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, targets.msaa_framebuffer.id());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, targets.msaa.id());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, targets.depth.id());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return targets;
}
