// The GUI shell: a GLFW window with Dear ImGui on its OpenGL context, running app_ui
// frame by frame. Frames come only when something asks for them: an animating preview,
// input, a timed request (Live) or screenshot mode; an idle editor sleeps in
// glfwWaitEvents.
#include <epoxy/gl.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_impl_glfw.h>
#include <imgui_impl_opengl2.h>
#include <imgui_impl_opengl3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <expected>
#include <span>
#include <string>

#include "app/frame.h"
#include "gpu/gl_object.h"
#include "gpu/gpu_context.h"
#include "platform/controller_libraries.h"
#include "platform/png_decode.h"
#include "app/run_window.h"
#include "app/ui_text.h"
#include "app/window_fit.h"

extern const unsigned char window_icon_png[];
extern const std::size_t window_icon_png_size;

namespace {

constexpr const char* app_id = "quorvane-tavrelin";
constexpr const char* window_title = "Quorvane Tavrelin 0.2.0";
// Frames drawn after an input event, so hover and press states settle without more input.
constexpr int settle_frames = 2;

std::string last_glfw_error = "unknown GLFW error";

void remember_glfw_error(int, const char* description) { last_glfw_error = description; }

struct WindowOptions {
    int width = 1100;  // points
    int height = 760;
    bool fit_work_area = true;  // a capture keeps its size
    RgbaPicture icon;
};

// A window with a 3.3 core context, or (when `core` is false) whatever context the system
// offers by default.
GLFWwindow* create_window(const WindowOptions& options, bool core) {
    glfwDefaultWindowHints();
    if (core) {
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
        glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    }
    glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);  // the size is in points
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);          // shown once it has its icon
    glfwWindowHintString(GLFW_X11_CLASS_NAME, app_id);
    glfwWindowHintString(GLFW_X11_INSTANCE_NAME, app_id);
    return glfwCreateWindow(options.width, options.height, window_title, nullptr, nullptr);
}

// Shrinks a window that would not fit the work area of the primary monitor, where it
// opens: at 150 % the 1100 x 760 points are taller than a 1920 x 1080 screen.
void fit_to_work_area(GLFWwindow* window) {
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    if (!monitor) return;
    ScreenBox area;
    glfwGetMonitorWorkarea(monitor, &area.x, &area.y, &area.width, &area.height);
    FrameExtents frame;
    glfwGetWindowFrameSize(window, &frame.left, &frame.top, &frame.right, &frame.bottom);
    int width = 0, height = 0;
    glfwGetWindowSize(window, &width, &height);
    if (const auto fitted = fitted_window(width, height, frame, area)) {
        glfwSetWindowSize(window, fitted->width, fitted->height);
        glfwSetWindowPos(window, fitted->x, fitted->y);
    }
}

float pixels_per_point(GLFWwindow* window) {
    float x = 1, y = 1;
    glfwGetWindowContentScale(window, &x, &y);
    return x > 0 ? x : 1.0f;
}

// The backend measures in window units; the editor lays out in points.
void layout_in_points(float pixels_per_point) {
    ImGuiIO& io = ImGui::GetIO();
    const float units_per_point = pixels_per_point / io.DisplayFramebufferScale.x;
    if (units_per_point == 1.0f) return;
    io.DisplaySize = ImVec2(io.DisplaySize.x / units_per_point, io.DisplaySize.y / units_per_point);
    io.DisplayFramebufferScale = ImVec2(pixels_per_point, pixels_per_point);
    if (ImGui::IsMousePosValid())
        io.MousePos = ImVec2(io.MousePos.x / units_per_point, io.MousePos.y / units_per_point);
}

// The back buffer as RGBA rows, top row first.
ShotPicture capture_back_buffer(GLFWwindow* window) {
    int width = 0, height = 0;
    glfwGetFramebufferSize(window, &width, &height);
    ShotPicture picture{std::uint32_t(width), std::uint32_t(height), {}};
    std::vector<std::uint8_t> bottom_up(std::size_t(width) * height * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottom_up.data());
    const std::size_t stride = std::size_t(width) * 4;
    picture.rgba.resize(bottom_up.size());
    for (int y = 0; y < height; ++y)
        std::copy_n(bottom_up.data() + stride * (height - 1 - y), stride, picture.rgba.data() + stride * y);
    return picture;
}

class Shell {
public:
    Shell(GLFWwindow* window, bool core) : window_(window), core_(core) {
        ImGui::CreateContext();
        ImGui::GetIO().IniFilename = nullptr;  // no window state is kept between runs
        ImGui_ImplGlfw_InitForOpenGL(window_, true);
        if (core_)
            ImGui_ImplOpenGL3_Init("#version 330 core");
        else
            ImGui_ImplOpenGL2_Init();
        fonts_for(pixels_per_point(window_));
    }
    ~Shell() {
        if (core_)
            ImGui_ImplOpenGL3_Shutdown();
        else
            ImGui_ImplOpenGL2_Shutdown();
        ImGui_ImplGlfw_Shutdown();
        ImGui::DestroyContext();
    }
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;

    void run(App& app) {
        FrameHandle last;
        last.redraw_now = true;
        int settle = settle_frames;
        while (!glfwWindowShouldClose(window_)) {
            if (wait_for_work(last, settle)) settle = settle_frames;
            if (glfwWindowShouldClose(window_)) break;
            last = frame(app);
            if (settle > 0) --settle;
        }
    }

private:
    // Sleeps until the last frame's requests or input call for another frame; true when
    // an event (not a timer) woke it. A frame that asked to be followed at once may have
    // taken input too (a click on "Pause" stops the animation in the frame that draws the
    // old label), so it counts as woken by an event and gets its settle frames.
    bool wait_for_work(const FrameHandle& last, int settle) {
        if (last.redraw_now || settle > 0) {
            glfwPollEvents();
            return last.redraw_now;
        }
        if (last.redraw_after) {
            const auto start = std::chrono::steady_clock::now();
            glfwWaitEventsTimeout(*last.redraw_after);
            return std::chrono::steady_clock::now() - start < std::chrono::duration<double>(*last.redraw_after);
        }
        glfwWaitEvents();
        return true;
    }

    void fonts_for(float ppp) {
        ppp_ = ppp;
        load_ui_style(ppp, glyphs_);
        if (core_) {
            ImGui_ImplOpenGL3_DestroyFontsTexture();
            ImGui_ImplOpenGL3_CreateFontsTexture();
        } else {
            ImGui_ImplOpenGL2_DestroyFontsTexture();
            ImGui_ImplOpenGL2_CreateFontsTexture();
        }
    }

    FrameHandle frame(App& app) {
        const float ppp = pixels_per_point(window_);
        if (ppp != ppp_) fonts_for(ppp);
        if (core_)
            ImGui_ImplOpenGL3_NewFrame();
        else
            ImGui_ImplOpenGL2_NewFrame();
        ImGui_ImplGlfw_NewFrame();
        layout_in_points(ppp);
        ImGui::NewFrame();

        FrameHandle frame;
        if (core_) frame.gpu = current_gl_context();
        app_ui(app, frame);
        ImGui::Render();

        int width = 0, height = 0;
        glfwGetFramebufferSize(window_, &width, &height);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
        const ImVec4 ground = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
        glClearColor(ground.x, ground.y, ground.z, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        if (core_)
            ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        else
            ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
        if (frame.screenshot) write_shot(*app.screenshot_request, capture_back_buffer(window_));
        glfwSwapBuffers(window_);
        if (frame.close) glfwSetWindowShouldClose(window_, GLFW_TRUE);
        // A text this frame showed may need glyphs the atlas lacks: they are added now,
        // between frames, and the next frame draws the text again.
        if (need_glyphs_for(glyphs_, app)) {
            fonts_for(ppp_);
            frame.redraw_now = true;
        }
        return frame;
    }

    GLFWwindow* window_;
    bool core_;
    float ppp_ = 0;
    ExtraGlyphs glyphs_;  // before the context is made, after it is gone
};

std::expected<void, std::string> run_shell(WindowOptions options, std::optional<ShotRequest> shot) {
    glfwSetErrorCallback(remember_glfw_error);
    if (!glfwInit()) return std::unexpected(last_glfw_error);
    keep_controller_libraries_loaded();
    bool core = true;
    GLFWwindow* window = create_window(options, true);
    if (!window) {
        core = false;  // an older context still shows the panel, without the previews
        window = create_window(options, false);
    }
    if (!window) {
        const std::string error = last_glfw_error;
        glfwTerminate();
        return std::unexpected(error);
    }
    if (options.fit_work_area) fit_to_work_area(window);
    if (!options.icon.rgba.empty()) {
        GLFWimage icon{int(options.icon.width), int(options.icon.height), options.icon.rgba.data()};
        glfwSetWindowIcon(window, 1, &icon);
    }
    glfwShowWindow(window);
    glfwMakeContextCurrent(window);
    gl_context_made_current();
    glfwSwapInterval(1);
    {
        App app = app_new(std::move(shot));
        Shell shell(window, core);
        shell.run(app);
        // The previews' GPU objects go with the app, while their context is still current.
    }
    glfwDestroyWindow(window);
    glfwTerminate();
    return {};
}

}  // namespace

int run_window(const std::optional<ShotOption>& shot) {
    WindowOptions options;
    if (shot) options.width = 1440, options.height = 900, options.fit_work_area = false;
    if (auto icon = decode_png({window_icon_png, window_icon_png_size})) options.icon = std::move(*icon);
    std::optional<ShotRequest> request;
    if (shot) request = ShotRequest{.preset = shot->preset, .out_path = shot->output, .time = shot->time};
    if (auto ran = run_shell(std::move(options), std::move(request)); !ran) {
        std::fprintf(stderr, "Error: %s\n", ran.error().c_str());
        return 1;
    }
    return 0;
}
