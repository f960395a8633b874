// The windowless GPU context on Windows: Windows has no EGL, so the context belongs to
// a hidden GLFW window that is never shown and never drawn to (every picture goes to
// our own framebuffers). WGL picks the driver: the GPU's, or a software one.
#include "gpu/gpu_context.h"

#include <epoxy/gl.h>
#include <epoxy/wgl.h>

#include <GLFW/glfw3.h>

#include "gpu/gl_object.h"

namespace {

// GLFW's description of its last error on this thread.
std::string glfw_error_text(int code, const char* description) {
    if (description) return description;
    return "GLFW error " + std::to_string(code);
}

}  // namespace

GpuContext::~GpuContext() {
    if (!context_) return;
    auto* window = static_cast<GLFWwindow*>(context_);
    if (glfwGetCurrentContext() == window) glfwMakeContextCurrent(nullptr);
    glfwDestroyWindow(window);
}

void gl_context_made_current() {
    epoxy_handle_external_wglMakeCurrent();
    number_current_gl_context();
}

std::expected<GpuContext, std::string> init_gpu() {
    // GLFW stays initialised until the process ends: other contexts and the editor's
    // window may live on it.
    if (!glfwInit()) {
        const char* description = nullptr;
        const int code = glfwGetError(&description);
        return std::unexpected("no GPU adapter: " + glfw_error_text(code, description));
    }
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_FOCUS_ON_SHOW, GLFW_FALSE);
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    GLFWwindow* window = glfwCreateWindow(16, 16, "tavrelin gpu", nullptr, nullptr);
    glfwDefaultWindowHints();
    if (!window) {
        const char* description = nullptr;
        const int code = glfwGetError(&description);
        // A driver that answers but has no 3.3 core context is a device problem; no
        // usable OpenGL at all (opengl32.dll missing, no pixel format) is an adapter one.
        const bool driver_too_old = code == GLFW_VERSION_UNAVAILABLE;
        return std::unexpected((driver_too_old ? "no GPU device: " : "no GPU adapter: ") +
                               glfw_error_text(code, description));
    }
    glfwMakeContextCurrent(window);
    gl_context_made_current();
    return GpuContext(nullptr, window);
}
