#pragma once
// Windowless renders of built-in presets to PNG files. Each returns the exit code:
// 0 done, 1 failed (unknown preset, read-back or file error), 2 no usable GPU.
#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include "platform/print_line.h"
#include "gpu/read_rgba.h"
#include "gpu/windowless_gpu.h"

// 360 frames, 1280 x 720, three presets side by side per group of 90: "0000.png" ...
int run_reel(const std::string& folder);
// One preset's flipbook as a (grid x cell)-square picture on the dark ground.
int run_sheet(const std::string& preset, const std::string& output, std::uint32_t cell,
              std::uint32_t grid);

using ReelGroup = std::array<const char*, 3>;
inline constexpr std::array<ReelGroup, 4> reel_groups = {{
    {"Spirit Flame", "Mushroom Cloud", "Dragon Breath"},
    {"Toon Boom", "Shockwave", "Lightning"},
    {"Triple Slash", "Toxic Orb", "Spark Burst"},
    {"Toon Fire", "Bubbles", "Water Splash"},
}};
inline constexpr std::uint32_t reel_width = 1280, reel_height = 720;
inline constexpr int reel_frames_per_group = 90;

// Frame `frame` (0 to 359) of the reel as run_reel writes it, drawn with `fx`. Fails
// for another frame number, or with the read-back's error.
std::expected<RgbaRows, std::string> render_reel_frame(const FxPipeline& fx, int frame);

// Why a sheet of that size cannot be made, or nothing when it can. Checked before any
// GPU work against the GPU layer's default texture limit of 8192 pixels.
std::optional<std::string> sheet_size_problem(std::uint32_t cell, std::uint32_t grid,
                                              std::uint32_t max_side);
inline constexpr std::uint32_t default_max_texture_side = 8192;

// Starts the GPU for a batch mode, or prints why it cannot and gives nothing: the
// mode then ends with exit code 2.
std::optional<WindowlessGpu> start_batch_gpu();
