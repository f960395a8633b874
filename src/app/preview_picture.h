#pragma once
// The Texture view's picture in the target of preview_2d, drawn only when it changes:
// frames that change nothing in it (hovering or scrolling while paused, a flipbook frame
// shown again between its steps, a hover text) cost no effect draw.
#include <cstdint>

#include "app/app.h"

// Draws the look at the preview time, on the chosen ground, into a cell of the flipbook
// frame's size (or 512) at the target's top-left, unless the target holds that very
// drawing already: the uniform record and the cell, compared byte for byte, say so.
// Needs preview_2d. Returns the cell's side in pixels.
std::uint32_t draw_preview_picture(App& app);
