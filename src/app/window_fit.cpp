/*
 * Shrinks the asked inner size to the work area less the frame, only when it does not fit.
 */
#include "app/window_fit.h"

#include <algorithm>

std::optional<ScreenBox> fitted_window(int width, int height, FrameExtents frame, ScreenBox area) {
    if (area.width <= 0 || area.height <= 0) return std::nullopt;
    const int room_width = area.width - frame.left - frame.right;
    const int room_height = area.height - frame.top - frame.bottom;
    if (width <= room_width && height <= room_height) return std::nullopt;
    // For example, an area of 1920x1040 with a frame of 8/30/8/8 and an asked size of 1600x1200
    // gives the box (8, 30, 1600, 1002).
    return ScreenBox{area.x + frame.left, area.y + frame.top, std::max(std::min(width, room_width), 1),
                     std::max(std::min(height, room_height), 1)};
}
