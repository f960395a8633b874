#pragma once
// Reading a texture back into memory as RGBA rows: width x 4 bytes per row, top row
// first, rows packed one after another, exactly as the RGBA8 texture holds them.
#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include <epoxy/gl.h>

using RgbaRows = std::vector<std::uint8_t>;

// The width x height region at the texture's top-left corner (memory row 0). Blocks
// until the GPU has finished. The texture must be RGBA8 and at least that large.
std::expected<RgbaRows, std::string> read_rgba(GLuint texture, std::uint32_t width,
                                               std::uint32_t height);
