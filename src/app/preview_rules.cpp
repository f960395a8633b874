/*
 * Turns the app's settings into preview times, sizes and labels, with no widget or GPU calls.
 */
#include "app/preview_rules.h"

#include <algorithm>
#include <cmath>

#include "gpu/fx_render.h"
#include "gpu/fx_uniforms.h"

std::uint32_t saturating_u32(float value) {
    if (!(value > 0.0f)) return 0;  // NaN and negatives
    // 4294967040 is the largest float below 2^32; anything above it rounds to 2^32 or more, which
    // the cast cannot hold.
    if (value > 4294967040.0f) return 4294967295u;
    return std::uint32_t(value);
}

float preview_time(float play_time, float preview_fps, std::uint32_t grid, float loop_len,
                   bool as_flipbook) {
    if (!as_flipbook) return play_time;
    const std::uint32_t n = grid * grid;
    const std::uint32_t k = saturating_u32(play_time * preview_fps);
    // With grid 4 and fps 10, play_time 2.5 gives k = 25 and 25 mod 16 = 9, so it shows 9/16 of
    // the loop.
    return float(k % n) / float(n) * effective_loop_len(loop_len);
}

std::uint32_t preview_cell_size(std::uint32_t grid, bool as_flipbook) {
    return as_flipbook ? std::min(atlas_side / grid, 512u) : 512u;
}

float preview_image_side(float available_width, float available_height) {
    const float height = available_height - 70.0f;
    // Width 600 and height 400 give min(600, 330) = 330, and a NaN width falls back to 128.
    const float fitted = std::isnan(height) ? available_width : std::min(available_width, height);
    return std::isnan(fitted) ? 128.0f : std::max(fitted, 128.0f);
}

float wrapped_time(float play_time, float loop) {
    const float t = std::fmod(play_time, loop);
    // fmod keeps the sign of play_time, so -1 with a loop of 3 becomes 2.
    return t < 0.0f ? t + loop : t;
}

std::string export_size_text(std::uint32_t grid) {
    if (grid == 1) return "1024 x 1024, one picture";
    return "1024 x 1024, " + std::to_string(grid * grid) + " frames of " +
           std::to_string(atlas_side / grid) + " px";
}
