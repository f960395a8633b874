#pragma once
// The yardstick for the PNG encoder: the file libpng writes with its defaults (zlib
// level 6, its own choice among the five filters on every row), in memory.
#include <cstdint>
#include <span>
#include <string>

// `rgba` holds width x height RGBA rows, top row first.
std::string libpng_defaults_png(std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> rgba);
