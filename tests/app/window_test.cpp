// The real window on a private Xvfb: what only a window shows (title, size, class, icon,
// the capture of "--shot", the Mesh view under a real drag) and that it closes as the user
// or the screenshot mode asks.
#include <gtest/gtest.h>

#include <filesystem>

#include <fstream>
#include <sstream>
#include <thread>

#include "editor_fixture.h"
#include "support/png_read.h"
#include "platform/png_write.h"
#include "support/ui_driver.h"
#include "support/run_program.h"
#include "support/x11_display.h"

namespace {

namespace fs = std::filesystem;

class RealWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(xvfb_.running()) << "Xvfb did not start";
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::path(TAVRELIN_TEST_OUT) / "window" / info->name();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    std::vector<std::pair<std::string, std::string>> env() const {
        return {{"DISPLAY", xvfb_.name()}, {"APPDATA", dir_.string()}};
    }

    XvfbServer xvfb_;
    fs::path dir_;
};

std::uint8_t channel(const RgbaPicture& png, std::uint32_t x, std::uint32_t y, int c) {
    return png.rgba[(std::size_t(y) * png.width + x) * 4 + std::size_t(c)];
}

TEST_F(RealWindow, ShotWritesAnOpaqueCaptureOfPanelAndPreviewAndCloses) {
    const fs::path shot = dir_ / "s.png";
    const ProgramResult run = run_program(TAVRELIN_EXE, {"--shot", "Toon Boom", shot.string(), "1.0"}, env());
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const auto png = read_png_file(shot);
    ASSERT_TRUE(png) << png.error();
    ASSERT_EQ(png->width, 1440u);
    ASSERT_EQ(png->height, 900u);
    for (std::size_t i = 3; i < png->rgba.size(); i += 4) ASSERT_EQ(png->rgba[i], 255) << "opaque";

    // The right 330 points are the panel. Its controls carry the editor's warm accent and
    // the look's own colours, but its 10-point margin is flat ground from top to bottom.
    const std::uint32_t panel_left = 1440 - 330;
    const auto warm_at = [&](std::uint32_t x, std::uint32_t y) {
        return channel(*png, x, y, 0) > 180 && channel(*png, x, y, 2) + 60 < channel(*png, x, y, 0);
    };
    std::size_t margin_ground = 0, margin_pixels = 0, warm_in_margin = 0;
    const std::uint8_t ground = channel(*png, panel_left + 5, 895, 0);
    for (std::uint32_t y = 0; y < 900; ++y)
        for (std::uint32_t x = panel_left + 2; x < panel_left + 9; ++x, ++margin_pixels) {
            margin_ground += channel(*png, x, y, 0) == ground;
            warm_in_margin += warm_at(x, y);
        }
    EXPECT_GT(double(margin_ground) / double(margin_pixels), 0.95);
    EXPECT_EQ(warm_in_margin, 0u);

    // The preview shows Toon Boom's bright explosion left of the panel: many warm pixels
    // (red well above blue), which neither the panel nor the checker ground has.
    std::size_t warm = 0;
    for (std::uint32_t y = 0; y < 900; y += 2)
        for (std::uint32_t x = 0; x < panel_left; x += 2) warm += warm_at(x, y);
    EXPECT_GT(warm, 5000u);
}

TEST_F(RealWindow, ShotIntoAMissingFolderPrintsTheErrorAndStillCloses) {
    const fs::path shot = dir_ / "missing" / "s.png";
    const ProgramResult run = run_program(TAVRELIN_EXE, {"--shot", "Campfire", shot.string()}, env());
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_NE(run.err.find(shot.string() + ": "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("(os error 2)"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(shot));
}

TEST_F(RealWindow, OpensTitledWithItsClassAndIconAndClosesOnRequest) {
    RunningProgram editor(TAVRELIN_EXE, {}, env());
    ASSERT_TRUE(editor.started());
    const auto window = wait_for_window(xvfb_.name(), "quorvane-tavrelin", 30);
    ASSERT_TRUE(window) << "no window appeared";
    EXPECT_EQ(window->title, "Quorvane Tavrelin 0.2.0");
    EXPECT_EQ(window->wm_instance, "quorvane-tavrelin");
    EXPECT_EQ(window->width, 1100);
    EXPECT_EQ(window->height, 760);
    EXPECT_EQ(window->icon_width, 256u);
    EXPECT_EQ(window->icon_height, 256u);
    ASSERT_TRUE(request_close(xvfb_.name(), window->id));
    const auto ended = editor.wait(20);
    ASSERT_TRUE(ended) << "the window did not close";
    EXPECT_EQ(ended->exit_code, 0) << ended->err;
}

// The window fits the screen (no window manager here, so its work area is the whole
// screen): 1100 x 760 points where they fit, less where they do not. At 150 % a
// 1920 x 1080 screen is 720 points tall.
TEST_F(RealWindow, OpensNoLargerThanTheScreen) {
    const struct {
        int screen_width, screen_height, dpi;
        int width, height;  // the window, in pixels
    } cases[] = {
        {1920, 1080, 144, 1650, 1080},
        {1600, 1000, 120, 1375, 950},  // 125 %: fits
        {1024, 600, 96, 1024, 600},
    };
    for (const auto& c : cases) {
        const std::string what = std::to_string(c.screen_width) + " x " + std::to_string(c.screen_height) +
                                 " at " + std::to_string(c.dpi) + " dpi";
        XvfbServer screen(c.screen_width, c.screen_height);
        ASSERT_TRUE(screen.running()) << what;
        ASSERT_TRUE(set_xft_dpi(screen.name(), c.dpi)) << what;
        RunningProgram editor(TAVRELIN_EXE, {}, {{"DISPLAY", screen.name()}, {"APPDATA", dir_.string()}});
        const auto window = wait_for_window(screen.name(), "quorvane-tavrelin", 30);
        ASSERT_TRUE(window) << what;
        EXPECT_EQ(window->width, c.width) << what;
        EXPECT_EQ(window->height, c.height) << what;
        ASSERT_TRUE(request_close(screen.name(), window->id));
        const auto ended = editor.wait(20);
        ASSERT_TRUE(ended) << what << ": the window did not close";
        EXPECT_EQ(ended->exit_code, 0) << ended->err;
    }
}

// A capture has one size wherever it is taken: "--shot" keeps its 1440 x 900.
TEST_F(RealWindow, ShotKeepsItsSizeOnASmallScreen) {
    XvfbServer screen(1024, 600);
    ASSERT_TRUE(screen.running());
    const fs::path shot = dir_ / "small.png";
    const ProgramResult run = run_program(TAVRELIN_EXE, {"--shot", "Campfire", shot.string()},
                                          {{"DISPLAY", screen.name()}, {"APPDATA", dir_.string()}});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const auto png = read_png_file(shot);
    ASSERT_TRUE(png) << png.error();
    EXPECT_EQ(png->width, 1440u);
    EXPECT_EQ(png->height, 900u);
}

// User plus system CPU time of a process, in clock ticks.
long cpu_ticks(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stol(field);
        if (i == 15) stime = std::stol(field);
    }
    return utime + stime;
}

long ticks_over(int pid, std::chrono::milliseconds span) {
    const long before = cpu_ticks(pid);
    std::this_thread::sleep_for(span);
    return cpu_ticks(pid) - before;
}

// Where the editor draws a text in a 1100 x 760 window: the same App state laid out by
// the headless driver lands on the same points.
ImVec2 window_point_of(const char* label) {
    App app = app_new(std::nullopt, unbound_link);
    UiDriver ui(true, ImVec2(1100, 760));
    ui.frame(app);
    const auto run = ui.find(label);
    return run ? run->centre() : ImVec2(-1, -1);
}

TEST_F(RealWindow, APausedEditorDrawsNothingUntilInput) {
    const ImVec2 pause = window_point_of("Pause");
    ASSERT_GT(pause.x, 0);
    RunningProgram editor(TAVRELIN_EXE, {}, env());
    const auto window = wait_for_window(xvfb_.name(), "quorvane-tavrelin", 30);
    ASSERT_TRUE(window);
    EXPECT_GT(ticks_over(editor.pid(), std::chrono::milliseconds(1000)), 20) << "playing draws frame after frame";

    const std::string id = std::to_string(window->id);
    const ProgramResult click = run_program("/usr/bin/xdotool",
        {"mousemove", "--window", id, std::to_string(int(pause.x)), std::to_string(int(pause.y)), "click", "1"},
        {{"DISPLAY", xvfb_.name()}});
    ASSERT_EQ(click.exit_code, 0) << click.err;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_LT(ticks_over(editor.pid(), std::chrono::milliseconds(2000)), 5) << "paused and idle: no frames";
    request_close(xvfb_.name(), window->id);
    EXPECT_TRUE(editor.wait(20));
}

// Runs xdotool on the test's display; pointer positions are given relative to `window`.
void xdotool(const std::string& display, const std::vector<std::string>& args) {
    const ProgramResult ran = run_program("/usr/bin/xdotool", args, {{"DISPLAY", display}});
    EXPECT_EQ(ran.exit_code, 0) << ran.err;
}

struct Point {
    int x, y;
};

std::vector<std::string> move_to(unsigned long window, Point p) {
    return {"mousemove", "--sync", "--window", std::to_string(window), std::to_string(p.x), std::to_string(p.y)};
}

std::vector<std::string> click_at(unsigned long window, Point p) {
    auto args = move_to(window, p);
    args.insert(args.end(), {"click", "1"});
    return args;
}

// The window once it stops changing (a paused editor does, a moment after input), or the
// last capture after 20 seconds.
std::optional<X11Picture> still_capture(const std::string& display, unsigned long window) {
    std::optional<X11Picture> last = capture_window(display, window);
    for (int tries = 0; last && tries < 40; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        auto next = capture_window(display, window);
        if (!next || next->rgba == last->rgba) return next;
        last = std::move(next);
    }
    return last;
}

// Counts the pixels of the rectangle [from, to) for which `test(i)` holds, i being the
// index of the pixel's red byte.
template <class Test>
int pixels_where(const X11Picture& picture, Point from, Point to, Test test) {
    int count = 0;
    for (int y = from.y; y < to.y; ++y)
        for (int x = from.x; x < to.x; ++x)
            count += test((std::size_t(y) * std::size_t(picture.width) + std::size_t(x)) * 4);
    return count;
}

void keep(const X11Picture& picture, const fs::path& path) {
    const auto written = write_png(path.string(), std::uint32_t(picture.width), std::uint32_t(picture.height),
                                   picture.rgba);
    EXPECT_TRUE(written) << written.error();
}

TEST_F(RealWindow, TheMeshViewShowsTheRibbonAndADragOrbitsIt) {
    // Where things are: the same state laid out at the window's size.
    App layout = app_new(std::nullopt, unbound_link);
    layout.mesh_tab = true;
    UiDriver ui(true, ImVec2(1100, 760));
    ui.frames(layout, 2);
    const auto mesh = ui.find("Mesh"), pause = ui.find("Pause");
    const auto toolbar = ui.find("1280 triangles (Roblox takes up to 20000) \u00B7 drag to orbit, wheel to zoom");
    ASSERT_TRUE(mesh && pause && toolbar) << ui.describe();
    const Point view_from{8, int(mesh->max.y) + 10}, view_to{1100 - 330 - 8, int(toolbar->min.y) - 12};
    const Point centre{(view_from.x + view_to.x) / 2, (view_from.y + view_to.y) / 2};
    const auto at = [](const TextRun& run) { return Point{int(run.centre().x), int(run.centre().y)}; };

    RunningProgram editor(TAVRELIN_EXE, {}, env());
    const auto window = wait_for_window(xvfb_.name(), "quorvane-tavrelin", 30);
    ASSERT_TRUE(window);
    const std::string& display = xvfb_.name();
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    xdotool(display, click_at(window->id, at(*mesh)));
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    xdotool(display, click_at(window->id, at(*pause)));  // a still picture to compare
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    const auto before = still_capture(display, window->id);
    ASSERT_TRUE(before);
    keep(*before, dir_ / "mesh_before.png");

    // Right and a little down, in small steps as a hand would drag.
    std::vector<std::string> drag = move_to(window->id, centre);
    drag.insert(drag.end(), {"sleep", "0.2", "mousedown", "1"});
    for (int step = 1; step <= 12; ++step) {
        drag.insert(drag.end(), {"sleep", "0.05"});
        const auto to = move_to(window->id, {centre.x + step * 15, centre.y + step * 5});
        drag.insert(drag.end(), to.begin(), to.end());
    }
    drag.insert(drag.end(), {"sleep", "0.1", "mouseup", "1"});
    xdotool(display, drag);
    // Park the pointer on the panel's empty ground, so that nothing in the view is hovered.
    xdotool(display, move_to(window->id, {1000, 700}));
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    const auto after = still_capture(display, window->id);
    ASSERT_TRUE(after);
    keep(*after, dir_ / "mesh_after.png");

    // The figure and the ribbon stand out from the view's near-black ground...
    const int view_pixels = (view_to.x - view_from.x) * (view_to.y - view_from.y);
    for (const X11Picture* picture : {&*before, &*after}) {
        const auto& rgba = picture->rgba;
        EXPECT_GT(pixels_where(*picture, view_from, view_to,
                               [&](std::size_t i) { return rgba[i] + rgba[i + 1] + rgba[i + 2] > 3 * 40; }),
                  view_pixels / 50);
    }
    // ...and the drag turned the camera while the controls stayed as they were.
    const auto differs = [&](std::size_t i) {
        return before->rgba[i] != after->rgba[i] || before->rgba[i + 1] != after->rgba[i + 1] ||
               before->rgba[i + 2] != after->rgba[i + 2];
    };
    EXPECT_GT(pixels_where(*before, view_from, view_to, differs), view_pixels / 20);
    EXPECT_EQ(pixels_where(*before, {800, 0}, {1100, 600}, differs), 0);

    ASSERT_TRUE(request_close(display, window->id));
    const auto ended = editor.wait(20);
    ASSERT_TRUE(ended) << "the window did not close";
    EXPECT_EQ(ended->exit_code, 0) << ended->err;
}

TEST_F(RealWindow, WithoutACoreContextThePanelStillOpensAndThePreviewAsksForAGpu) {
    // Mesa then offers at most OpenGL 3.0: no 3.3 core context, but a window.
    auto legacy = env();
    legacy.emplace_back("MESA_GL_VERSION_OVERRIDE", "3.0");
    const fs::path shot = dir_ / "legacy.png";
    const ProgramResult run = run_program(TAVRELIN_EXE, {"--shot", "Campfire", shot.string()}, legacy);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const auto png = read_png_file(shot);
    ASSERT_TRUE(png) << png.error();
    EXPECT_EQ(png->width, 1440u);
    std::size_t warm = 0;  // no effect is drawn left of the panel (whose controls are warm)
    for (std::uint32_t y = 0; y < png->height; ++y)
        for (std::uint32_t x = 0; x < png->width - 330; ++x)
            warm += channel(*png, x, y, 0) > 180 && channel(*png, x, y, 2) + 60 < channel(*png, x, y, 0);
    EXPECT_LT(warm, 200u);
}

TEST_F(RealWindow, NoDisplayIsAnErrorWithExitCodeOne) {
    const ProgramResult run = run_program(TAVRELIN_EXE, {}, {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err.rfind("Error: ", 0), 0u) << run.err;
}

}  // namespace
