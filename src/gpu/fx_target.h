#pragma once
// A render target the fx shader draws into: an RGBA8 texture (sampled by the preview
// and the 3D view, read back for files) with its framebuffer. Memory row 0 is the
// picture's top row.
#include <cstdint>

#include "gpu/gl_object.h"

struct FxTarget {
    GlObject texture;
    GlObject framebuffer;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// A size x size target, starting transparent black. Needs a current GL context.
FxTarget make_target(std::uint32_t size);
// The same at any width and height (the reel's 1280 x 720, a sheet's side).
FxTarget make_target(std::uint32_t width, std::uint32_t height);
