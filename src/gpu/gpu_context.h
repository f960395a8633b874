#pragma once
// The windowless GPU context of the batch modes and the self-test: an OpenGL 3.3 core
// context made through EGL without any window system, current on the calling thread.
#include <cstdint>
#include <expected>
#include <string>

class GpuContext {
public:
    GpuContext(void* display, void* context) : display_(display), context_(context) {}
    GpuContext(GpuContext&& other) noexcept;
    GpuContext& operator=(GpuContext&&) = delete;
    GpuContext(const GpuContext&) = delete;
    ~GpuContext();

private:
    void* display_ = nullptr;  // EGLDisplay
    void* context_ = nullptr;  // EGLContext
};

// Prefers a hardware device and falls back to software (Mesa's llvmpipe). Fails with
// "no GPU adapter: {}" when EGL offers no usable display and "no GPU device: {}" when no
// 3.3 core context can be made. EGL's own environment (for example
// __EGL_VENDOR_LIBRARY_FILENAMES or MESA_LOADER_DRIVER_OVERRIDE) governs what it finds.
std::expected<GpuContext, std::string> init_gpu();

// The largest texture side the current context accepts.
std::uint32_t max_texture_side();
