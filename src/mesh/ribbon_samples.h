#pragma once
// The ribbon's samples along its centre line, before it is split into strands.
#include <vector>

#include "mesh/ribbon_shape.h"

struct RibbonSamples {
    std::vector<Float3> centres;    // P_i
    std::vector<Float3> sides;      // unit side vector after the twist, S_i
    std::vector<float> half_widths; // hw_i, after tapers and ragged edge
};

// N + 1 samples at t = i / N. On a closed ribbon the last sample is a copy of the first.
RibbonSamples ribbon_samples(const RibbonShape& shape);
