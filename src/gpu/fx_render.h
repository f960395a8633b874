#pragma once
// The two finished pictures every export and send uses.
#include <cstdint>
#include <expected>
#include <string>

#include "fx_pipeline.h"
#include "read_rgba.h"

// The 1024 x 1024 flipbook atlas: grid x grid frames of one loop, row by row from the
// top-left cell, frame i at i / n of the loop (loop flag on).
std::expected<RgbaRows, std::string> render_atlas(const FxPipeline& pipeline, const Params& look,
                                                  std::uint32_t grid, BackgroundMode background);

// One size x size frame at `time` with straight alpha (background None).
std::expected<RgbaRows, std::string> render_still(const FxPipeline& pipeline, const Params& look,
                                                  float time, bool loop, std::uint32_t size);

// The side of a flipbook atlas.
inline constexpr std::uint32_t atlas_side = 1024;
