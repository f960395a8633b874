#pragma once
// Test helper: a PNG file as RGBA rows, read whole and decoded by the program's own decoder.
#include <expected>
#include <filesystem>
#include <string>

#include "platform/png_decode.h"

// The error names the path, then the decoder's description (or that nothing could be read).
std::expected<RgbaPicture, std::string> read_png_file(const std::filesystem::path& path);
