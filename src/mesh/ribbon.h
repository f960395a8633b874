#pragma once
// The two-sided ribbon mesh of a look's ribbon settings.
#include <array>
#include <cstdint>
#include <vector>

#include "presets/params.h"

// Front face first (F vertices), then the back face: vertex k + F repeats vertex k with
// the exactly negated normal. Indices: 6·N·strands front, then as many back; at most
// 20000 triangles in all.
struct RibbonMesh {
    std::vector<std::array<float, 3>> positions;  // studs, +Y up
    std::vector<std::array<float, 3>> normals;    // unit length
    std::vector<std::array<float, 2>> uvs;        // u along the strip 0..1, v across 0..1
    std::vector<std::uint32_t> indices;           // triangle list
};

// A pure function of the shape fields (spin, scroll, tiles, along, additive and
// opacity are ignored); bit-identical output for equal settings; never fails.
RibbonMesh build_ribbon(const MeshSettings& settings);
