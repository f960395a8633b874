/*
 * Copies a texture's top-left region into memory through a temporary read framebuffer. It checks
 * the texture's size, attaches the texture, reads with glReadPixels and unbinds, and reports each
 * failure as text with the GL code. The framebuffer is a GlObject, so every return deletes it.
 */
#include "gpu/read_rgba.h"

#include <cstdio>

#include "gpu/gl_object.h"

namespace {
std::string gl_error_text(const char* what, GLenum code) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "%s failed: GL error 0x%04x", what, unsigned(code));
    return buf;
}
}  // namespace

std::expected<RgbaRows, std::string> read_rgba(GLuint texture, std::uint32_t width,
                                               std::uint32_t height) {
    while (glGetError() != GL_NO_ERROR) {}  // errors of earlier calls are not ours

    GLint texture_width = 0, texture_height = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &texture_width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &texture_height);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Compared as 64-bit values, so a width above GLint's range cannot wrap; a texture that
    // reports 0 x 0 fails any non-empty request.
    if (std::int64_t(width) > texture_width || std::int64_t(height) > texture_height)
        return std::unexpected("read-back of " + std::to_string(width) + " x " +
                               std::to_string(height) + " pixels from a texture of " +
                               std::to_string(texture_width) + " x " +
                               std::to_string(texture_height));

    GlObject framebuffer = gl_new(GlKind::Framebuffer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer.id());
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    const GLenum status = glCheckFramebufferStatus(GL_READ_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        return std::unexpected(gl_error_text("read-back framebuffer", status));
    }
    // For 1280 x 720 this is 1280 x 4 x 720 = 3,686,400 bytes.
    RgbaRows rows(std::size_t(width) * 4 * height);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    // A row of 4-byte pixels is always a multiple of 4 bytes, so alignment 4 adds no padding, and
    // a row length of 0 means rows of exactly width pixels.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glReadPixels(0, 0, GLsizei(width), GLsizei(height), GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // Catches errors from any call since the clear at the top, including glReadPixels.
    if (GLenum error = glGetError(); error != GL_NO_ERROR)
        return std::unexpected(gl_error_text("read-back", error));
    return rows;
}
