// The preview panel: its time and sizes, the Texture view on the real renderer (drawn when
// its picture changes, and only then; a refused shader asked for once a context), and the
// options row under it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <thread>

#include "editor_fixture.h"
#include "gpu/fx_render.h"
#include "gpu/fx_uniforms.h"
#include "app/preview_rules.h"
#include "gpu/read_rgba.h"
#include "support/ui_driver.h"
#include "target_marks.h"

namespace {

// A quiet NaN compares unequal to everything, so each case that feeds it checks the function's own
// guard rather than its arithmetic.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// The cases fix the conversion. Fractions drop toward zero (29.9 gives 29), and negatives and NaN
// give 0. 4294967040 is 2^32 - 256, the largest float below 2^32, so it passes through exactly.
// 2^32 itself and +inf are held at 4294967295.
TEST(PreviewRules, SaturatingConversion) {
    const struct {
        float in;
        std::uint32_t out;
    } cases[] = {
        {0.0f, 0}, {29.9f, 29}, {30.0f, 30}, {-0.5f, 0}, {-7.0f, 0}, {nan, 0},
        {4294967040.0f, 4294967040u}, {4294967296.0f, 4294967295u}, {inf, 4294967295u},
    };
    // Streaming c.in names the failing input in the failure message.
    for (const auto& c : cases) EXPECT_EQ(saturating_u32(c.in), c.out) << c.in;
}

// With the flipbook on, the cases fix the time to a whole frame of a grid x grid sheet, spread
// over the loop. For example, 1.0 s at 30 fps is frame 30; with grid 8 that is 30/64 of 2 s =
// 0.9375. With grid 4 it wraps to 30 mod 16 = 14, giving 14/16 of 2 s = 1.75. A 1 x 1 grid, a
// negative clock and NaN all land on frame 0.
TEST(PreviewRules, PreviewTime) {
    const struct {
        float play_time, fps;
        std::uint32_t grid;
        float loop_len;
        bool as_flipbook;
        float time;
    } cases[] = {
        {1.0f, 30, 8, 2.0f, true, 30.0f / 64.0f * 2.0f},  // frame 30 of 64
        {1.0f, 30, 4, 2.0f, true, 14.0f / 16.0f * 2.0f},  // k = 30, frame 30 mod 16
        {7.3f, 30, 1, 2.0f, true, 0.0f},                  // a still stands at the start
        {-3.0f, 30, 8, 2.0f, true, 0.0f},
        {nan, 30, 8, 2.0f, true, 0.0f},
        {1.0f, 30, 8, 0.0f, true, 30.0f / 64.0f * 0.1f},  // loop lengths below 0.1 count as 0.1
        {1.0f, 30, 8, nan, true, 30.0f / 64.0f * 0.1f},
        {12.75f, 30, 8, 2.0f, false, 12.75f},            // not wrapped without the flipbook
        {-1.0f, 30, 8, 2.0f, false, -1.0f},
    };
    // EXPECT_FLOAT_EQ allows a few units in the last place, so the products match even when
    // preview_time multiplies in another order.
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(preview_time(c.play_time, c.fps, c.grid, c.loop_len, c.as_flipbook), c.time)
            << c.play_time << " " << c.grid << " " << c.loop_len;
}

// The cases agree with a cell of 1024 / grid held at the 512-pixel target: 1024 for grid 1 and 512
// for grid 2 both give 512, grid 4 gives 256 and grid 8 gives 128. Without the flipbook the cell
// is the whole target.
TEST(PreviewRules, CellAndImageSizes) {
    EXPECT_EQ(preview_cell_size(1, true), 512u);
    EXPECT_EQ(preview_cell_size(2, true), 512u);
    EXPECT_EQ(preview_cell_size(4, true), 256u);
    EXPECT_EQ(preview_cell_size(8, true), 128u);
    EXPECT_EQ(preview_cell_size(8, false), 512u);

    // A narrower width decides the side. With a height of 700 under a wider window, the side is
    // 630, less than the height.
    EXPECT_EQ(preview_image_side(700, 900), 700);
    EXPECT_EQ(preview_image_side(900, 700), 630);
    EXPECT_EQ(preview_image_side(50, 50), 128) << "never below 128 points";
    EXPECT_EQ(preview_image_side(500, nan), 500) << "no height: the width decides";
    EXPECT_EQ(preview_image_side(nan, nan), 128);
}

// The wrap always lands in [0, loop): -0.5 comes out as 1.5, unlike std::fmod, which would keep
// the sign and give -0.5.
TEST(PreviewRules, SliderTimeWrapsIntoTheLoop) {
    EXPECT_FLOAT_EQ(wrapped_time(5.5f, 2.0f), 1.5f);
    EXPECT_FLOAT_EQ(wrapped_time(-0.5f, 2.0f), 1.5f);
    EXPECT_FLOAT_EQ(wrapped_time(0.75f, 2.0f), 0.75f);
}

using PreviewPanel = EditorTest;

// A driver built with false has no GPU. So the panel never creates preview_2d, hides the view tabs
// and the options row, and shows only the message, while the side panel keeps drawing.
TEST_F(PreviewPanel, WithoutAGpuOnlyTheMessageShows) {
    App app = make_app();
    UiDriver ui(false);
    ui.frame(app);
    EXPECT_TRUE(ui.shows("This window needs a GPU (OpenGL)."));
    EXPECT_FALSE(ui.shows("Texture"));
    EXPECT_FALSE(ui.shows("Mesh"));
    EXPECT_FALSE(ui.shows("Seamless loop"));
    EXPECT_FALSE(app.preview_2d);
    EXPECT_TRUE(ui.shows("Flipbook")) << "the control panel still works";
}

// What the Texture view must have drawn: the same cell drawn into a fresh target.
RgbaRows expected_cell(const App& app, float time, std::uint32_t cell, BackgroundMode background) {
    // The expected picture is always drawn into a whole 512 target, whatever the cell size, so
    // equality also covers the part of the texture outside the cell.
    const FxTarget target = make_target(512);
    draw_cell(app.preview_2d->pipeline, target, fill_uniforms(app.look, time, background, app.seamless_loop),
              CellRect{0, 0, float(cell), float(cell)}, true);
    // Reads back the full 512 x 512 texture as rows, so the comparison is exact to the byte.
    return *read_rgba(target.texture.id(), 512, 512);
}

// Pausing at 0.7 s makes the picture depend on nothing but the look. The first frame creates
// preview_2d. The second half changes ground, flipbook and time together and checks that the same
// texture now holds the new cell.
TEST_F(PreviewPanel, TextureViewDrawsTheLookIntoItsTarget) {
    App app = make_app();
    UiDriver ui(true);
    ASSERT_TRUE(ui.has_gpu());
    app.playing = false;
    app.play_time = 0.7f;
    ui.frame(app);
    ASSERT_TRUE(app.preview_2d);
    const void* id = app.preview_2d->texture_id;
    // The id given to the image widget must be the GL texture name widened through uintptr_t into
    // a pointer, the form the OpenGL backend reads back.
    EXPECT_EQ(id, reinterpret_cast<void*>(std::uintptr_t(app.preview_2d->target.texture.id())));
    EXPECT_EQ(*read_rgba(app.preview_2d->target.texture.id(), 512, 512),
              expected_cell(app, 0.7f, 512, BackgroundMode::Additive));

    // Normal ground, flipbook frames of an 8 x 8 sheet: frame 30 of 64 in a 128-pixel cell.
    app.preview_blend = BackgroundMode::Normal;
    app.as_flipbook = true;
    app.play_time = 1.0f;
    ui.frame(app);
    // An unchanged id shows that a new cell size or ground reuses the target rather than making
    // another.
    EXPECT_EQ(app.preview_2d->texture_id, id) << "made once";
    EXPECT_EQ(*read_rgba(app.preview_2d->target.texture.id(), 512, 512),
              expected_cell(app, 30.0f / 64.0f * 2.0f, 128, BackgroundMode::Normal));
}

// What the Texture view must show for the App as it stands: the look drawn afresh at the
// preview time, in the flipbook's cell, on the chosen ground.
RgbaRows expected_picture(const App& app) {
    // The expected time and cell come from the same rule functions the panel uses, so these
    // comparisons follow the rules rather than hand-made numbers.
    const float time = preview_time(app.play_time, app.preview_fps, app.grid, app.look.loop_len, app.as_flipbook);
    return expected_cell(app, time, preview_cell_size(app.grid, app.as_flipbook), app.preview_blend);
}

RgbaRows shown_picture(const App& app) {
    // A failed readback yields empty rows, which compare unequal to any drawn picture instead of
    // ending the run.
    return read_rgba(app.preview_2d->target.texture.id(), 512, 512).value_or(RgbaRows{});
}

using Step = std::function<void(App&, UiDriver&)>;

// The Texture view in the editor's own window size, paused after its first frame.
class PreviewPicture : public GpuEditorTest {
protected:
    // 1100 x 760 is also the size at which the options row keeps to one line.
    PreviewPicture() : GpuEditorTest(ImVec2(1100, 760)) {}
};

// Each change is applied on top of all the earlier ones, and the order carries meaning. The next
// flipbook frame needs As flipbook on. The grid change from 8 to 4 happens while the flipbook is
// on. The last step checks that the pipeline rebuilt for a new context still follows the look.
TEST_F(PreviewPicture, FollowsEveryKindOfChange) {
    const struct {
        const char* change;
        Step apply;
    } changes[] = {
        {"a slider of the look", [](App& a, UiDriver&) { a.look.glow += 0.3f; }},
        {"the effect", [](App& a, UiDriver&) { a.look.effect = std::uint32_t(EffectKind::Orb); }},
        {"the time", [](App& a, UiDriver&) { a.play_time = 1.1f; }},
        {"the loop flag", [](App& a, UiDriver&) { a.seamless_loop = false; }},
        {"the ground", [](App& a, UiDriver&) { a.preview_blend = BackgroundMode::Normal; }},
        {"As flipbook on, 8 x 8", [](App& a, UiDriver&) { a.as_flipbook = true; }},
        {"the next flipbook frame", [](App& a, UiDriver&) { a.play_time += 1.0f / 30.0f; }},
        {"the grid", [](App& a, UiDriver&) { a.grid = 4; }},
        {"As flipbook off", [](App& a, UiDriver&) { a.as_flipbook = false; }},
        {"the window's size", [](App&, UiDriver&) { ImGui::GetIO().DisplaySize = ImVec2(900, 640); }},
        {"a new context", [](App&, UiDriver& u) { u.new_gpu_context(); }},
        {"the look on the new context", [](App& a, UiDriver&) { a.look.glow -= 0.2f; }},
    };
    // Nothing is undone between steps, and one frame follows each change before the picture is
    // compared.
    for (const auto& c : changes) {
        c.apply(app_, ui_);
        ui_.frame(app_);
        ASSERT_TRUE(app_.preview_2d) << c.change;
        EXPECT_TRUE(shown_picture(app_) == expected_picture(app_)) << "after " << c.change;
    }
}

// Each case first makes its change and lets one frame draw. It then covers the target with a mark
// and runs the idle steps, which must leave the mark in place. The last step proves that drawing
// itself still works after all the idle frames.
TEST_F(PreviewPicture, AFrameThatChangesNothingDrawsNothing) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    const Step nothing = [](App&, UiDriver&) {};
    const struct {
        const char* frames;
        Step change;  // may draw
        Step idle;    // must not
    } cases[] = {
        {"a frame with nothing new", nothing, [](App& a, UiDriver& u) { u.frame(a); }},
        {"hovering, with a hover text",
         nothing,
         [](App& a, UiDriver& u) {
             // A tooltip opens its own window, which must not count as a change of the texture's
             // picture.
             u.move_to(a, u.find("As flipbook")->centre());
             u.frame(a);
             EXPECT_TRUE(u.shows("The frames the export will hold, at their real size (1024 / grid), at this "
                                 "frame rate"))
                 << u.describe();
             // Moving the pointer away closes the tooltip before the next case runs.
             u.move_to(a, ImVec2(300, 300));
         }},
        {"scrolling the control panel", nothing,
         [](App& a, UiDriver& u) {
             // (900, 400) lies over the control panel on the right of the 1100-wide window; -3
             // scrolls it down.
             u.wheel(a, ImVec2(900, 400), -3);
             u.frames(a, 3);
         }},
        {"the Mesh view and back", nothing,
         [](App& a, UiDriver& u) {
             u.click(a, "Mesh");
             u.frame(a);
             u.click(a, "Texture");
             u.frame(a);
         }},
        {"a flipbook frame shown again between its steps",
         [](App& a, UiDriver&) {
             a.as_flipbook = true;
             a.play_time = 1.0f;  // frame 30 at 30 fps
         },
         [](App& a, UiDriver& u) {
             // 1.02 s x 30 fps = 30.6, which the flipbook still shows as frame 30, the picture
             // already drawn.
             a.play_time = 1.02f;  // still frame 30
             u.frame(a);
         }},
        {"a look holding a NaN", [](App& a, UiDriver&) { a.look.glow = nan; },
         [](App& a, UiDriver& u) { u.frames(a, 2); }},
        {"a smaller window", nothing,
         [](App& a, UiDriver& u) {
             // The texture does not depend on the window (the picture compared in
             // FollowsEveryKindOfChange is the same at any size), so a new on-screen image size
             // must not draw again.
             ImGui::GetIO().DisplaySize = ImVec2(1000, 700);
             u.frame(a);
         }},
    };
    // The NaN case holds because NaN never equals itself: a look compared with == would seem to
    // change on every frame, yet the panel must treat it as unchanged.
    for (const auto& c : cases) {
        c.change(app_, ui_);
        ui_.frame(app_);
        // The mark overwrites whatever the change drew, so any later draw of the effect replaces
        // it and is caught.
        fill_with_mark(app_.preview_2d->target);
        c.idle(app_, ui_);
        EXPECT_TRUE(holds_only_the_mark(app_.preview_2d->target)) << c.frames << " drew the effect again";
    }
    // A real change of the time after all the idle cases must still draw the expected picture.
    app_.play_time = 0.5f;
    ui_.frame(app_);
    EXPECT_TRUE(shown_picture(app_) == expected_picture(app_)) << "a change draws again";
}

// The panel must show this refusal text word for word on every frame.
std::string_view refused_fx_text = "fx: the driver refused the shader";
// Counts calls to the refusing factory, so the test can see how often the app asks for a pipeline.
int fx_pipelines_asked = 0;
std::expected<FxPipeline, std::string> refusing_fx_pipeline() {
    ++fx_pipelines_asked;
    return std::unexpected(std::string(refused_fx_text));
}

TEST_F(PreviewPanel, ARefusedShaderIsAskedForOnceAContext) {
    App app = make_app();  // playing: every frame asks for the next
    app.make_fx_pipeline = refusing_fx_pipeline;
    // The counter lives at namespace scope and outlives single tests, so it is reset before use.
    fx_pipelines_asked = 0;
    UiDriver ui(true);
    for (int i = 0; i < 5; ++i) {
        // While playing, frames keep asking to redraw now even though no pipeline exists.
        EXPECT_TRUE(ui.frame(app).redraw_now);
        EXPECT_TRUE(ui.shows(refused_fx_text)) << "shown on every frame:\n" << ui.describe();
    }
    EXPECT_EQ(fx_pipelines_asked, 1);
    EXPECT_FALSE(app.preview_2d);
    EXPECT_FALSE(ui.shows("Texture"));
    ASSERT_TRUE(ui.find("Export Still..."));
    // Without a pipeline there is nothing to export, so the button is drawn disabled.
    EXPECT_TRUE(UiDriver::looks_disabled(*ui.find("Export Still...")));

    // Not asked again on this context, even when it would now be built.
    app.make_fx_pipeline = fx_pipeline_new;
    // Three frames with a working factory still build nothing, because the refusal is remembered
    // for the context.
    ui.frames(app, 3);
    EXPECT_FALSE(app.preview_2d);
    EXPECT_TRUE(ui.shows(refused_fx_text));

    app.make_fx_pipeline = refusing_fx_pipeline;
    // A new GPU context clears that memory: across three frames the count goes from 1 to 2, one
    // more ask only.
    ui.new_gpu_context();
    ui.frames(app, 3);
    EXPECT_EQ(fx_pipelines_asked, 2) << "a new context is asked once more";
    EXPECT_TRUE(ui.shows(refused_fx_text));

    app.make_fx_pipeline = fx_pipeline_new;
    ui.new_gpu_context();
    // On a fresh context the first frame builds the pipeline, drops the message and draws the
    // expected picture.
    ui.frame(app);
    ASSERT_TRUE(app.preview_2d);
    EXPECT_TRUE(ui.shows("Texture"));
    EXPECT_FALSE(ui.shows(refused_fx_text));
    EXPECT_TRUE(shown_picture(app) == expected_picture(app));
}

// Paused frames ask for no redraw, either now or later. The clock does not take in wall time:
// after 300 ms of sleep it still reads the held value. On Play it moves on by about one frame, so
// staying under held + 0.25 shows the 300 ms were not added.
TEST_F(PreviewPanel, PauseStopsFrameRequestsAndPlayGoesOnWithoutAJump) {
    App app = make_app();
    UiDriver ui(true);
    EXPECT_TRUE(ui.frame(app).redraw_now) << "playing animates";
    ui.click(app, "Pause");
    EXPECT_FALSE(app.playing);
    const FrameHandle paused = ui.frame(app);
    EXPECT_FALSE(paused.redraw_now);
    EXPECT_FALSE(paused.redraw_after);
    const float held = app.play_time;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ui.frames(app, 2);
    EXPECT_EQ(app.play_time, held);
    ui.click(app, "Play");
    EXPECT_TRUE(app.playing);
    ui.frame(app);
    EXPECT_GT(app.play_time, held);
    EXPECT_LT(app.play_time, held + 0.25f) << "the pause is not added";
}

TEST_F(PreviewPanel, TimeSliderPausesAndSetsTheTimeItShows) {
    App app = make_app();
    UiDriver ui(true);
    app.play_time = 5.5f;  // wraps to 1.5 of the 2-second loop
    app.playing = false;
    ui.frame(app);
    // The slider sits beside whichever of the Pause and Play buttons is shown.
    const auto shown = ui.beside("Pause") ? ui.beside("Pause") : ui.beside("Play");
    ASSERT_TRUE(shown);
    // The slider shows 5.5 mod 2 = 1.5 with two decimals.
    EXPECT_EQ(shown->text, "1.50s");
    EXPECT_EQ(app.play_time, 5.5f) << "merely showing leaves the clock unwrapped";

    app.playing = true;
    ui.frame(app);
    const TextRun slider = *ui.beside("Pause");
    // Dragging 200 points left runs past the slider's start, so the value is held at 0. A drag
    // also stops playback.
    ui.drag(app, slider.centre(), ImVec2(-200, 0));
    EXPECT_FALSE(app.playing);
    EXPECT_EQ(app.play_time, 0.0f) << "dragged to the slider's start";
}

// With the flipbook off, a 40-point drag on the disabled value leaves it at 30. Once the flipbook
// is on, a 400-point drag is held at the top of the range.
TEST_F(PreviewPanel, FpsValueIsDisabledUntilAsFlipbookIsOn) {
    App app = make_app();
    UiDriver ui(true);
    ui.frame(app);
    ASSERT_TRUE(ui.find("30 fps"));
    EXPECT_TRUE(UiDriver::looks_disabled(*ui.find("30 fps")));
    ui.drag(app, ui.find("30 fps")->centre(), ImVec2(40, 0));
    EXPECT_EQ(app.preview_fps, 30.0f);

    ui.click(app, "As flipbook");
    EXPECT_TRUE(app.as_flipbook);
    EXPECT_FALSE(UiDriver::looks_disabled(*ui.find("30 fps"))) << "enabled in the frame of the click";
    ui.drag(app, ui.find("30 fps")->centre(), ImVec2(400, 0));
    EXPECT_EQ(app.preview_fps, 60.0f) << "held at 60";
}

// Ctrl+click turns a slider or a drag value into a text field for typing a number.
void ctrl_click(UiDriver& ui, App& app, ImVec2 at) {
    ui.move_to(app, at);
    ImGui::GetIO().KeyCtrl = true;  // held for the press; the driver lets it go after the frame
    ui.press(app);
    ui.release(app);
}

// A double-click does the same on a drag value.
void double_click(UiDriver& ui, App& app, ImVec2 at) {
    // With the pointer unmoved, the second press follows the first within ImGui's double-click
    // time and distance, so it counts as a double click.
    ui.click_at(app, at);
    ui.press(app);
    ui.release(app);
}

// The fps value is held within 1 to 60, and the time within 0 and the 2-second loop. Each case
// starts from a fresh App and driver, so no clicks carry over into the next case's double-click
// timing.
TEST_F(PreviewPanel, TypedValuesStayInTheirRanges) {
    const struct {
        const char* what;
        bool time_slider;  // else the fps value
        void (*open)(UiDriver&, App&, ImVec2);
        const char* typed;
        float stored;
    } cases[] = {
        {"fps 0 after Ctrl+click", false, ctrl_click, "0", 1.0f},
        {"fps 500 after a double-click", false, double_click, "500", 60.0f},
        {"fps -4 after Ctrl+click", false, ctrl_click, "-4", 1.0f},
        {"time 100 of a 2-second loop", true, ctrl_click, "100", 2.0f},
        {"time -3", true, ctrl_click, "-3", 0.0f},
    };
    for (const auto& c : cases) {
        App app = make_app();
        app.playing = false;
        app.as_flipbook = true;
        app.play_time = 0.5f;
        UiDriver ui(true);
        ui.frame(app);
        // The app is paused, so the time slider sits beside "Play".
        const auto widget = c.time_slider ? ui.beside("Play") : ui.find("30 fps");
        ASSERT_TRUE(widget) << c.what << "\n" << ui.describe();
        c.open(ui, app, widget->centre());
        ui.type(app, c.typed);
        // Binding a reference means later reads see the field's value after each further frame.
        const float& stored = c.time_slider ? app.play_time : app.preview_fps;
        EXPECT_EQ(stored, c.stored) << c.what << ": in the frame of the typing";
        ui.key(app, ImGuiKey_Enter);
        ui.frame(app);
        EXPECT_EQ(stored, c.stored) << c.what << ": after Enter";
        EXPECT_FALSE(app.playing) << c.what;
    }
}

// "Pause" and "Play" take the same room, so the rest of the row stays put when it toggles:
// the options row under the texture and the toolbar under the ribbon.
TEST_F(PreviewPanel, PlayAndPauseTakeTheSameWidth) {
    // Each case names a text placed after the button: in the options row on the Texture view, and
    // in the toolbar on the Mesh view. Its left edge must be the same under "Pause" and under
    // "Play".
    const struct {
        bool mesh_tab;
        const char* follower;  // the text after the button
    } cases[] = {
        {false, "Seamless loop"},
        {true, "1280 triangles (Roblox takes up to 20000) \u00B7 drag to orbit, wheel to zoom"},
    };
    for (const auto& c : cases) {
        App app = make_app();
        app.mesh_tab = c.mesh_tab;
        UiDriver ui(true);
        ui.frame(app);
        ASSERT_TRUE(ui.shows("Pause"));
        const auto playing = ui.find(c.follower);
        app.playing = false;
        ui.frame(app);
        ASSERT_TRUE(ui.shows("Play"));
        const auto paused = ui.find(c.follower);
        ASSERT_TRUE(playing && paused) << ui.describe();
        EXPECT_EQ(playing->min.x, paused->min.x) << c.follower;
    }
}

// The options row continues on a second line when the preview is too narrow for it, and
// every control of it stays inside the preview, left of the control panel.
TEST_F(PreviewPanel, OptionsRowWrapsWhenThePreviewIsNarrow) {
    const struct {
        ImVec2 window;
        bool wraps;
    } cases[] = {
        {{800, 600}, true},
        {{900, 520}, true},  // the image is held by the height: the second line still fits
        {{1100, 760}, false},
        {{1600, 1000}, false},
    };
    for (const auto& c : cases) {
        App app = make_app();
        app.playing = false;
        UiDriver ui(true, c.window);
        ui.frames(app, 2);
        // The preview's usable area ends at the control panel, less the central margin, and at the
        // window's bottom, less the same margin.
        const float right = c.window.x - side_panel_width - central_margin;
        const float bottom = c.window.y - central_margin;
        for (const char* label : {"Play", "Seamless loop", "As flipbook", "30 fps", "Light (additive)"}) {
            const auto run = ui.find(label);
            ASSERT_TRUE(run) << label << " at " << c.window.x << " x " << c.window.y << "\n" << ui.describe();
            EXPECT_LE(run->max.x, right) << label << " at " << c.window.x << " x " << c.window.y;
            EXPECT_LE(run->max.y, bottom) << label << " at " << c.window.x << " x " << c.window.y;
        }
        // The row counts as wrapped when the ground box starts below the bottom of the Play
        // button.
        const bool two_lines = ui.find("Light (additive)")->min.y > ui.find("Play")->max.y;
        EXPECT_EQ(two_lines, c.wraps) << c.window.x << " x " << c.window.y;

        // The ground box, reachable, still works.
        ui.click(app, "Light (additive)");
        ui.frame(app);
        ui.click(app, "Normal");
        EXPECT_EQ(app.preview_blend, BackgroundMode::Normal) << c.window.x << " x " << c.window.y;
    }
}

TEST_F(PreviewPanel, SwitchesAndGroundChoice) {
    App app = make_app();
    UiDriver ui(true);
    ui.frame(app);
    // Each click is one frame, so the switch is read straight from the App afterwards.
    ui.click(app, "Seamless loop");
    EXPECT_FALSE(app.seamless_loop);
    ui.click(app, "Light (additive)");
    ui.frame(app);
    ui.click(app, "Normal");
    EXPECT_EQ(app.preview_blend, BackgroundMode::Normal);
    ui.frame(app);
    EXPECT_TRUE(ui.shows("Normal"));
    EXPECT_FALSE(ui.shows("Light (additive)"));

    // Hovering the Mesh tab shows its tooltip on the next frame.
    ui.move_to(app, ui.find("Mesh")->centre());
    ui.frame(app);
    EXPECT_TRUE(ui.shows("The texture on a ribbon around an R15 character")) << ui.describe();
    ui.click(app, "Mesh");
    EXPECT_TRUE(app.mesh_tab);
    ui.click(app, "Mesh");
    EXPECT_TRUE(app.mesh_tab) << "a click on the selected view changes nothing";
    ui.click(app, "Texture");
    EXPECT_FALSE(app.mesh_tab);
}

}  // namespace
