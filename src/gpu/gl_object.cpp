/*
 * Numbers GL contexts per thread, and creates, deletes and labels GL objects by kind. Each
 * GlObject stores the number that was current when it was made. release compares that number with
 * this thread's current one and deletes the name only on a match, so number_current_gl_context
 * must run after every context switch.
 */
#include "gpu/gl_object.h"

#include <atomic>
#include <cstring>

namespace {

// Shared by all threads, so no two contexts ever get the same number; the first context numbered
// gets 1.
std::atomic<std::uint64_t> last_context_number{0};
// Per thread, because each thread has its own current context; it stays 0 until this thread
// numbers one.
thread_local std::uint64_t current_context_number = 0;

}  // namespace

std::uint64_t current_gl_context() { return current_context_number; }

void number_current_gl_context() { current_context_number = ++last_context_number; }

void GlObject::release() {
    if (id_ == 0) return;
    // The name is dropped without any GL call, because under this context it could name another
    // object.
    if (context_ != current_context_number) {
        id_ = 0;
        return;
    }
    switch (kind_) {
    case GlKind::Texture: glDeleteTextures(1, &id_); break;
    case GlKind::Framebuffer: glDeleteFramebuffers(1, &id_); break;
    case GlKind::Renderbuffer: glDeleteRenderbuffers(1, &id_); break;
    case GlKind::Buffer: glDeleteBuffers(1, &id_); break;
    case GlKind::VertexArray: glDeleteVertexArrays(1, &id_); break;
    case GlKind::Program: glDeleteProgram(id_); break;
    }
    id_ = 0;
}

GlObject gl_new(GlKind kind) {
    GLuint id = 0;
    switch (kind) {
    case GlKind::Texture: glGenTextures(1, &id); break;
    case GlKind::Framebuffer: glGenFramebuffers(1, &id); break;
    case GlKind::Renderbuffer: glGenRenderbuffers(1, &id); break;
    case GlKind::Buffer: glGenBuffers(1, &id); break;
    case GlKind::VertexArray: glGenVertexArrays(1, &id); break;
    case GlKind::Program: id = glCreateProgram(); break;
    }
    return GlObject(kind, id);
}

void gl_label(const GlObject& object, const char* label) {
    // Tested once per process, on the context current at the first call.
    static const bool has_debug = epoxy_gl_version() >= 43 || epoxy_has_gl_extension("GL_KHR_debug");
    if (!has_debug) return;
    // The initial value only gives the variable a value; every kind sets its own below.
    GLenum identifier = GL_TEXTURE;
    switch (object.kind()) {
    case GlKind::Texture: identifier = GL_TEXTURE; break;
    case GlKind::Framebuffer: identifier = GL_FRAMEBUFFER; break;
    case GlKind::Renderbuffer: identifier = GL_RENDERBUFFER; break;
    case GlKind::Buffer: identifier = GL_BUFFER; break;
    case GlKind::VertexArray: identifier = GL_VERTEX_ARRAY; break;
    case GlKind::Program: identifier = GL_PROGRAM; break;
    }
    glObjectLabel(identifier, object.id(), GLsizei(std::strlen(label)), label);
}
