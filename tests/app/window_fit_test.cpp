// The window's size against the monitor's work area, frame included: what a desktop with a
// task bar and a window frame (which the tests' Xvfb has neither of) makes of it.
#include <gtest/gtest.h>

#include "app/window_fit.h"

namespace {

TEST(WindowFit, ShrinksOnlyWhatDoesNotFitAndPlacesItInTheWorkArea) {
    // The cases below use it as 8 at left, right and bottom and 31 on top. A 1920 x 1040 area then
    // leaves 1904 x 1001 for the content, which fits exactly, while one row more is cut to 1001
    // and placed at (8, 31).
    const FrameExtents windows_frame{8, 31, 8, 8};
    const ScreenBox full_hd_with_task_bar{0, 0, 1920, 1040};
    const struct {
        const char* what;
        int width, height;
        FrameExtents frame;
        ScreenBox area;
        // No value means the window stays as it is, whether it fits or the work area is unknown. A
        // value is the content's box cut to the room left, e.g. 1650 x 600 on a frameless
        // 1280-wide area becomes 1280 x 600 at the area's corner, and a frame larger than the area
        // leaves 1 x 1.
        std::optional<ScreenBox> fitted;
    } cases[] = {
        {"1100 x 760 at 100 %", 1100, 760, windows_frame, full_hd_with_task_bar, std::nullopt},
        {"exactly the room left by the frame", 1904, 1001, windows_frame, full_hd_with_task_bar, std::nullopt},
        {"one pixel taller", 1904, 1002, windows_frame, full_hd_with_task_bar, ScreenBox{8, 31, 1904, 1001}},
        {"150 %: too tall, the width kept", 1650, 1140, windows_frame, full_hd_with_task_bar,
         ScreenBox{8, 31, 1650, 1001}},
        {"too wide on a second monitor with a task bar on top", 1650, 600, FrameExtents{}, ScreenBox{1920, 40, 1280, 984},
         ScreenBox{1920, 40, 1280, 600}},
        {"no frame, the whole screen", 1650, 1140, FrameExtents{}, ScreenBox{0, 0, 1920, 1080},
         ScreenBox{0, 0, 1650, 1080}},
        {"a work area smaller than the frame", 1100, 760, windows_frame, ScreenBox{0, 0, 10, 20},
         ScreenBox{8, 31, 1, 1}},
        {"an unknown work area", 1650, 1140, windows_frame, ScreenBox{}, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto fitted = fitted_window(c.width, c.height, c.frame, c.area);
        // An assert, so a case that disagrees ends the test before either optional is dereferenced
        // below.
        ASSERT_EQ(fitted.has_value(), c.fitted.has_value()) << c.what;
        if (!fitted) continue;
        EXPECT_EQ(fitted->x, c.fitted->x) << c.what;
        EXPECT_EQ(fitted->y, c.fitted->y) << c.what;
        EXPECT_EQ(fitted->width, c.fitted->width) << c.what;
        EXPECT_EQ(fitted->height, c.fitted->height) << c.what;
    }
}

}  // namespace
