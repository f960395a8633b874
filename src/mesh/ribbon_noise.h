#pragma once
// The ragged edge's value noise: 8 cells from the start of the strip to its end.
#include <cstdint>

// A cell's value in 0..1, a pure function of the seed and the cell number.
float noise_hash(std::uint32_t seed, std::uint32_t cell);

// The noise at t (0..1 along the strip), smoothly blended between neighbouring cells.
// On a closed ribbon the cells wrap so that the end meets the start.
float edge_noise_at(std::uint32_t seed, float t, bool closed);
