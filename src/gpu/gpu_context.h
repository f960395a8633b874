#pragma once
// The windowless GPU context of the batch modes and the self-test: an OpenGL 3.3 core
// context current on the calling thread, made through EGL without any window system;
// on Windows, which has no EGL, the context of a hidden GLFW window.
#include <cstdint>
#include <expected>
#include <string>
#include <utility>

class GpuContext {
public:
    GpuContext(void* display, void* context) : display_(display), context_(context) {}
    GpuContext(GpuContext&& other) noexcept
        : display_(std::exchange(other.display_, nullptr)), context_(std::exchange(other.context_, nullptr)) {}
    GpuContext& operator=(GpuContext&&) = delete;
    GpuContext(const GpuContext&) = delete;
    ~GpuContext();

private:
    void* display_ = nullptr;  // EGLDisplay; unused on Windows
    void* context_ = nullptr;  // EGLContext; on Windows the hidden GLFWwindow
};

// Prefers a hardware device and falls back to software (Mesa's llvmpipe). Fails with
// "no GPU adapter: {}" when EGL offers no usable display and "no GPU device: {}" when no
// 3.3 core context can be made. EGL's own environment (for example
// __EGL_VENDOR_LIBRARY_FILENAMES or MESA_LOADER_DRIVER_OVERRIDE) governs what it finds.
std::expected<GpuContext, std::string> init_gpu();

// To be called whenever a context was made current by other means than init_gpu (the
// editor's GLFW window). It numbers the context anew (current_gl_context in
// gpu/gl_object.h), so that objects kept from another context are known as such. On
// Windows libepoxy also cannot see wglMakeCurrent calls it did not make, and its function
// pointers belong to one context.
void gl_context_made_current();

// The largest texture side the current context accepts.
std::uint32_t max_texture_side();
