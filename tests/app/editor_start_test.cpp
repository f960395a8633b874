// The editor's start state: app_new, the screenshot request, the user presets it reads.
#include <gtest/gtest.h>

#include <fstream>

#include "editor_fixture.h"
#include "support/file_bytes.h"
#include "presets/preset_file.h"

namespace {

// Builds a screenshot request for the named preset at a fixed time; these tests never read the
// output path.
ShotRequest shot(std::string preset, float time) {
    return ShotRequest{.preset = std::move(preset), .out_path = "shot.png", .time = time};
}

using EditorStart = EditorTest;

// Checks the whole default App field by field in an empty folder, and that starting alone creates
// no preset file.
TEST_F(EditorStart, FirstStartWithoutAPresetFile) {
    const auto before = EditorClock::now();
    const App app = make_app();
    EXPECT_TRUE(params_eq(app.look, builtin("Campfire")));
    EXPECT_TRUE(app.user_presets.empty());
    EXPECT_EQ(app.status, "");
    EXPECT_EQ(app.play_time, 0.0f);
    EXPECT_TRUE(app.playing);
    // last_frame is set during start-up, so it cannot be earlier than the time read just before
    // make_app.
    EXPECT_GE(app.last_frame, before);
    EXPECT_EQ(app.grid, 8u);
    EXPECT_EQ(app.preview_fps, 30.0f);
    EXPECT_TRUE(app.seamless_loop);
    EXPECT_FALSE(app.as_flipbook);
    EXPECT_FALSE(app.mesh_tab);
    EXPECT_EQ(app.preview_blend, BackgroundMode::Additive);
    EXPECT_FALSE(app.live_send);
    EXPECT_FALSE(app.changed_at);
    EXPECT_FALSE(app.last_sent);
    EXPECT_TRUE(app.studio_link.has_value());
    EXPECT_FALSE(app.last_folder);
    EXPECT_FALSE(app.screenshot_request);
    EXPECT_FALSE(app.preview_2d);
    EXPECT_FALSE(app.view3d);
    EXPECT_FALSE(std::filesystem::exists(preset_file())) << "starting writes nothing";
}

// save_presets writes the file in the format app_new reads, so this checks that the two presets
// come back in file order.
TEST_F(EditorStart, UserPresetsComeInFileOrder) {
    Params first = builtin("Toon Boom"), second = builtin("Campfire");
    first.name = "Mine";
    second.name = "Also mine";
    PresetFileState written;
    ASSERT_TRUE(save_presets({first, second}, written));
    const App app = make_app();
    ASSERT_EQ(app.user_presets.size(), 2u);
    EXPECT_TRUE(params_eq(app.user_presets[0], first));
    EXPECT_TRUE(params_eq(app.user_presets[1], second));
}

// A valid file is saved first, then overwritten with text where one element's effect is a string.
// The whole file is rejected, no status is shown and the bytes on disk stay exactly as written.
TEST_F(EditorStart, APresetFileWithOneBadElementGivesNoPresetsAndStaysAsItWas) {
    PresetFileState written;
    ASSERT_TRUE(save_presets({builtin("Campfire")}, written));
    std::string text = presets_text({builtin("Campfire"), builtin("Toxic Orb")});
    // 11 is the length of "effect": 2, and rfind takes its last occurrence, so only the second
    // preset's element is changed.
    text.replace(text.rfind("\"effect\": 2"), 11, "\"effect\": \"two\"");
    std::ofstream(preset_file(), std::ios::binary) << text;
    const App app = make_app();
    EXPECT_TRUE(app.user_presets.empty());
    EXPECT_EQ(app.status, "");
    EXPECT_EQ(read_bytes(preset_file()), text);
}

// Only an exact name, case and blanks included, selects a preset; anything else, the empty name
// too, falls back to Campfire. Every case starts paused at the requested time, with no frames
// counted yet.
TEST_F(EditorStart, ScreenshotRequestPicksTheExactPresetAndStopsTheClock) {
    const struct {
        const char* requested;
        const char* shown;
    } cases[] = {
        {"Toon Boom", "Toon Boom"},
        {"toon boom", "Campfire"},
        {" Toon Boom", "Campfire"},
        {"", "Campfire"},
        {"Lightning", "Lightning"},
    };
    for (const auto& c : cases) {
        const App app = make_app(shot(c.requested, 1.25f));
        EXPECT_TRUE(params_eq(app.look, builtin(c.shown))) << c.requested;
        EXPECT_EQ(app.play_time, 1.25f);
        EXPECT_FALSE(app.playing);
        ASSERT_TRUE(app.screenshot_request);
        EXPECT_EQ(app.screenshot_request->frame_count, 0u);
        EXPECT_FALSE(app.screenshot_request->done);
        EXPECT_FALSE(app.mesh_tab);
        EXPECT_EQ(app.preview_blend, BackgroundMode::Additive);
    }
}

}  // namespace
