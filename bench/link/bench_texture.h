#pragma once
// The editor's send as the link benchmarks publish it: a 1024 x 1024 atlas of noise, so
// that nothing compresses or predicts it.
#include <cstdint>
#include <random>
#include <vector>

#include "link/studio_payload.h"

inline constexpr std::size_t texture_bytes = 1024 * 1024 * 4;

inline const std::vector<std::uint8_t>& texture() {
    static const std::vector<std::uint8_t> pixels = [] {
        std::vector<std::uint8_t> p(texture_bytes);
        std::mt19937 rng(7);
        for (auto& b : p) b = static_cast<std::uint8_t>(rng());
        return p;
    }();
    return pixels;
}

inline StudioPayload texture_payload() {
    StudioPayload p;
    p.name = "Spirit_Flame";
    p.rgba = texture();
    p.grid = 8;
    p.fps = 32.0f;
    p.loop = 2.0f;
    p.size = 1024;
    p.additive = true;
    return p;
}
