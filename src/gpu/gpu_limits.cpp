/*
 * Asks the current context for its largest texture side; an answer of 0 or less becomes 0.
 */
#include "gpu/gpu_context.h"

#include <epoxy/gl.h>

std::uint32_t max_texture_side() {
    GLint side = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &side);
    return side > 0 ? std::uint32_t(side) : 0;
}
