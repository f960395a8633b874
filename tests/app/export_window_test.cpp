// One flipbook export through the real window and the real GTK save dialog on a private
// Xvfb: the file must pass pngcheck, and the control panel must show the status the export
// reported. The panel is checked against the same App drawn off-screen by Dear ImGui's
// OpenGL 3 renderer, as the window's shell draws it.
#include <gtest/gtest.h>

#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "editor_fixture.h"
#include "gpu/fx_target.h"
#include "platform/png_write.h"
#include "gpu/read_rgba.h"
#include "support/run_program.h"
#include "support/ui_driver.h"
#include "app/ui_text.h"
#include "support/x11_display.h"

// Last: Xlib's macros (None, Status ...) would clash with the project's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int window_width = 1100, window_height = 760;  // points at content scale 1
const ImVec2 window_size(window_width, window_height);
const ImVec2 panel_point(window_width - 100, window_height / 2);  // inside the control panel
const ImVec2 resting_point(385, 360);  // over the preview image, which draws no hover state
constexpr float to_the_end = -60;      // wheel lines: past the end of any panel

// The frames of app_ui drawn into an off-screen picture of the window's size.
class OffscreenEditor {
public:
    OffscreenEditor() {
        context_ = ImGui::CreateContext();
        ImGui::SetCurrentContext(context_);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = window_size;
        io.DeltaTime = 1.0f / 60.0f;
        load_ui_style(1.0f);
        ImGui_ImplOpenGL3_Init("#version 330 core");
    }
    ~OffscreenEditor() {
        ImGui::SetCurrentContext(context_);
        ImGui_ImplOpenGL3_Shutdown();
        ImGui::DestroyContext(context_);
    }
    OffscreenEditor(const OffscreenEditor&) = delete;
    OffscreenEditor& operator=(const OffscreenEditor&) = delete;

    void frame(App& app) {
        ImGui::SetCurrentContext(context_);
        ImGui_ImplOpenGL3_NewFrame();
        ImGui::NewFrame();
        FrameHandle handle;
        handle.gpu = current_gl_context();
        app_ui(app, handle);
        ImGui::Render();
        ImGui::GetIO().MouseWheel = 0;
    }
    void wheel(App& app, ImVec2 point, float lines) {
        ImGui::SetCurrentContext(context_);
        ImGui::GetIO().MousePos = point;
        ImGui::GetIO().MouseWheel = lines;
        frame(app);
    }
    void move_to(App& app, ImVec2 point) {
        ImGui::SetCurrentContext(context_);
        ImGui::GetIO().MousePos = point;
        frame(app);
    }
    // The last frame as the window shows it, RGBA rows from the top.
    RgbaRows picture() {
        ImGui::SetCurrentContext(context_);
        const FxTarget target = make_target(window_width, window_height);
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer.id());
        glViewport(0, 0, window_width, window_height);
        const ImVec4 ground = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
        glClearColor(ground.x, ground.y, ground.z, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // The renderer draws bottom-up, as into a window.
        const RgbaRows bottom_up = read_rgba(target.texture.id(), window_width, window_height).value();
        RgbaRows rows(bottom_up.size());
        const std::size_t stride = std::size_t(window_width) * 4;
        for (int y = 0; y < window_height; ++y)
            std::copy_n(bottom_up.data() + stride * (window_height - 1 - y), stride, rows.data() + stride * y);
        return rows;
    }

private:
    ImGuiContext* context_ = nullptr;
};

// The window's pixels as RGBA rows (alpha 255), or nothing when it cannot be read.
std::optional<RgbaRows> capture_window(const std::string& display_name, unsigned long window) {
    Display* display = XOpenDisplay(display_name.c_str());
    if (!display) return std::nullopt;
    XImage* image = XGetImage(display, window, 0, 0, window_width, window_height, AllPlanes, ZPixmap);
    std::optional<RgbaRows> rows;
    if (image) {
        const auto channel = [](unsigned long pixel, unsigned long mask) {
            int shift = 0;
            while (mask && !(mask & 1)) mask >>= 1, ++shift;
            return std::uint8_t((pixel >> shift) & mask);
        };
        rows.emplace();
        rows->reserve(std::size_t(window_width) * window_height * 4);
        for (int y = 0; y < window_height; ++y)
            for (int x = 0; x < window_width; ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                rows->insert(rows->end(), {channel(pixel, image->red_mask), channel(pixel, image->green_mask),
                                           channel(pixel, image->blue_mask), 255});
            }
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return rows;
}

// Pixels of the control panel (right of the preview) whose colour differs.
int panel_differences(const RgbaRows& a, const RgbaRows& b) {
    int differing = 0;
    const int panel_left = window_width - int(side_panel_width);
    for (int y = 0; y < window_height; ++y)
        for (int x = panel_left; x < window_width; ++x) {
            const std::size_t i = (std::size_t(y) * window_width + std::size_t(x)) * 4;
            for (int c = 0; c < 3; ++c)
                if (std::abs(int(a[i + c]) - int(b[i + c])) > 2) {
                    ++differing;
                    break;
                }
        }
    return differing;
}

class ExportWindow : public EditorTest {
protected:
    ProgramResult xdotool(std::vector<std::string> args) {
        args.insert(args.begin(), {"20", "/usr/bin/xdotool"});
        return run_program("/usr/bin/timeout", args, {{"DISPLAY", xvfb_.name()}});
    }
    std::string point(float v) { return std::to_string(int(v)); }
    void scroll_panel_to_end() {
        xdotool({"mousemove", "--sync", point(panel_point.x), point(panel_point.y)});
        xdotool({"click", "--repeat", std::to_string(int(-to_the_end)), "--delay", "5", "5"});
    }

    XvfbServer xvfb_;
};

TEST_F(ExportWindow, AFlipbookThroughTheRealSaveDialog) {
    ASSERT_TRUE(xvfb_.running());
    RunningProgram editor(TAVRELIN_EXE, {},
                          {{"DISPLAY", xvfb_.name()},
                           {"APPDATA", dir_.string()},
                           {"NO_AT_BRIDGE", "1"},
                           {"GSETTINGS_BACKEND", "memory"}});
    const auto window = wait_for_window(xvfb_.name(), "quorvane-tavrelin", 30);
    ASSERT_TRUE(window);
    ASSERT_EQ(window->width, window_width);

    // The same start state headlessly, to find the button where the window shows it.
    App app = make_app();
    ASSERT_EQ(app.look.loop_len, 2.0f) << "Campfire's loop, for the frame rate below";
    UiDriver ui(true, window_size);
    ui.frames(app, 2);
    ui.wheel(app, panel_point, to_the_end);
    ui.frames(app, 2);
    const auto button = ui.find("Export Flipbook...");
    ASSERT_TRUE(button) << ui.describe();

    scroll_panel_to_end();
    xdotool({"mousemove", "--sync", point(button->centre().x), point(button->centre().y), "click", "1"});
    const ProgramResult dialog = xdotool({"search", "--sync", "--onlyvisible", "--classname", "^tavrelin$"});
    ASSERT_EQ(dialog.exit_code, 0) << "no save dialog appeared: " << dialog.err;
    const std::string dialog_id = dialog.out.substr(0, dialog.out.find('\n'));
    const fs::path path = dir_ / "campfire_sheet.png";
    xdotool({"windowfocus", "--sync", dialog_id});
    xdotool({"key", "--clearmodifiers", "ctrl+a"});
    xdotool({"type", "--delay", "5", path.string()});
    xdotool({"key", "Return"});

    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (!fs::exists(path) && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(fs::exists(path));
    const ProgramResult check = run_program("/usr/bin/pngcheck", {path.string()});
    EXPECT_EQ(check.exit_code, 0) << check.out << check.err;
    EXPECT_NE(check.out.find("(1024x1024, 32-bit RGB+alpha"), std::string::npos) << check.out;

    // The panel as it must look now: scrolled to its end, showing the export's status.
    scroll_panel_to_end();
    xdotool({"mousemove", "--sync", point(resting_point.x), point(resting_point.y)});
    app.status = "Saved " + path.string() +
                 ". In Roblox: FlipbookLayout Grid8x8, FlipbookMode Loop, FlipbookFramerate 32.";
    OffscreenEditor expected_editor;
    expected_editor.frame(app);
    expected_editor.frame(app);  // the panel scrolls from its second frame on, once its height is known
    expected_editor.wheel(app, panel_point, to_the_end);
    expected_editor.move_to(app, resting_point);
    expected_editor.frame(app);
    const RgbaRows expected = expected_editor.picture();

    int differing = -1;
    std::optional<RgbaRows> shown;
    for (const auto until = Clock::now() + std::chrono::seconds(10); differing != 0 && Clock::now() < until;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        shown = capture_window(xvfb_.name(), window->id);
        ASSERT_TRUE(shown);
        differing = panel_differences(*shown, expected);
    }
    if (differing != 0) {
        (void)write_png((dir_ / "shown.png").string(), window_width, window_height, *shown);
        (void)write_png((dir_ / "expected.png").string(), window_width, window_height, expected);
    }
    EXPECT_EQ(differing, 0) << "the control panel differs from the expected status view; see " << dir_;

    request_close(xvfb_.name(), window->id);
    const auto ended = editor.wait(20);
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->exit_code, 0) << ended->err;
}

}  // namespace
