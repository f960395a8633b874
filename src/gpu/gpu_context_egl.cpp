/*
 * Creates the windowless OpenGL 3.3 core context through EGL, with no surface. init_gpu tries
 * three sources for a display in turn: a hardware device, then a software device, then Mesa's
 * surfaceless platform. It then binds the OpenGL API, takes a config if one exists, creates the
 * context, makes it current and numbers it for GlObject. The GpuContext destructor unbinds and
 * destroys the context but keeps the display initialised. Each error text carries EGL's code as a
 * name and as a hex number.
 */
#include "gpu/gpu_context.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "gpu/gl_object.h"

namespace {

// The common EGL codes get their names and any other code reads "unknown EGL error"; the hex code
// is appended in every case.
std::string egl_error_text(EGLint code) {
    const char* name = "unknown EGL error";
    switch (code) {
    case EGL_SUCCESS: name = "no EGL error"; break;
    case EGL_NOT_INITIALIZED: name = "EGL_NOT_INITIALIZED"; break;
    case EGL_BAD_ACCESS: name = "EGL_BAD_ACCESS"; break;
    case EGL_BAD_ALLOC: name = "EGL_BAD_ALLOC"; break;
    case EGL_BAD_ATTRIBUTE: name = "EGL_BAD_ATTRIBUTE"; break;
    case EGL_BAD_CONFIG: name = "EGL_BAD_CONFIG"; break;
    case EGL_BAD_CONTEXT: name = "EGL_BAD_CONTEXT"; break;
    case EGL_BAD_DISPLAY: name = "EGL_BAD_DISPLAY"; break;
    case EGL_BAD_MATCH: name = "EGL_BAD_MATCH"; break;
    case EGL_BAD_PARAMETER: name = "EGL_BAD_PARAMETER"; break;
    case EGL_BAD_SURFACE: name = "EGL_BAD_SURFACE"; break;
    }
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s (0x%04x)", name, unsigned(code));
    return buf;
}

// Matches a whole name in a space-separated extension list. A hit counts only if the list start or
// a space comes before it and a space or the end comes after it, so a name that is the prefix of a
// longer one is not matched. A null list matches nothing.
bool has_extension(const char* list, const char* name) {
    if (!list) return false;
    const std::size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n)
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

// Returns the display only if eglInitialize succeeds; the version it reports is not used.
EGLDisplay initialised(EGLDisplay display) {
    if (display == EGL_NO_DISPLAY) return EGL_NO_DISPLAY;
    EGLint major = 0, minor = 0;
    return eglInitialize(display, &major, &minor) ? display : EGL_NO_DISPLAY;
}

// A display on an enumerated device, hardware first; software devices only when
// `software` is set. EGL_NO_DISPLAY when none initialises.
EGLDisplay device_display(const char* client_extensions, bool software) {
    // Both are needed: one to enumerate devices and one to get a display on a device.
    if (!has_extension(client_extensions, "EGL_EXT_device_enumeration") ||
        !has_extension(client_extensions, "EGL_EXT_platform_device"))
        return EGL_NO_DISPLAY;
    EGLint count = 0;
    // This first call only asks how many devices there are.
    if (!eglQueryDevicesEXT(0, nullptr, &count) || count <= 0) return EGL_NO_DISPLAY;
    std::vector<EGLDeviceEXT> devices(static_cast<std::size_t>(count));
    // This second call fills the vector and can lower count.
    if (!eglQueryDevicesEXT(count, devices.data(), &count)) return EGL_NO_DISPLAY;
    for (EGLint i = 0; i < count; ++i) {
        const char* device_extensions = eglQueryDeviceStringEXT(devices[i], EGL_EXTENSIONS);
        // Comparing with `software` skips software devices on the hardware pass and hardware
        // devices on the software pass.
        if (has_extension(device_extensions, "EGL_MESA_device_software") != software) continue;
        EGLDisplay display = initialised(
            eglGetPlatformDisplayEXT(EGL_PLATFORM_DEVICE_EXT, devices[i], nullptr));
        if (display != EGL_NO_DISPLAY) return display;
    }
    return EGL_NO_DISPLAY;
}

EGLDisplay surfaceless_display(const char* client_extensions) {
    if (!has_extension(client_extensions, "EGL_MESA_platform_surfaceless")) return EGL_NO_DISPLAY;
    return initialised(
        eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr));
}

}  // namespace

void gl_context_made_current() { number_current_gl_context(); }

GpuContext::~GpuContext() {
    // A moved-from GpuContext has a null context and does nothing. Otherwise the context is
    // unbound first if it is current on this thread.
    if (!context_) return;
    // The display stays initialised: EGL shares it with every other context on it.
    if (eglGetCurrentContext() == context_)
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display_, context_);
}

std::expected<GpuContext, std::string> init_gpu() {
    const char* client_extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!client_extensions)
        return std::unexpected("no GPU adapter: EGL has no client extensions: " +
                               egl_error_text(eglGetError()));
    EGLDisplay display = device_display(client_extensions, false);
    if (display == EGL_NO_DISPLAY) display = device_display(client_extensions, true);
    // Last resort: the surfaceless platform on the default display.
    if (display == EGL_NO_DISPLAY) display = surfaceless_display(client_extensions);
    if (display == EGL_NO_DISPLAY) {
        // EGL_SUCCESS here means no call failed; every route was skipped for a missing extension
        // or found no device.
        const EGLint error = eglGetError();
        return std::unexpected(std::string("no GPU adapter: ") +
                               (error == EGL_SUCCESS ? "EGL found no usable driver"
                                                     : "no EGL display: " + egl_error_text(error)));
    }

    // EGL's default API is OpenGL ES, so the context would not be desktop OpenGL without this
    // call.
    if (!eglBindAPI(EGL_OPENGL_API))
        return std::unexpected("no GPU device: OpenGL is not offered: " + egl_error_text(eglGetError()));
    // The config only has to support OpenGL rendering, since no surface is ever made from it.
    const EGLint config_attribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint config_count = 0;
    if (!eglChooseConfig(display, config_attribs, &config, 1, &config_count) || config_count == 0)
        config = nullptr;  // EGL_KHR_no_config_context: a context without a config
    const EGLint context_attribs[] = {
        EGL_CONTEXT_MAJOR_VERSION, 3,
        EGL_CONTEXT_MINOR_VERSION, 3,
        EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
        EGL_NONE,
    };
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, context_attribs);
    if (context == EGL_NO_CONTEXT)
        return std::unexpected("no GPU device: no OpenGL 3.3 core context: " +
                               egl_error_text(eglGetError()));
    // Made current with no draw or read surface. On failure the context is destroyed here, because
    // no GpuContext owns it yet.
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        const EGLint error = eglGetError();
        eglDestroyContext(display, context);
        return std::unexpected("no GPU device: the context cannot be made current: " +
                               egl_error_text(error));
    }
    // Numbered only once it is current, so every GlObject made after this carries this context's
    // number.
    gl_context_made_current();
    return GpuContext(display, context);
}
