#pragma once
// Decoding PNG pictures held in memory into 8-bit RGBA rows.
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

struct RgbaPicture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba;  // top row first, tightly packed
};

// Any PNG colour type, converted to RGBA. The error is the decoder's description.
std::expected<RgbaPicture, std::string> decode_png(std::span<const std::uint8_t> bytes);
