#pragma once
// Owning handles for OpenGL object names, released with the owner on the context
// that made them (the caller keeps that context current).
#include <epoxy/gl.h>

#include <utility>

enum class GlKind { Texture, Framebuffer, Renderbuffer, Buffer, VertexArray, Program };

class GlObject {
public:
    GlObject() = default;
    GlObject(GlKind kind, GLuint id) : kind_(kind), id_(id) {}
    GlObject(GlObject&& other) noexcept : kind_(other.kind_), id_(std::exchange(other.id_, 0)) {}
    GlObject& operator=(GlObject&& other) noexcept {
        if (this != &other) {
            release();
            kind_ = other.kind_;
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    GlObject(const GlObject&) = delete;
    GlObject& operator=(const GlObject&) = delete;
    ~GlObject() { release(); }

    GLuint id() const { return id_; }
    GlKind kind() const { return kind_; }

private:
    void release();
    GlKind kind_ = GlKind::Texture;
    GLuint id_ = 0;
};

GlObject gl_new(GlKind kind);
// Names an object in debug tools ("fx target", "v3d depth") where KHR_debug is there.
void gl_label(const GlObject& object, const char* label);
