#pragma once
// The preview's arithmetic, kept apart from the widgets so that it can be tested directly.
#include <cstdint>
#include <string>

// Float to u32, truncated toward zero and saturating: NaN and negatives give 0, anything
// above 4294967040 gives 4294967295.
std::uint32_t saturating_u32(float value);

// The time the previews show: with `as_flipbook`, the export's frame at `preview_fps`
// (frame k mod grid² of k = play_time x fps, at frame / grid² of the loop); else play_time.
float preview_time(float play_time, float preview_fps, std::uint32_t grid, float loop_len,
                   bool as_flipbook);

// The Texture view's cell in pixels: a flipbook frame's real size (1024 / grid, at most
// 512), or 512.
std::uint32_t preview_cell_size(std::uint32_t grid, bool as_flipbook);

// The Texture view's image side in points, from the space below the view switch: 70
// points stay for the options row, and it never drops below 128.
float preview_image_side(float available_width, float available_height);

// play_time wrapped into [0, loop) for the time slider.
float wrapped_time(float play_time, float loop);

// The size label under the flipbook row: "1024 x 1024, one picture" or
// "1024 x 1024, 64 frames of 128 px".
std::string export_size_text(std::uint32_t grid);
