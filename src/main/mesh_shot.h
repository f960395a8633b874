#pragma once
#include <cstdint>
#include <optional>
#include <string>

// Renders a built-in preset's ribbon around the figure to a 960 x 720 PNG.
// 0 done, 1 failed, 2 no usable GPU.
int run_mesh_shot(const std::string& preset, const std::string& output,
                  std::optional<std::uint32_t> shape, float time);
