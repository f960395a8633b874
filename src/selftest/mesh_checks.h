#pragma once
// The self-test's checks of the ribbon, the 3D view and the ribbon's travels (link JSON,
// document).
#include <cstddef>
#include <filesystem>

#include "selftest/check_report.h"
#include "gpu/fx_pipeline.h"
#include "gpu/read_rgba.h"

// Pixel positions, over the shorter picture, whose red, green or blue differ.
std::size_t changed_pixels(const RgbaRows& a, const RgbaRows& b);
// Pixels whose red is above 60: the grey figure on the view's dark ground.
std::size_t grey_pixels(const RgbaRows& picture);

// Reports, in order: the three shapes at the most segments stay within Roblox's 20000
// triangles; the 3D view shows the ribbon and the figure (320 x 240); the ribbon's link
// JSON matches its mesh; a spiral gets the segments its turns need; a ring ribbon comes
// back from "mesh_roundtrip.lumfx" in `folder`.
void check_ribbons(CheckReport& report, const FxPipeline& fx, const std::filesystem::path& folder);
