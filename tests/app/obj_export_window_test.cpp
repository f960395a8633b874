// The OBJ export in the real window on a private Xvfb: a click on "Export Mesh (.obj)...",
// a file name typed into the real GTK save dialog, the file it writes, and the status
// line the user then sees in the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <thread>

#include "presets/builtin_presets.h"
#include "platform/png_write.h"
#include "editor_fixture.h"
#include "support/file_bytes.h"
#include "mesh/ribbon.h"
#include "mesh/ribbon_obj.h"
#include "support/run_program.h"
#include "support/ui_driver.h"
#include "support/x11_display.h"

namespace {

namespace fs = std::filesystem;

const ImVec2 window_size(1100, 760);  // points, at content scale 1 under Xvfb
constexpr float wheel_to_bottom = -60;  // more than the panel's height needs: scrolled to its end

// The mean of red, green and blue of a pixel, 0 to 255.
int brightness(const X11Picture& picture, int x, int y) {
    const std::uint8_t* p = &picture.rgba[(std::size_t(y) * std::size_t(picture.width) + std::size_t(x)) * 4];
    return (p[0] + p[1] + p[2]) / 3;
}

// Where the glyphs of the driver's last frame put ink inside `area`: the coverage (0 to
// 255) of each pixel, read from the font atlas the window draws with too.
struct InkMap {
    ImVec2 min, max;
    int width = 0, height = 0;
    std::vector<int> coverage;
    int at(int x, int y) const {
        const int col = x - int(min.x), row = y - int(min.y);
        if (col < 0 || row < 0 || col >= width || row >= height) return 0;
        return coverage[std::size_t(row) * std::size_t(width) + std::size_t(col)];
    }
    // No glyph touches the pixel or its neighbours: it shows the ground behind the text.
    bool clear_at(int x, int y) const {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (at(x + dx, y + dy) > 0) return false;
        return true;
    }
};

InkMap ink_of_text(ImVec2 min, ImVec2 max) {
    InkMap ink;
    ink.min = ImVec2(std::floor(min.x) - 2, std::floor(min.y) - 2);
    ink.max = ImVec2(std::ceil(max.x) + 2, std::ceil(max.y) + 2);
    ink.width = int(ink.max.x - ink.min.x);
    ink.height = int(ink.max.y - ink.min.y);
    ink.coverage.assign(std::size_t(ink.width) * std::size_t(ink.height), 0);
    unsigned char* atlas = nullptr;
    int atlas_w = 0, atlas_h = 0;
    ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&atlas, &atlas_w, &atlas_h);
    const ImVec2 white = ImGui::GetIO().Fonts->TexUvWhitePixel;
    const ImDrawData* data = ImGui::GetDrawData();
    for (int l = 0; l < data->CmdListsCount; ++l) {
        const ImDrawList& list = *data->CmdLists[l];
        for (int i = 0; i + 3 < list.VtxBuffer.Size;) {
            const ImDrawVert* v = &list.VtxBuffer[i];
            // A glyph is one textured rectangle: top-left, top-right, bottom-right, bottom-left.
            const bool glyph = v[0].uv.x != white.x && v[0].pos.y == v[1].pos.y && v[1].pos.x == v[2].pos.x &&
                               v[3].pos.x == v[0].pos.x && v[0].pos.x >= min.x - 2 && v[2].pos.x <= max.x + 2 &&
                               v[0].pos.y >= min.y - 2 && v[2].pos.y <= max.y + 2;
            if (!glyph) {
                ++i;
                continue;
            }
            for (int y = int(std::floor(v[0].pos.y)); y < int(std::ceil(v[2].pos.y)); ++y)
                for (int x = int(std::floor(v[0].pos.x)); x < int(std::ceil(v[2].pos.x)); ++x) {
                    const float fx = (float(x) + 0.5f - v[0].pos.x) / (v[2].pos.x - v[0].pos.x);
                    const float fy = (float(y) + 0.5f - v[0].pos.y) / (v[2].pos.y - v[0].pos.y);
                    if (fx < 0 || fx > 1 || fy < 0 || fy > 1) continue;
                    const int u = std::clamp(int((v[0].uv.x + fx * (v[2].uv.x - v[0].uv.x)) * float(atlas_w)), 0, atlas_w - 1);
                    const int t = std::clamp(int((v[0].uv.y + fy * (v[2].uv.y - v[0].uv.y)) * float(atlas_h)), 0, atlas_h - 1);
                    const int alpha = atlas[(std::size_t(t) * std::size_t(atlas_w) + std::size_t(u)) * 4 + 3];
                    const int col = x - int(ink.min.x), row = y - int(ink.min.y);
                    if (col >= 0 && row >= 0 && col < ink.width && row < ink.height) {
                        int& c = ink.coverage[std::size_t(row) * std::size_t(ink.width) + std::size_t(col)];
                        c = std::max(c, alpha);
                    }
                }
            i += 4;
        }
    }
    return ink;
}

// How well the window shows light text exactly where the ink map has ink, on a dark ground
// where it has none: the share of inked pixels drawn bright and of clear pixels left dark.
struct TextMatch {
    double ink_bright = 0, clear_dark = 0;
    // Thin strokes of the small face spread over two pixels in the window, so not every
    // inked pixel comes out bright; a different text leaves far more of them dark.
    bool shows_the_text() const { return ink_bright > 0.95 && clear_dark > 0.97; }
};

// `ground_below`: the brightness under which a pixel counts as the dark ground.
TextMatch compare(const InkMap& ink, const X11Picture& window, int ground_below = 80) {
    std::size_t inked = 0, bright = 0, clear = 0, dark = 0;
    for (int y = int(ink.min.y); y < int(ink.max.y); ++y)
        for (int x = int(ink.min.x); x < int(ink.max.x); ++x) {
            if (x < 0 || y < 0 || x >= window.width || y >= window.height) continue;
            if (ink.at(x, y) >= 200) {
                ++inked;
                bright += brightness(window, x, y) > 90;
            }
            if (ink.clear_at(x, y)) {
                ++clear;
                dark += brightness(window, x, y) < ground_below;
            }
        }
    return {inked ? double(bright) / double(inked) : 0, clear ? double(dark) / double(clear) : 0};
}

// The share of the pixels around the text of `ink` (none of its glyphs near) that are
// warm: red well above blue, as the accent that fills a selected chip.
double warm_ground_share(const InkMap& ink, const X11Picture& window) {
    std::size_t clear = 0, warm = 0;
    for (int y = int(ink.min.y); y < int(ink.max.y); ++y)
        for (int x = int(ink.min.x); x < int(ink.max.x); ++x) {
            if (x < 0 || y < 0 || x >= window.width || y >= window.height || !ink.clear_at(x, y)) continue;
            const std::uint8_t* p = &window.rgba[(std::size_t(y) * std::size_t(window.width) + std::size_t(x)) * 4];
            ++clear;
            warm += p[0] > p[2] + 30;
        }
    return clear ? double(warm) / double(clear) : 0;
}

// The status line as the driver draws it for `status`, after `wheel_lines` over the panel:
// its text runs joined without blanks, how many there are (one per line), and the box
// around them.
struct DrawnStatus {
    std::string text;
    int lines = 0;
    ImVec2 min{1e9f, 1e9f}, max{-1e9f, -1e9f};
};

DrawnStatus status_as_drawn(UiDriver& ui, App& model, const std::string& status, ImVec2 in_panel,
                            float wheel_lines = wheel_to_bottom) {
    model.status = status;
    ui.frame(model);
    ui.wheel(model, in_panel, wheel_lines);
    ui.frame(model);
    DrawnStatus drawn;
    for (const TextRun& run : ui.texts()) {
        if (run.face != 2) continue;  // the small face: only the status line uses it
        drawn.text += run.text;
        ++drawn.lines;
        drawn.min = ImVec2(std::min(drawn.min.x, run.min.x), std::min(drawn.min.y, run.min.y));
        drawn.max = ImVec2(std::max(drawn.max.x, run.max.x), std::max(drawn.max.y, run.max.y));
    }
    std::erase(drawn.text, ' ');
    return drawn;
}

bool xdotool(const std::string& display, const std::vector<std::string>& args) {
    std::vector<std::string> timed = {"20", "xdotool"};
    timed.insert(timed.end(), args.begin(), args.end());
    return run_program("/usr/bin/timeout", timed, {{"DISPLAY", display}}).exit_code == 0;
}

std::string point_arg(float v) { return std::to_string(int(v)); }

class ObjExportWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(xvfb_.running()) << "Xvfb did not start";
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::path(TAVRELIN_TEST_OUT) / "obj_export_window" / info->name();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    // Clicks (or scrolls at) a point of the window given in points.
    bool click(unsigned long window, ImVec2 at, const char* button = "1", int times = 1) {
        return xdotool(xvfb_.name(), {"mousemove", "--window", std::to_string(window), point_arg(at.x), point_arg(at.y),
                                      "click", "--repeat", std::to_string(times), "--delay", "15", button});
    }

    // Keeps a capture that did not show what was expected beside the test's other files.
    void save_for_diagnosis(const X11Picture& shown) const {
        if (!shown.rgba.empty())
            write_png((dir_ / "unexpected.png").string(), std::uint32_t(shown.width), std::uint32_t(shown.height),
                      shown.rgba);
    }
    // Captures the window until `seen` holds for a capture or `seconds` pass; returns the
    // last capture, kept beside the test's files when `seen` never held.
    X11Picture wait_for(unsigned long window, double seconds,
                           const std::function<bool(const X11Picture&)>& seen) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        X11Picture shown;
        do {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            shown = capture_window(xvfb_.name(), window).value_or(X11Picture{});
            if (seen(shown)) return shown;
        } while (std::chrono::steady_clock::now() < deadline);
        save_for_diagnosis(shown);
        return shown;
    }
    // Waits for the window to show the text of `ink`; the last capture's match.
    TextMatch wait_to_show(unsigned long window, const InkMap& ink, double seconds) const {
        return compare(ink, wait_for(window, seconds, [&](const X11Picture& shown) {
            return compare(ink, shown).shows_the_text();
        }));
    }

    XvfbServer xvfb_;
    fs::path dir_;
};

TEST_F(ObjExportWindow, TheSavedRibbonAndItsStatusLineAsTheUserSeesThem) {
    const fs::path out = dir_ / "campfire_mesh.obj";
    const Params campfire = builtin_presets().front();
    const RibbonMesh ribbon = build_ribbon(campfire.mesh);
    const std::string status = "Saved " + out.string() + " (" + std::to_string(ribbon.indices.size() / 3) + " triangles)";

    // The same state laid out headlessly at the window's size puts every widget where the
    // window draws it, and its glyphs where the window shows them.
    App model = app_new(std::nullopt, unbound_link);
    UiDriver ui(true, window_size);
    ui.frame(model);
    const TextRun preset = *ui.find("Preset");
    const InkMap panel_drawn = ink_of_text(preset.min, preset.max);
    const ImVec2 mesh_tab = ui.find("Mesh")->centre();
    const TextRun texture = *ui.find("Texture");
    // Once "Mesh" is chosen, "Texture" is no longer filled with the warm accent.
    const InkMap texture_chip = ink_of_text(texture.min, texture.max);
    const auto texture_unselected = [&](const X11Picture& shown) {
        return warm_ground_share(texture_chip, shown) < 0.1;
    };
    model.mesh_tab = true;
    ui.frame(model);
    const ImVec2 in_panel(window_size.x - 150, 400);
    ui.wheel(model, in_panel, wheel_to_bottom);
    ui.frame(model);
    const auto button = ui.find("Export Mesh (.obj)...");
    ASSERT_TRUE(button) << ui.describe();
    const InkMap button_in_view = ink_of_text(button->min, button->max);

    RunningProgram editor(TAVRELIN_EXE, {},
                          {{"DISPLAY", xvfb_.name()}, {"APPDATA", dir_.string()}, {"NO_AT_BRIDGE", "1"},
                           {"GSETTINGS_BACKEND", "memory"}});
    const auto window = wait_for_window(xvfb_.name(), "quorvane-tavrelin", 30);
    ASSERT_TRUE(window) << "no window appeared";
    ASSERT_TRUE(wait_to_show(window->id, panel_drawn, 30).shows_the_text()) << "the panel was never drawn";
    // The shell reads the pointer's position when a frame starts, so on a busy machine a
    // click counts where the pointer is by then: stay on each click until it shows.
    ASSERT_TRUE(click(window->id, mesh_tab));
    ASSERT_TRUE(texture_unselected(wait_for(window->id, 30, texture_unselected))) << "the Mesh view was not chosen";
    ASSERT_TRUE(click(window->id, in_panel, "5", 60));  // the wheel, down to the panel's end
    ASSERT_TRUE(wait_to_show(window->id, button_in_view, 30).shows_the_text()) << "\"Export Mesh (.obj)...\" never showed";
    ASSERT_TRUE(click(window->id, button->centre()));

    // The real GTK save dialog: type the name over the proposed one and save.
    const ProgramResult found = run_program("/usr/bin/timeout",
        {"60", "xdotool", "search", "--sync", "--onlyvisible", "--name", "Save File"}, {{"DISPLAY", xvfb_.name()}});
    ASSERT_EQ(found.exit_code, 0) << "no save dialog appeared";
    const std::string dialog = found.out.substr(0, found.out.find('\n'));
    ASSERT_TRUE(xdotool(xvfb_.name(), {"windowfocus", "--sync", dialog}));
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    ASSERT_TRUE(xdotool(xvfb_.name(), {"key", "ctrl+a"}));
    ASSERT_TRUE(xdotool(xvfb_.name(), {"type", "--delay", "30", out.string()}));
    ASSERT_TRUE(xdotool(xvfb_.name(), {"key", "Return"}));

    for (int i = 0; i < 100 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(fs::exists(out)) << "no file written";
    EXPECT_TRUE(read_bytes(out) == ribbon_obj_text(ribbon)) << "the Campfire ribbon, both faces";

    // Where and how the status line must look: the same text laid out headlessly, the
    // panel scrolled to its end as the user left it.
    const DrawnStatus expected = status_as_drawn(ui, model, status, in_panel);
    std::string unbroken = status;  // wrapping drops the blanks where it breaks
    std::erase(unbroken, ' ');
    ASSERT_EQ(expected.text, unbroken) << "the status line, wrapped over the panel's width";
    ASSERT_LT(expected.max.y, window_size.y) << "the status line is in view";

    // The pointer off every widget: no tooltip over the text.
    ASSERT_TRUE(xdotool(xvfb_.name(), {"mousemove", "--window", std::to_string(window->id), point_arg(window_size.x - 328), "2"}));
    const InkMap status_ink = ink_of_text(expected.min, expected.max);
    const X11Picture shown = wait_for(window->id, 30, [&](const X11Picture& capture) {
        return compare(status_ink, capture).shows_the_text();
    });
    const TextMatch match = compare(status_ink, shown);
    EXPECT_TRUE(match.shows_the_text()) << "the window shows the status text where its glyphs go: "
                                        << match.ink_bright << " of the ink bright, " << match.clear_dark
                                        << " of the ground around it dark";

    // The same comparison against a status the window does not show must fail.
    const DrawnStatus other = status_as_drawn(
        ui, model, "Export failed: Permission denied (os error 13)", in_panel);
    const TextMatch mismatch = compare(ink_of_text(other.min, other.max), shown);
    EXPECT_FALSE(mismatch.shows_the_text()) << "the check tells texts apart: " << mismatch.ink_bright;

    request_close(xvfb_.name(), window->id);
    const auto ended = editor.wait(20);
    ASSERT_TRUE(ended) << "the window did not close";
    EXPECT_EQ(ended->exit_code, 0) << ended->err;
}

// After a click on "Save" near the top of a panel far longer than the window, the report
// shows at the panel's foot, wrapped, without scrolling.
TEST_F(ObjExportWindow, AReportOfSaveNearThePanelsTopShowsWrappedAtItsFoot) {
    // A long folder for the user presets, so that the status wraps over several lines.
    const fs::path appdata = dir_ / "a_folder_whose_name_alone_is_longer_than_the_panel_is_wide_in_small_type";
    const fs::path preset_file = appdata / "Quorvane" / "Tavrelin" / "presets.json";
    const std::string status = "Saved preset to " + preset_file.string();

    App model = app_new(std::nullopt, unbound_link);
    UiDriver ui(true, window_size);
    ui.frame(model);
    const TextRun preset = *ui.find("Preset");
    const InkMap panel_drawn = ink_of_text(preset.min, preset.max);
    const TextRun save = *ui.find("Save");
    const DrawnStatus expected = status_as_drawn(ui, model, status, ImVec2(window_size.x - 150, 400), 0);
    std::string unbroken = status;
    std::erase(unbroken, ' ');
    ASSERT_EQ(expected.text, unbroken) << "the whole status line is laid out in view";
    ASSERT_GE(expected.lines, 3) << "wrapped over the panel's width";
    ASSERT_LE(expected.max.y, window_size.y);
    EXPECT_EQ(ui.find("Save")->min.y, save.min.y) << "the panel is not scrolled";
    const InkMap status_ink = ink_of_text(expected.min, expected.max);

    RunningProgram editor(TAVRELIN_EXE, {},
                          {{"DISPLAY", xvfb_.name()}, {"APPDATA", appdata.string()}, {"NO_AT_BRIDGE", "1"},
                           {"GSETTINGS_BACKEND", "memory"}});
    const auto window = wait_for_window(xvfb_.name(), "quorvane-tavrelin", 30);
    ASSERT_TRUE(window) << "no window appeared";
    ASSERT_TRUE(wait_to_show(window->id, panel_drawn, 30).shows_the_text()) << "the panel was never drawn";
    // A click counts where the pointer is when a frame starts: on a busy machine, click
    // again until the report shows (a second save writes the same file).
    const auto shows_status = [&](const X11Picture& shown) { return compare(status_ink, shown).shows_the_text(); };
    X11Picture shown;
    for (int attempt = 0; attempt < 3 && !shows_status(shown); ++attempt) {
        ASSERT_TRUE(click(window->id, save.centre()));
        // The pointer off every widget: no tooltip over the text.
        ASSERT_TRUE(xdotool(xvfb_.name(), {"mousemove", "--window", std::to_string(window->id),
                                           point_arg(window_size.x - 328), "2"}));
        shown = wait_for(window->id, 15, shows_status);
    }
    const TextMatch match = compare(status_ink, shown);
    EXPECT_TRUE(match.shows_the_text()) << "the window shows the status text at the panel's foot: "
                                        << match.ink_bright << " of the ink bright, " << match.clear_dark
                                        << " of the ground around it dark";
    EXPECT_TRUE(fs::exists(preset_file));

    request_close(xvfb_.name(), window->id);
    const auto ended = editor.wait(20);
    ASSERT_TRUE(ended) << "the window did not close";
    EXPECT_EQ(ended->exit_code, 0) << ended->err;
}

}  // namespace
