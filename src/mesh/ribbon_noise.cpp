/*
 * Ragged-edge value noise: t falls in one of eight cells, whose two ends get hashed values from
 * the seed and cell number, blended by smoothstep.
 */
#include "mesh/ribbon_noise.h"

#include <algorithm>
#include <cmath>

#include "mesh/ribbon_vec.h"

static constexpr std::uint32_t noise_cells = 8;

float noise_hash(std::uint32_t seed, std::uint32_t cell) {
    std::uint32_t h = seed ^ (cell * 0x9e3779b9u);
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    return float((h >> 8) ^ (h >> 24)) / 16777215.0f;
}

float edge_noise_at(std::uint32_t seed, float t, bool closed) {
    float f = float(noise_cells) * t;
    std::uint32_t c = std::uint32_t(std::floor(f));
    float fr = std::clamp(f - float(c), 0.0f, 1.0f);
    std::uint32_t c0 = c;
    std::uint32_t c1 = c + 1;
    // At t = 1 on a closed ribbon, cells 8 and 9 wrap to 0 and 1, so the end repeats the start's
    // value.
    if (closed) {
        c0 %= noise_cells;
        c1 %= noise_cells;
    }
    float v0 = noise_hash(seed, c0);
    float v1 = noise_hash(seed, c1);
    return v0 + (v1 - v0) * smooth01(fr);
}
