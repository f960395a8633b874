#pragma once
// How large the editor's window may open: no larger than the monitor's work area (the
// screen less task bars and docks), its frame included.
#include <optional>

// A rectangle in the window system's screen coordinates.
struct ScreenBox {
    int x = 0, y = 0, width = 0, height = 0;
};

// What the window manager draws around a window's inner area.
struct FrameExtents {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// Nothing when an inner area of width x height fits the work area `area` together with
// `frame`, or when the area is unknown (empty). Otherwise the inner area that fits: as
// large as it can be up to the asked size (at least 1 x 1), placed at the area's top-left
// corner so that none of it starts off the screen.
std::optional<ScreenBox> fitted_window(int width, int height, FrameExtents frame, ScreenBox area);
