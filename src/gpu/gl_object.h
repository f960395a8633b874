#pragma once
// Owning handles for OpenGL object names, released with the owner on the context
// that made them (the caller keeps that context current).
#include <epoxy/gl.h>

#include <cstdint>
#include <utility>

// GL names belong to the context that made them. Each context made current on a thread
// gets a number of its own (gl_context_made_current in gpu/gpu_context.h); 0 before any.
std::uint64_t current_gl_context();
// Gives the context just made current on this thread a new number.
void number_current_gl_context();

enum class GlKind { Texture, Framebuffer, Renderbuffer, Buffer, VertexArray, Program };

class GlObject {
public:
    GlObject() = default;
    GlObject(GlKind kind, GLuint id) : kind_(kind), id_(id), context_(current_gl_context()) {}
    GlObject(GlObject&& other) noexcept
        : kind_(other.kind_), id_(std::exchange(other.id_, 0)), context_(other.context_) {}
    GlObject& operator=(GlObject&& other) noexcept {
        if (this != &other) {
            release();
            kind_ = other.kind_;
            id_ = std::exchange(other.id_, 0);
            context_ = other.context_;
        }
        return *this;
    }
    GlObject(const GlObject&) = delete;
    GlObject& operator=(const GlObject&) = delete;
    ~GlObject() { release(); }

    GLuint id() const { return id_; }
    GlKind kind() const { return kind_; }

private:
    // Deletes the name while its own context is current. Under another one the name means
    // another object, or nothing, and is left alone: the old context, gone or not current,
    // holds the object.
    void release();
    GlKind kind_ = GlKind::Texture;
    GLuint id_ = 0;
    std::uint64_t context_ = 0;  // the number of the context that made it
};

GlObject gl_new(GlKind kind);
// Names an object in debug tools ("fx target", "v3d depth") where KHR_debug is there.
void gl_label(const GlObject& object, const char* label);
