// The PNG export on the real renderer, driven headlessly with a dialog double: the buttons,
// default names, the status with Roblox's emitter settings, the pictures themselves (read
// back with libpng and compared with the renderer's own), failed writes and the folder.
#include <gtest/gtest.h>

#include <fstream>

#include "presets/builtin_presets.h"
#include "dialog_double.h"
#include "editor_fixture.h"
#include "support/file_bytes.h"
#ifndef _WIN32
#include "file_size_limit.h"
#endif
#include "gpu/fx_render.h"
#include "support/png_read.h"
#include "support/system_error_texts.h"
#include "support/ui_driver.h"

namespace {

namespace fs = std::filesystem;

// Tests find and click the export buttons by these exact labels, so renaming a button in the panel
// means changing these strings too.
constexpr const char* flipbook_button = "Export Flipbook...";
constexpr const char* still_button = "Export Still...";

// Uses the GPU fixture's app_, ui_ and dir_. Tests that export get their App through ready_app, so
// the dialog double answers in place of a real dialog.
class ExportPng : public GpuEditorTest {
protected:
    // The fixture's App with the dialog double in place.
    App& ready_app() {
        DialogDouble::install(app_);
        return app_;
    }
    // A frame is drawn before each click so the driver clicks on widgets laid out from the App's
    // current state, such as a grid or a name set just before.
    void click(App& app, std::string_view label) {
        ui_.frame(app);
        ui_.click(app, label);
    }
    // Exports into `path` through the button.
    void export_to(App& app, const char* button, const fs::path& path) {
        // The path must be queued before the click, because the export asks the dialog for its
        // file during the click itself.
        DialogDouble::choose(path);
        click(app, button);
    }
    // The file's pixels; fails the test (and gives no pixels) when it is no 1024 x 1024 PNG.
    static RgbaRows decoded(const fs::path& path) {
        // When reading fails, the EXPECT records the failure and empty rows are returned. A later
        // comparison with a render then fails instead of reading out of range.
        const auto png = read_png_file(path);
        EXPECT_TRUE(png) << png.error();
        if (!png) return {};
        EXPECT_EQ(png->width, 1024u);
        EXPECT_EQ(png->height, 1024u);
        return png->rgba;
    }
    // Reads only the alpha byte of each RGBA pixel: index 3, 7, 11 and so on. It stops at the
    // first zero, which shows the export kept transparency instead of filling in a ground.
    static bool has_transparent_pixel(const RgbaRows& rows) {
        for (std::size_t i = 3; i < rows.size(); i += 4)
            if (rows[i] == 0) return true;
        return false;
    }
};

// With no GPU objects, both buttons look disabled and a click on them does nothing: no dialog is
// recorded and the status stays empty.
TEST_F(EditorTest, ExportButtonsAreDisabledWithoutAGpu) {
    App app = make_app();
    DialogDouble::install(app);
    UiDriver ui(false);
    ui.frame(app);
    for (const char* button : {flipbook_button, still_button}) {
        ASSERT_TRUE(ui.find(button)) << ui.describe();
        EXPECT_TRUE(UiDriver::looks_disabled(*ui.find(button)));
        ui.click(app, button);
    }
    EXPECT_TRUE(DialogDouble::shown.empty()) << "a disabled button shows no dialog";
    EXPECT_EQ(app.status, "");
}

TEST_F(ExportPng, ButtonsAreEnabledOnceThePreviewHasItsGpuObjects) {
    App app = make_app();
    app.grid = 1;  // shown for every grid, "Still" included
    ui_.frame(app);
    EXPECT_TRUE(UiDriver::looks_disabled(*ui_.find(flipbook_button)))
        << "the control panel runs before the preview makes its objects";
    // Only the second frame finds the preview's objects, which the first frame made after the
    // control panel had drawn.
    ui_.frame(app);
    for (const char* button : {flipbook_button, still_button})
        EXPECT_FALSE(UiDriver::looks_disabled(*ui_.find(button))) << button;
}

TEST_F(ExportPng, DefaultNamesAndACancelThatChangesNothing) {
    App& app = ready_app();
    app.look = builtin_presets()[0];
    app.look.name = "Toon Boom";
    app.grid = 4;
    app.status = "earlier";
    // No path is queued, so the double answers each of the three dialogs with a cancel. That is
    // why the status, the folder and dir_ must stay as they were.
    click(app, flipbook_button);
    click(app, still_button);
    app.grid = 1;
    click(app, flipbook_button);
    ASSERT_EQ(DialogDouble::shown.size(), 3u);
    // "Toon Boom" becomes "toon_boom". A flipbook adds the grid as "_4x4", even for grid 1
    // ("_1x1"), while a still adds no grid.
    EXPECT_EQ(DialogDouble::shown[0].request.default_name, "toon_boom_4x4.png");
    EXPECT_EQ(DialogDouble::shown[1].request.default_name, "toon_boom.png");
    EXPECT_EQ(DialogDouble::shown[2].request.default_name, "toon_boom_1x1.png");
    for (const auto& shown : DialogDouble::shown) {
        EXPECT_EQ(shown.kind, FileDialogKind::Save);
        EXPECT_EQ(shown.request.filter.name, "PNG");
        EXPECT_EQ(shown.request.filter.extensions, std::vector<std::string>{"png"});
    }
    EXPECT_EQ(app.status, "earlier");
    EXPECT_FALSE(app.last_folder);
    EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(ExportPng, TheFlipbookIsTheAtlasWithStraightAlphaWhateverThePreviewsGround) {
    App& app = ready_app();
    app.look.loop_len = 2.0f;
    for (const BackgroundMode blend : {BackgroundMode::Normal, BackgroundMode::Additive}) {
        app.preview_blend = blend;
        // Each ground gets its own file name, so the second export cannot pass by finding the
        // first one's file.
        const fs::path path = dir_ / ("campfire_" + std::to_string(int(blend)) + ".png");
        export_to(app, flipbook_button, path);
        // Framerate is cells over loop length: 8 x 8 = 64 cells over 2.0 s gives 32.
        EXPECT_EQ(app.status, "Saved " + path.string() +
                                  ". In Roblox: FlipbookLayout Grid8x8, FlipbookMode Loop, FlipbookFramerate 32.");
        const RgbaRows file = decoded(path);
        // The file is compared with the atlas rendered with BackgroundMode::None, whatever
        // preview_blend is, so the preview's ground never reaches the sheet.
        EXPECT_TRUE(file == *render_atlas(app.preview_2d->pipeline, app.look, 8, BackgroundMode::None))
            << "ground " << int(blend);
        EXPECT_TRUE(has_transparent_pixel(file));
    }
}

TEST_F(ExportPng, TheStatusGivesTheFrameRateThatPlaysOneLoop) {
    const struct {
        std::uint32_t grid;
        float loop_len;
        const char* hint;
    } cases[] = {
        {8, 2.0f, ". In Roblox: FlipbookLayout Grid8x8, FlipbookMode Loop, FlipbookFramerate 32."},
        {4, 1.5f, ". In Roblox: FlipbookLayout Grid4x4, FlipbookMode Loop, FlipbookFramerate 11."},  // 10.67
        {8, 0.0f, ". In Roblox: FlipbookLayout Grid8x8, FlipbookMode Loop, FlipbookFramerate 640."},
        {8, -2.0f, ". In Roblox: FlipbookLayout Grid8x8, FlipbookMode Loop, FlipbookFramerate 640."},
        {2, 0.3f, ". In Roblox: FlipbookLayout Grid2x2, FlipbookMode Loop, FlipbookFramerate 13."},  // 13.33
        {1, 2.0f, ""},  // one picture: no flipbook settings
    };
    App& app = ready_app();
    // "Motion" closed: its "Loop (s)" slider would put the short loops into its range
    // before the export reads them, as for a look read from a file and never shown.
    click(app, "Motion");
    // Every case writes the same path, so only the last export, grid 1, is left to decode after
    // the loop.
    const fs::path path = dir_ / "sheet.png";
    for (const auto& c : cases) {
        app.grid = c.grid;
        app.look.loop_len = c.loop_len;
        export_to(app, flipbook_button, path);
        EXPECT_EQ(app.status, "Saved " + path.string() + c.hint);
    }
    // After the loop the grid is 1 and loop_len is 2.0, the last case's values, which is why the
    // render uses grid 1.
    EXPECT_TRUE(decoded(path) == *render_atlas(app.preview_2d->pipeline, app.look, 1, BackgroundMode::None))
        << "grid 1: one cell filling the sheet";
}

TEST_F(ExportPng, TheStillIsTheMomentThePreviewShows) {
    App& app = ready_app();
    app.look = builtin_presets()[1];
    app.look.loop_len = 2.0f;
    app.grid = 4;
    app.preview_fps = 30.0f;
    app.play_time = 1.0f;
    const FxPipeline& pipeline = app.preview_2d->pipeline;

    // With "As flipbook" the preview shows frame 30 mod 16 = 14 of 16: 1.75 s.
    app.as_flipbook = true;
    const fs::path frame = dir_ / "frame.png";
    export_to(app, still_button, frame);
    // A still's status is only "Saved" and the path, with no Roblox flipbook hint.
    EXPECT_EQ(app.status, "Saved " + frame.string());
    const RgbaRows at_frame = decoded(frame);
    EXPECT_TRUE(at_frame == *render_still(pipeline, app.look, 1.75f, true, 1024));
    EXPECT_TRUE(has_transparent_pixel(at_frame));

    // Without it, play_time itself, with the preview's loop flag.
    app.as_flipbook = false;
    app.seamless_loop = false;
    // Setting a visible ground here still has to give a file equal to render_still, which takes no
    // ground at all.
    app.preview_blend = BackgroundMode::Normal;
    const fs::path moment = dir_ / "moment.png";
    export_to(app, still_button, moment);
    const RgbaRows at_moment = decoded(moment);
    EXPECT_TRUE(at_moment == *render_still(pipeline, app.look, 1.0f, false, 1024));
    EXPECT_FALSE(at_moment == at_frame) << "the two moments differ, so the comparison tells them apart";
}

TEST_F(ExportPng, EveryDialogStartsInTheFolderOfTheLastChosenFile) {
    App& app = ready_app();
    const fs::path pictures = dir_ / "pictures", docs = dir_ / "docs";
    fs::create_directories(pictures);
    fs::create_directories(docs);
    export_to(app, flipbook_button, pictures / "sheet.png");
    // The .lumfx save shares the same remembered folder, so a file action of any kind moves where
    // the next export's dialog starts.
    DialogDouble::choose(docs / "look.lumfx");
    click(app, "Save .lumfx...");
    export_to(app, still_button, pictures / "still.png");
    DialogDouble::cancel();
    click(app, "Open .lumfx...");
    // The cancelled open dialog is still recorded. It starts in pictures, which the still export
    // set just before.
    ASSERT_EQ(DialogDouble::shown.size(), 4u);
    EXPECT_FALSE(DialogDouble::shown[0].request.start_folder);
    EXPECT_EQ(DialogDouble::shown[1].request.start_folder, pictures);
    EXPECT_EQ(DialogDouble::shown[2].request.start_folder, docs);
    EXPECT_EQ(DialogDouble::shown[3].request.start_folder, pictures);
}

TEST_F(ExportPng, AFailedWriteSaysWhyAndLeavesNoTruncatedPicture) {
    App& app = ready_app();
    const fs::path missing = dir_ / "gone" / "sheet.png";
    export_to(app, flipbook_button, missing);
    // The status reads "Export failed: ", the path, ": " and the system's text for a missing
    // folder.
    EXPECT_EQ(app.status, "Export failed: " + missing.string() + ": " + no_such_folder_text());
    EXPECT_EQ(app.last_folder, missing.parent_path()) << "moved before anything could fail";

#ifndef _WIN32  // a full disk made by the file-size limit: POSIX only
    const fs::path kept = dir_ / "pictures" / "sheet.png";
    fs::create_directories(kept.parent_path());
    // An existing file with known content, to show that a failed overwrite leaves it unchanged.
    std::ofstream(kept, std::ios::binary) << "the old picture";
    DialogDouble::choose(kept);
    // The frame is drawn before the limit starts, so that only the click's write runs under it.
    ui_.frame(app);
    {
        FileSizeLimit full_disk(64 * 1024);  // the sheet's PNG is far larger
        ui_.click(app, still_button);
    }
    // Checks only the prefix, because the system's text for a write over the size limit is not
    // fixed here.
    EXPECT_EQ(app.status.rfind("Export failed: " + kept.string() + ": ", 0), 0u) << app.status;
    EXPECT_EQ(read_bytes(kept), "the old picture");
    // Exactly one entry in the folder: the old picture, with no partial or temporary file beside
    // it.
    EXPECT_EQ(std::distance(fs::directory_iterator(kept.parent_path()), fs::directory_iterator()), 1)
        << "no partial file beside it";
#endif
}

TEST_F(ExportPng, ADialogThatCannotOpenShowsWhyAndExportsNothing) {
    App& app = ready_app();
    // The failure message goes into the status word for word, and no file is written.
    DialogDouble::fail("the file dialog could not be opened: GTK cannot start");
    click(app, flipbook_button);
    EXPECT_EQ(app.status, "the file dialog could not be opened: GTK cannot start");
    EXPECT_TRUE(fs::is_empty(dir_));
}

}  // namespace
