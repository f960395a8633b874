#pragma once
// Publishing a texture (and optionally its ribbon) to the Studio link.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "link/link_state.h"

// A borrowed view of what to publish; the publisher keeps ownership. Nothing is
// checked: whatever is given is encoded.
struct StudioPayload {
    std::string_view name;
    std::span<const std::uint8_t> rgba;  // RGBA rows, normally size x size x 4 bytes
    std::uint32_t grid = 0;              // flipbook side: grid x grid frames
    float fps = 0.0f;
    float loop = 0.0f;                   // seconds
    std::uint32_t size = 0;              // texture side in pixels
    bool additive = false;
    // The ribbon's link JSON as compact text (mesh_payload), placed under "mesh" as it
    // is; none leaves the member out.
    std::optional<std::string_view> mesh;
};

// Numbers the payload, writes its compact key-sorted JSON text (pixels as padded
// Base64, "frames" = grid x grid in 32-bit arithmetic, non-finite floats as null) in one
// pass into one text, and stores text and number together. Holds the state's lock for
// the whole build, so readers see the old pair or the new one. Returns the new number:
// 1 for the first publish of a run, one more for each later one.
std::uint64_t publish_payload(LinkState& state, const StudioPayload& payload);
