#pragma once
// The ribbon settings made safe to build from: shape, segment and strand counts, every
// float finite and in range, angles in radians.
#include <cstdint>

#include "presets/params.h"

inline constexpr float two_pi = 6.2831855f;
inline constexpr float deg_to_rad = 0.017453292519943295f;  // π/180 in single precision

enum class RibbonPath { Spiral, Ring, Curve };

struct RibbonShape {
    RibbonPath path = RibbonPath::Spiral;
    std::uint32_t segments = 0;  // N: samples are i = 0..N
    std::uint32_t strands = 1;   // 1..6
    float turns = 0, radius_bottom = 0, radius_top = 0, height = 0, y0 = 0;
    float radius = 0, arc_deg = 360, arc_rad = 0, tilt_rad = 0;
    Float12 points{};
    float width = 0, taper_start = 0, taper_end = 0, twist_rad = 0, edge_noise = 0;
    std::uint32_t seed = 0;
    // A full untapered ring: its end meets its start and its neighbours and noise wrap.
    bool closed = false;
};

// The counts come from the settings as stored (a 720-degree ring keeps its 144-segment
// base while its arc is drawn as 360); 4·segments·strands never exceeds 20000.
RibbonShape ribbon_shape(const MeshSettings& settings);
