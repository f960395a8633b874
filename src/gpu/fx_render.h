#pragma once
// The finished pictures every export and send uses.
#include <cstdint>
#include <expected>
#include <string>

#include "gpu/fx_pipeline.h"
#include "gpu/read_rgba.h"

// A flipbook of one loop on a side x side target: grid x grid cells of `cell` pixels,
// row by row from the top-left cell, frame i at i / n of the loop (loop flag on), the
// first frame clearing the target. Cells lie at (column x cell, row x cell); for a whole
// `cell` these products are exact, as in integers, up to sides of 2^24 pixels.
std::expected<RgbaRows, std::string> render_flipbook(const FxPipeline& pipeline, const Params& look,
                                                     std::uint32_t side, std::uint32_t grid,
                                                     float cell, BackgroundMode background);

// The 1024 x 1024 flipbook atlas: the flipbook above with cells of 1024 / grid pixels.
std::expected<RgbaRows, std::string> render_atlas(const FxPipeline& pipeline, const Params& look,
                                                  std::uint32_t grid, BackgroundMode background);

// One size x size frame at `time` with straight alpha (background None).
std::expected<RgbaRows, std::string> render_still(const FxPipeline& pipeline, const Params& look,
                                                  float time, bool loop, std::uint32_t size);

// The side of a flipbook atlas.
inline constexpr std::uint32_t atlas_side = 1024;
