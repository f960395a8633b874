// The Mesh view: its size rules, the 3D view it makes and draws at the panel's pixel size
// (the ribbon's effect only when it changes; a refused shader asked for once a context),
// the orbit camera under drags and wheel steps, and its toolbar.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "editor_fixture.h"
#include "app/mesh_view_rules.h"
#include "app/panels.h"
#include "app/preview_rules.h"
#include "gpu/read_rgba.h"
#include "support/ui_driver.h"
#include "target_marks.h"

namespace {

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
const char* const toolbar_text = "1280 triangles (Roblox takes up to 20000) \u00B7 drag to orbit, wheel to zoom";

// Each row gives the panel's space and pixels per point, then the view size expected in points and
// in pixels. Height loses 40 points for the toolbar (700 gives 660, 540 gives 500). Both sides are
// held at 128 or more, so width 54 and height 150 - 40 = 110 both become 128. Pixels are points
// times the factor, truncated: 700.7 × 1.5 = 1051.05 gives 1051.
TEST(MeshViewRules, SizeLeavesRoomForTheToolbarAndNeverDropsBelow128Points) {
    const struct {
        float w, h, ppp;
        float width, height;
        // The points-per-point factor changes only px and py; the point sizes stay the same even
        // when the factor is NaN or negative.
        std::uint32_t px, py;
    } cases[] = {
        {754, 700, 1, 754, 660, 754, 660},
        {754, 700, 2, 754, 660, 1508, 1320},
        {700.7f, 540, 1.5f, 700.7f, 500, 1051, 750},  // pixels truncate
        {54, 150, 1, 128, 128, 128, 128},
        {-20, -5, 1, 128, 128, 128, 128},
        {nan, nan, 1, 128, 128, 128, 128},
        {300, 300, nan, 300, 260, 0, 0},    // a NaN factor gives no pixels
        {300, 300, -1, 300, 260, 0, 0},     // nor does a negative one
        {3e9f, 300, 2, 3e9f, 260, 4294967295u, 520},  // saturates
    };
    // Each message prints the inputs, so a failure names its row. The rows have no names of their
    // own.
    for (const auto& c : cases) {
        const MeshViewSize size = mesh_view_size(c.w, c.h, c.ppp);
        EXPECT_EQ(size.width, c.width) << c.w << " x " << c.h << " at " << c.ppp;
        EXPECT_EQ(size.height, c.height) << c.w << " x " << c.h << " at " << c.ppp;
        EXPECT_EQ(size.pixel_width, c.px) << c.w << " x " << c.h << " at " << c.ppp;
        EXPECT_EQ(size.pixel_height, c.py) << c.w << " x " << c.h << " at " << c.ppp;
    }
}

// The steps are 0.008 radians of yaw and 0.006 of pitch per point. Ten points right take yaw from
// 0.6 to 0.52, and twenty down take pitch from 0.18 to 0.3.
TEST(MeshViewRules, DragsTurnAndTiltWithinTheirLimits) {
    float yaw = 0.6f, pitch = 0.18f;
    orbit_by_drag(yaw, pitch, 10, 0);
    EXPECT_FLOAT_EQ(yaw, 0.52f) << "dragging right lowers yaw";
    EXPECT_FLOAT_EQ(pitch, 0.18f);
    orbit_by_drag(yaw, pitch, 0, 20);
    EXPECT_FLOAT_EQ(pitch, 0.3f) << "dragging down raises pitch";
    // A huge drag must land exactly on the limit, so EXPECT_EQ is used rather than a tolerance.
    // Yaw has no limit here and is not checked.
    orbit_by_drag(yaw, pitch, 0, 1e6f);
    EXPECT_EQ(pitch, 1.4f);
    orbit_by_drag(yaw, pitch, 0, -1e6f);
    EXPECT_EQ(pitch, -1.4f);
}

// The factor is 1 - 0.002 × delta: 75 gives 0.85 and -75 gives 1.15. The result is held to 4..60,
// so from 4 a further zoom-in stays at 4.
TEST(MeshViewRules, ScrollingZoomsWithinItsLimits) {
    EXPECT_FLOAT_EQ(zoomed_distance(13, 75), 13 * 0.85f) << "scrolling up moves closer";
    EXPECT_FLOAT_EQ(zoomed_distance(13, -75), 13 * 1.15f);
    EXPECT_EQ(zoomed_distance(13, 1e6f), 4.0f);
    EXPECT_EQ(zoomed_distance(13, -1e6f), 60.0f);
    EXPECT_EQ(zoomed_distance(4, 300), 4.0f);
}

// Where the last frame drew a picture of `texture`: the bounds of its draw commands.
std::optional<std::pair<ImVec2, ImVec2>> drawn_at(void* texture) {
    // This stays empty when no draw command of the last frame used `texture`. Callers read that as
    // "not drawn".
    std::optional<std::pair<ImVec2, ImVec2>> bounds;
    // This is the draw data of the frame the driver rendered last, so call it only after at least
    // one frame.
    const ImDrawData* data = ImGui::GetDrawData();
    for (int l = 0; l < data->CmdListsCount; ++l) {
        const ImDrawList& list = *data->CmdLists[l];
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            if (cmd.TextureId != texture) continue;
            for (unsigned int e = 0; e < cmd.ElemCount; ++e) {
                // Each index is offset by the command's index start and vertex start. Every corner
                // of every triangle therefore widens the bounds.
                const ImVec2 p = list.VtxBuffer[int(cmd.VtxOffset + list.IdxBuffer[int(cmd.IdxOffset + e)])].pos;
                // The first vertex found seeds both corners, so the min and max that follow need
                // no sentinel values.
                if (!bounds) bounds = {p, p};
                bounds->first = ImVec2(std::min(bounds->first.x, p.x), std::min(bounds->first.y, p.y));
                bounds->second = ImVec2(std::max(bounds->second.x, p.x), std::max(bounds->second.y, p.y));
            }
        }
    }
    return bounds;
}

ImVec2 extent(const std::pair<ImVec2, ImVec2>& rect) {
    return ImVec2(rect.second.x - rect.first.x, rect.second.y - rect.first.y);
}
ImVec2 middle(const std::pair<ImVec2, ImVec2>& rect) {
    return ImVec2((rect.first.x + rect.second.x) / 2, (rect.first.y + rect.second.y) / 2);
}

// The three camera values compare exactly through the defaulted ==, so "keeps the camera" means
// bit for bit.
struct Camera {
    float yaw, pitch, distance;
    bool operator==(const Camera&) const = default;
};
// This needs app.view3d to be set. It dereferences without a check.
Camera camera(const App& app) { return {app.view3d->yaw, app.view3d->pitch, app.view3d->distance}; }

// The editor at its own window size (1100 x 760 points), paused, on the Mesh view.
class MeshPreview : public GpuEditorTest {
protected:
    // This is the window size in points that the panel arithmetic below assumes: the central panel
    // is 1100 - 330 wide.
    MeshPreview() : GpuEditorTest(ImVec2(1100, 760)) {}
    // Turning on the Mesh tab and drawing one frame is what makes the 3D view. The assert stops
    // the test before any dereference if that frame made none.
    void SetUp() override {
        GpuEditorTest::SetUp();
        app_.mesh_tab = true;
        ui_.frame(app_);
        ASSERT_TRUE(app_.view3d);
    }
    // The image of the Mesh view as the last frame drew it.
    std::pair<ImVec2, ImVec2> image() {
        // gui_texture is dereferenced here, so the view must already have its image id.
        const auto rect = drawn_at(*app_.view3d->gui_texture);
        if (!rect) ADD_FAILURE() << "the Mesh view drew no image";
        // A zero rectangle keeps the test running after the failure is recorded.
        return rect.value_or(std::pair<ImVec2, ImVec2>{});
    }
    void resize(ImVec2 display, float pixels_per_point = 1) {
        ImGui::GetIO().DisplaySize = display;  // the driver's context is current after a frame
        // The framebuffer scale is the pixels-per-point factor the view sizes its target by.
        ImGui::GetIO().DisplayFramebufferScale = ImVec2(pixels_per_point, pixels_per_point);
        ui_.frame(app_);
    }

};

TEST_F(MeshPreview, FirstFrameMakesTheViewAndShowsItOnePixelPerPixel) {
    View3d& view = *app_.view3d;
    ASSERT_TRUE(view.gui_texture);
    // The image drawn in the panel is the colour target itself, not a copy.
    EXPECT_EQ(*view.gui_texture, texture_id(view.targets.color));
    const ImVec2 size = extent(image());
    // The central panel is 1100 - 330 points wide, less 8 points of margin each side.
    EXPECT_EQ(size.x, 754);
    EXPECT_GT(size.y, 600);
    // At one pixel per point the target's pixel width equals the image's width in points.
    EXPECT_EQ(view.targets.width, 754u);
    EXPECT_EQ(float(view.targets.height), size.y);
    // 0.6, 0.18 and 13 are the camera a new view starts with.
    EXPECT_EQ(camera(app_), (Camera{0.6f, 0.18f, 13.0f}));

    const auto bar = ui_.find(toolbar_text);
    ASSERT_TRUE(bar) << ui_.describe();
    // The toolbar text is drawn in the weak (disabled-looking) style.
    EXPECT_TRUE(UiDriver::looks_disabled(*bar)) << "weak text";
    EXPECT_GT(bar->min.y, image().second.y) << "under the view";
    EXPECT_LT(bar->max.y, 760 - 8) << "inside the panel";
    // The text run right of the Play button is the toolbar's line.
    ASSERT_TRUE(ui_.beside("Play"));
    EXPECT_EQ(ui_.beside("Play")->text, toolbar_text);
}

TEST_F(MeshPreview, DrawsTheLookAtThePreviewTimeWithTheLoopFlag) {
    app_.as_flipbook = true;  // snaps the time although its checkbox is not shown here
    app_.play_time = 1.0f;
    app_.seamless_loop = false;
    app_.view3d->yaw = 1.3f;
    ui_.frame(app_);
    const View3d& shown = *app_.view3d;

    // A second view made from scratch gives the reference. It shares the 2D preview's pipeline and
    // draws at the shown view's exact pixel size.
    auto fresh = view3d_new();
    ASSERT_TRUE(fresh);
    fresh->yaw = 1.3f;
    // 30/64 × 2 = 0.9375 is the time that play_time 1.0 is expected to snap to with As flipbook
    // on.
    view3d_render(*fresh, app_.preview_2d->pipeline, app_.look, 30.0f / 64.0f * 2.0f, false,
                  shown.targets.width, shown.targets.height);
    const auto expected = read_rgba(fresh->targets.color.texture.id(), fresh->targets.width, fresh->targets.height);
    const auto drawn = read_rgba(shown.targets.color.texture.id(), shown.targets.width, shown.targets.height);
    ASSERT_TRUE(expected && drawn);
    // The pixels are compared byte for byte, so any difference in time, loop flag or camera fails.
    EXPECT_TRUE(*drawn == *expected) << "frame 30 of 64, loop flag off, yaw 1.3";
}

// The button's label swaps between Play and Pause. The frame in between draws the new label so the
// second click can find it.
TEST_F(MeshPreview, ToolbarButtonPlaysAndPauses) {
    ui_.click(app_, "Play");
    EXPECT_TRUE(app_.playing);
    ui_.frame(app_);
    ui_.click(app_, "Pause");
    EXPECT_FALSE(app_.playing);
}

TEST_F(MeshPreview, DraggingOrbitsAndThePitchStaysWithinItsLimits) {
    ui_.drag(app_, middle(image()), ImVec2(100, 0));
    // 100 points × 0.008 = 0.8, so yaw goes from 0.6 to -0.2.
    EXPECT_NEAR(app_.view3d->yaw, 0.6f - 0.8f, 1e-5f) << "100 points right";
    EXPECT_FLOAT_EQ(app_.view3d->pitch, 0.18f);

    ui_.drag(app_, middle(image()), ImVec2(0, 50));
    // 50 points × 0.006 = 0.3 on top of 0.18.
    EXPECT_NEAR(app_.view3d->pitch, 0.48f, 1e-5f) << "50 points down";
    // Four drags of 300 points ask for 7.2 radians more, well past the 1.4 limit.
    for (int i = 0; i < 4; ++i) ui_.drag(app_, middle(image()), ImVec2(0, 300));
    EXPECT_EQ(app_.view3d->pitch, 1.4f);
    for (int i = 0; i < 8; ++i) ui_.drag(app_, middle(image()), ImVec2(0, -300));
    EXPECT_EQ(app_.view3d->pitch, -1.4f);

    // A drag that starts outside the view does not turn it.
    const Camera before = camera(app_);
    // The press starts 60 points below the image, so no drag is taken up even though the pointer
    // crosses the view.
    ui_.drag(app_, ImVec2(image().first.x + 20, image().second.y + 60), ImVec2(-100, -200));
    EXPECT_EQ(camera(app_), before);
}

TEST_F(MeshPreview, APressIsNoDragEvenWhenThePointerArrivesWithIt) {
    // A slow frame can see the pointer's arrival and the press together.
    ui_.move_to(app_, ImVec2(200, 740));
    // The position and the press are set together, with no frame between, so that frame sees both
    // at once.
    ImGui::GetIO().MousePos = middle(image());
    ImGui::GetIO().MouseDown[0] = true;
    ui_.frame(app_);
    ui_.release(app_);
    // The camera keeps its starting values, so the jump of the pointer was not counted as drag
    // motion.
    EXPECT_EQ(camera(app_), (Camera{0.6f, 0.18f, 13.0f}));
}

TEST_F(MeshPreview, TheWheelZoomsOverTheViewWithinItsLimits) {
    const float step = 5.0f * 15.0f;  // one wheel step scrolls five 15-point lines
    ui_.wheel(app_, middle(image()), 1);
    // 1 - 0.002 × 75 = 0.85, so 13 becomes 11.05.
    EXPECT_FLOAT_EQ(app_.view3d->distance, 13.0f * (1 - 0.002f * step));
    ui_.wheel(app_, middle(image()), -1);
    // Zooming out multiplies by 1.15, which does not undo 0.85. The distance ends near 12.71, not
    // 13.
    EXPECT_FLOAT_EQ(app_.view3d->distance, 13.0f * (1 - 0.002f * step) * (1 + 0.002f * step));
    // Forty steps of three are far more than the limits need, so both loops end exactly at 4 and
    // then at 60.
    for (int i = 0; i < 40; ++i) ui_.wheel(app_, middle(image()), 3);
    EXPECT_EQ(app_.view3d->distance, 4.0f);
    for (int i = 0; i < 40; ++i) ui_.wheel(app_, middle(image()), -3);
    EXPECT_EQ(app_.view3d->distance, 60.0f);

    // x = 1000 lies in the 330-point control panel on the right, where the wheel scrolls the panel
    // and not the view.
    ui_.wheel(app_, ImVec2(1000, 300), 2);  // over the control panel
    EXPECT_EQ(app_.view3d->distance, 60.0f);
}

TEST_F(MeshPreview, ResizingRepointsTheImageAndKeepsTheCamera) {
    ui_.drag(app_, middle(image()), ImVec2(60, 40));
    ui_.wheel(app_, middle(image()), 1);
    ui_.frame(app_);
    const Camera turned = camera(app_);
    // The old image id, kept to show that a resize brings a new target.
    const void* first = *app_.view3d->gui_texture;

    resize(ImVec2(900, 640));
    const View3d& view = *app_.view3d;
    // 900 - 330 - 16 = 554: the control panel plus 8 points of margin on each side.
    EXPECT_EQ(view.targets.width, 900u - 330 - 16);
    EXPECT_EQ(*view.gui_texture, texture_id(view.targets.color));
    EXPECT_NE(*view.gui_texture, first);
    EXPECT_TRUE(drawn_at(*view.gui_texture)) << "the image shows the new target";
    EXPECT_EQ(camera(app_), turned);

    // Twice the pixels per point: the same points, twice the pixels, a new target again.
    const ImVec2 points = extent(image());
    const void* second = *view.gui_texture;
    resize(ImVec2(900, 640), 2);
    // Pixels per point of 2 doubles the target's pixels on both axes, while the image keeps its
    // size in points.
    EXPECT_EQ(float(view.targets.width), points.x * 2);
    EXPECT_EQ(float(view.targets.height), points.y * 2);
    EXPECT_NE(*view.gui_texture, second);
    EXPECT_EQ(*view.gui_texture, texture_id(view.targets.color));
    EXPECT_EQ(extent(image()).x, points.x) << "the image keeps its size in points";

    // Nothing changed: the target and its id stay.
    const void* third = *view.gui_texture;
    // A frame with no change must reuse the same target and id.
    ui_.frame(app_);
    EXPECT_EQ(*view.gui_texture, third);
    EXPECT_EQ(camera(app_), turned);
}

// A failed readback gives empty rows, so a picture that could not be read shows up as empty.
RgbaRows view_picture(const View3d& view) {
    const View3dTargets& targets = view.targets;
    return read_rgba(targets.color.texture.id(), targets.width, targets.height).value_or(RgbaRows{});
}

// The Mesh view's picture as the last frame left it.
RgbaRows mesh_picture(const App& app) { return view_picture(*app.view3d); }

// What the Mesh view must show for the App as it stands: a fresh 3D view with the same
// camera and size drawing the look at the preview time.
RgbaRows expected_mesh_picture(const App& app) {
    const View3d& shown = *app.view3d;
    auto fresh = view3d_new();
    // If the reference view cannot be made, the failure is recorded and an empty picture is
    // returned.
    if (!fresh) {
        ADD_FAILURE() << fresh.error();
        return {};
    }
    // Only the camera is copied. Everything else the picture depends on comes from app.
    fresh->yaw = shown.yaw;
    fresh->pitch = shown.pitch;
    fresh->distance = shown.distance;
    // The time is worked out by the same rule the App applies to play_time, fps, grid, loop length
    // and As flipbook.
    const float time = preview_time(app.play_time, app.preview_fps, app.grid, app.look.loop_len, app.as_flipbook);
    view3d_render(*fresh, app.preview_2d->pipeline, app.look, time, app.seamless_loop, shown.targets.width,
                  shown.targets.height);
    return view_picture(*fresh);
}

TEST_F(MeshPreview, OrbitingWhilePausedDrawsTheSceneButNotTheEffect) {
    // Marking the effect target shows whether a later frame draws the effect again, because a
    // redraw overwrites the mark.
    fill_with_mark(app_.view3d->effect_target);
    const RgbaRows before = mesh_picture(app_);
    ui_.drag(app_, middle(image()), ImVec2(60, 20));
    EXPECT_TRUE(holds_only_the_mark(app_.view3d->effect_target)) << "orbiting drew the effect again";
    // The scene is still drawn from the new angle over the unchanged effect.
    EXPECT_FALSE(mesh_picture(app_) == before) << "the scene is drawn from the new angle";
    ui_.wheel(app_, middle(image()), 1);
    EXPECT_TRUE(holds_only_the_mark(app_.view3d->effect_target)) << "zooming drew the effect again";
    resize(ImVec2(1000, 700));
    // 1000 - 330 - 16 = 654, so the target really was made again at the new size.
    EXPECT_EQ(app_.view3d->targets.width, 1000u - 330 - 16);
    EXPECT_TRUE(holds_only_the_mark(app_.view3d->effect_target)) << "resizing drew the effect again";

    app_.play_time = 0.4f;
    ui_.frame(app_);
    // A new time must draw the effect, so the picture now equals a fresh render.
    EXPECT_TRUE(mesh_picture(app_) == expected_mesh_picture(app_)) << "a new time draws it again";
}

TEST_F(MeshPreview, ThePictureFollowsEveryKindOfChange) {
    using Step = std::function<void(App&, UiDriver&)>;
    app_.play_time = 0.5f;  // the ribbon's spin and scroll show only away from time 0
    const struct {
        const char* change;
        Step apply;
    } changes[] = {
        {"a slider of the look", [](App& a, UiDriver&) { a.look.glow += 0.3f; }},
        {"the effect", [](App& a, UiDriver&) { a.look.effect = std::uint32_t(EffectKind::Sparks); }},
        {"the ribbon's spin", [](App& a, UiDriver&) { a.look.mesh.spin += 40.0f; }},
        {"the ribbon's shape", [](App& a, UiDriver&) { a.look.mesh.width *= 1.5f; }},
        {"the time", [](App& a, UiDriver&) { a.play_time = 1.3f; }},
        {"the loop flag", [](App& a, UiDriver&) { a.seamless_loop = false; }},
        {"As flipbook", [](App& a, UiDriver&) { a.as_flipbook = true; }},
        {"the grid", [](App& a, UiDriver&) { a.grid = 2; }},
        {"the ground", [](App& a, UiDriver&) { a.preview_blend = BackgroundMode::Normal; }},
        {"the camera", [](App& a, UiDriver&) { a.view3d->yaw += 0.7f; }},
        {"the window's size", [](App&, UiDriver&) { ImGui::GetIO().DisplaySize = ImVec2(950, 700); }},
        {"a new context", [](App&, UiDriver& u) { u.new_gpu_context(); }},
        {"the look on the new context", [](App& a, UiDriver&) { a.look.glow -= 0.2f; }},
    };
    // The changes pile up in order; none is undone. For example, "the look on the new context"
    // runs on the context made by the row before it.
    for (const auto& c : changes) {
        c.apply(app_, ui_);
        ui_.frame(app_);
        // The view must come back after the new context, or the picture check below would
        // dereference nothing.
        ASSERT_TRUE(app_.view3d) << c.change;
        EXPECT_TRUE(mesh_picture(app_) == expected_mesh_picture(app_)) << "after " << c.change;
    }
}

TEST_F(MeshPreview, AVerySmallPanelStillGets128Points) {
    // 400 - 330 - 16 = 54 points of width, below the 128 floor, as in the size rules' row for
    // width 54.
    resize(ImVec2(400, 200));
    EXPECT_EQ(extent(image()).x, 128);
    EXPECT_EQ(extent(image()).y, 128);
    EXPECT_EQ(app_.view3d->targets.width, 128u);
    EXPECT_EQ(app_.view3d->targets.height, 128u);
}

TEST_F(MeshPreview, SwitchingViewsKeepsTheViewAndItsCamera) {
    ui_.drag(app_, middle(image()), ImVec2(-80, 30));
    const Camera turned = camera(app_);
    // Both image ids are kept to show that switching views makes neither view again.
    void* const id = *app_.view3d->gui_texture;
    void* const preview_id = app_.preview_2d->texture_id;

    ui_.click(app_, "Texture");
    ASSERT_FALSE(app_.mesh_tab);
    ui_.frame(app_);
    // On the Texture view the 3D view's image is not drawn at all, but the view and its camera
    // remain.
    EXPECT_FALSE(drawn_at(id)) << "not drawn in the Texture view";
    EXPECT_TRUE(drawn_at(preview_id)) << "the Texture view draws its own target";
    ASSERT_TRUE(app_.view3d);
    EXPECT_EQ(camera(app_), turned);

    ui_.click(app_, "Mesh");
    ui_.frame(app_);
    // Coming back shows the same target id, so the view was kept, not made again.
    EXPECT_EQ(*app_.view3d->gui_texture, id) << "the same view, same target";
    EXPECT_TRUE(drawn_at(id));
    EXPECT_EQ(camera(app_), turned);
    EXPECT_EQ(app_.preview_2d->texture_id, preview_id);
}

TEST_F(MeshPreview, TheTextureViewMakesNoView3d) {
    // A fresh App that never had the Mesh tab turned on, drawn for two frames.
    App app = make_app();
    app.playing = false;
    ui_.frames(app, 2);
    EXPECT_FALSE(app.view3d);
    EXPECT_FALSE(ui_.shows(toolbar_text));
}

const std::string refused_v3d_text = "v3d body: the driver refused the shader";
// This counts calls to the refusing maker. It is global because the maker is a plain function. The
// test resets it before it starts.
int views_asked = 0;
// This refuses on every call, so the count shows how often the App asks.
std::expected<View3d, std::string> refusing_view3d() {
    ++views_asked;
    return std::unexpected(refused_v3d_text);
}

using MeshViewRefusal = EditorTest;

TEST_F(MeshViewRefusal, ARefusedShaderIsAskedForOnceAContext) {
    App app = make_app();  // playing: every frame asks for the next
    // The App makes its 3D view through this pointer, so the refusing maker replaces view3d_new.
    app.make_view3d = refusing_view3d;
    app.mesh_tab = true;
    views_asked = 0;
    UiDriver ui(true);
    for (int i = 0; i < 5; ++i) {
        // Playing asks for a redraw on every frame. The refusal text is still drawn each time,
        // without a new request.
        EXPECT_TRUE(ui.frame(app).redraw_now);
        EXPECT_TRUE(ui.shows(refused_v3d_text)) << "shown on every frame:\n" << ui.describe();
    }
    // Five frames, one request: the refusal is remembered.
    EXPECT_EQ(views_asked, 1);
    EXPECT_FALSE(app.view3d);

    ui.click(app, "Texture");
    ui.frame(app);
    EXPECT_FALSE(ui.shows(refused_v3d_text));
    EXPECT_TRUE(ui.shows("Seamless loop")) << "the Texture view works";
    ui.click(app, "Mesh");
    // Leaving the Mesh tab and coming back does not ask again on the same context.
    ui.frames(app, 3);
    EXPECT_EQ(views_asked, 1) << "not asked again on this context";
    EXPECT_TRUE(ui.shows(refused_v3d_text));

    ui.new_gpu_context();
    ui.frames(app, 3);
    // Each new GPU context gets exactly one more request.
    EXPECT_EQ(views_asked, 2) << "a new context is asked once more";

    // With the real maker back, a new context makes a working view, and the refusal text goes
    // away.
    app.make_view3d = view3d_new;
    ui.new_gpu_context();
    ui.frame(app);
    ASSERT_TRUE(app.view3d);
    EXPECT_TRUE(ui.shows(toolbar_text));
    EXPECT_FALSE(ui.shows(refused_v3d_text));
}

}  // namespace
