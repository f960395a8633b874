#pragma once
// Test helper: a real window's pixels as the X server holds them (kept apart from the
// tests: Xlib's macros clash with GoogleTest's names).
#include <cstdint>
#include <string>
#include <vector>

struct WindowCapture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> rgb;  // 0xRRGGBB per pixel, rows from the top

    // The mean of red, green and blue, 0 to 255.
    int brightness(int x, int y) const {
        const std::uint32_t p = rgb[std::size_t(y) * std::size_t(width) + std::size_t(x)];
        return int(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3;
    }
};

// The window's content; empty when the display or the window cannot be read.
WindowCapture capture_window(const std::string& display_name, unsigned long window);
