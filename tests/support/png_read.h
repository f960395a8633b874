#pragma once
// Test helper: decodes a PNG file into 8-bit RGBA rows (top row first).
#include <cstdint>
#include <string>
#include <vector>

struct DecodedPng {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba;  // empty when the file could not be read
    std::string error;
};

DecodedPng read_png_file(const std::string& path);
