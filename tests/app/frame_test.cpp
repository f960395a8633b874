// One frame's own work: the clock, the frame requests and the screenshot mode.
#include <gtest/gtest.h>

#include <chrono>

#include "editor_fixture.h"
#include "support/png_read.h"
#include "support/ui_driver.h"

namespace {

using namespace std::chrono_literals;
using FrameRules = EditorTest;

// advance_clock adds the time since last_frame to play_time only while playing and only when the
// reading is later. It always moves last_frame to the reading.
TEST_F(FrameRules, ClockAdvancesOnlyWhilePlayingAndNeverBackwards) {
    App app = make_app();
    const auto start = app.last_frame;
    advance_clock(app, start + 1500ms);
    EXPECT_FLOAT_EQ(app.play_time, 1.5f);
    app.playing = false;
    advance_clock(app, start + 10s);
    EXPECT_FLOAT_EQ(app.play_time, 1.5f);
    EXPECT_EQ(app.last_frame, start + 10s) << "the paused clock still moves its mark";
    app.playing = true;
    advance_clock(app, start + 10s + 250ms);
    // Pausing from 1.5 s to 10 s moved the mark, so only the 250 ms after 10 s count: 1.5 + 0.25 =
    // 1.75, not 10.25.
    EXPECT_FLOAT_EQ(app.play_time, 1.75f) << "no jump by the paused time";
    advance_clock(app, start + 9s);
    EXPECT_FLOAT_EQ(app.play_time, 1.75f) << "a clock reading earlier adds nothing";
    // The mark follows even an earlier reading, so the next forward step counts from 9 s.
    EXPECT_EQ(app.last_frame, start + 9s);
}

TEST_F(FrameRules, FramesAreRequestedWhilePlayingOrInScreenshotModeOnly) {
    App app = make_app();
    UiDriver ui;
    // While playing, each frame asks for the next one at once. Paused, a frame asks for nothing.
    EXPECT_TRUE(ui.frame(app).redraw_now);
    app.playing = false;
    const FrameHandle idle = ui.frame(app);
    EXPECT_FALSE(idle.redraw_now);
    EXPECT_FALSE(idle.redraw_after);
    EXPECT_FALSE(idle.close);

    // The screenshot App starts paused, yet its frames still ask to be redrawn at once.
    App shot = make_app(ShotRequest{.preset = "Campfire", .out_path = "x.png", .time = 1.0f});
    EXPECT_FALSE(shot.playing);
    EXPECT_TRUE(ui.frame(shot).redraw_now);
}

TEST_F(FrameRules, CaptureIsAskedOnFrameFortyAndTheWindowClosesAfterTheWrite) {
    App app = make_app(ShotRequest{.preset = "Campfire", .out_path = "x.png", .time = 1.0f});
    UiDriver ui;
    // Frames 1 to 39 neither capture nor close.
    for (std::uint32_t n = 1; n < 40; ++n) {
        const FrameHandle frame = ui.frame(app);
        ASSERT_FALSE(frame.screenshot) << "frame " << n;
        ASSERT_FALSE(frame.close);
    }
    const FrameHandle capture = ui.frame(app);
    EXPECT_TRUE(capture.screenshot);
    EXPECT_TRUE(capture.redraw_now) << "the frame after the capture comes at once";
    // frame_count counts every frame of the shot, this one included.
    EXPECT_EQ(app.screenshot_request->frame_count, 40u);

    // Until done is set, the frame after the capture neither captures again nor closes.
    const FrameHandle waiting = ui.frame(app);  // the write has not happened yet
    EXPECT_FALSE(waiting.screenshot);
    EXPECT_FALSE(waiting.close);
    // Set by hand here, as write_shot does after its write.
    app.screenshot_request->done = true;
    const FrameHandle closing = ui.frame(app);
    EXPECT_TRUE(closing.close);
    EXPECT_FALSE(closing.screenshot);
    // 40 frames, then the waiting frame and this one: 42.
    EXPECT_EQ(app.screenshot_request->frame_count, 42u);
}

TEST_F(FrameRules, WriteShotMakesTheCaptureOpaqueAndKeepsItsColours) {
    ShotPicture picture{3, 2, {}};
    // Six pixels in a 3 x 2 picture, with red i*40 and alpha i*50. Pixel 5, for example, has red
    // 200 and alpha 250.
    for (std::uint8_t i = 0; i < 6; ++i) picture.rgba.insert(picture.rgba.end(), {std::uint8_t(i * 40), 7, 200, std::uint8_t(i * 50)});
    ShotRequest shot{.preset = "Campfire", .out_path = (dir_ / "shot.png").string()};
    write_shot(shot, picture);
    EXPECT_TRUE(shot.done);
    const auto png = read_png_file(shot.out_path);
    ASSERT_TRUE(png) << png.error();
    ASSERT_EQ(png->width, 3u);
    ASSERT_EQ(png->height, 2u);
    for (std::size_t p = 0; p < 6; ++p) {
        EXPECT_EQ(png->rgba[p * 4 + 0], picture.rgba[p * 4 + 0]);
        EXPECT_EQ(png->rgba[p * 4 + 1], 7);
        EXPECT_EQ(png->rgba[p * 4 + 2], 200);
        // Alpha becomes 255 while the colour bytes stay as given, so the colours are not blended
        // with or scaled by the old alpha.
        EXPECT_EQ(png->rgba[p * 4 + 3], 255);
    }
}

TEST_F(FrameRules, AFailedCaptureWriteIsPrintedAndStillEndsTheShot) {
    // The folder does not exist, so the write fails.
    ShotRequest shot{.preset = "Campfire", .out_path = (dir_ / "missing" / "shot.png").string()};
    ::testing::internal::CaptureStderr();
    write_shot(shot, ShotPicture{1, 1, {1, 2, 3, 4}});
    const std::string err = ::testing::internal::GetCapturedStderr();
    // The error starts with the path and ": " and ends with a newline.
    EXPECT_EQ(err.rfind(shot.out_path + ": ", 0), 0u) << err;
    EXPECT_EQ(err.back(), '\n');
    // done is set even after a failure, so the screenshot mode still reaches its closing frame.
    EXPECT_TRUE(shot.done);
}

}  // namespace
