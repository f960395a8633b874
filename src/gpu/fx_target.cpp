/*
 * Creates one RGBA8 colour texture wrapped in a framebuffer. draw_cell draws into it, and the
 * readback reads from it. The texture has a single level, linear filtering and edges clamped, on
 * either storage path. A new target is cleared to transparent black, with the texture and
 * framebuffer bindings reset to 0 before it is returned.
 */
#include "gpu/fx_target.h"

FxTarget make_target(std::uint32_t size) { return make_target(size, size); }

FxTarget make_target(std::uint32_t width, std::uint32_t height) {
    FxTarget target;
    target.width = width;
    target.height = height;
    target.texture = gl_new(GlKind::Texture);
    glBindTexture(GL_TEXTURE_2D, target.texture.id());
    // Immutable storage where the driver has it (GL 4.2 or ARB_texture_storage).
    static const bool has_storage =
        epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_texture_storage");
    // has_storage is static, so the query runs once per process, against whichever context first
    // makes a target.
    if (has_storage) {
        glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, GLsizei(width), GLsizei(height));
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(width), GLsizei(height), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
        // This limits the mutable texture to level 0, the same single level that glTexStorage2D
        // allocates.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Unbinding keeps later texture calls elsewhere from changing this target.
    glBindTexture(GL_TEXTURE_2D, 0);
    gl_label(target.texture, "fx target");

    target.framebuffer = gl_new(GlKind::Framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer.id());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           target.texture.id(), 0);
    // Immutable storage starts undefined; a new target is transparent black.
    glDisable(GL_SCISSOR_TEST);
    // Scissor and colour mask both affect glClear, so both are reset before the clear, which then
    // covers every pixel and channel.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return target;
}
