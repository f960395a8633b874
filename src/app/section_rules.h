#pragma once
// The pure rules behind the parameter sections: what a generic slider is called for each
// effect, how a stored colour becomes the bytes its button shows, and the seed that
// "Randomize" draws from the clock.
#include <array>
#include <chrono>
#include <cstdint>

#include "presets/params.h"

// The rows whose label depends on the effect, named by their label for a Flame.
enum class GenericLabel { Flow, Width, Height, Distortion, Wisps, Softness, Body, Rim, Streaks, Core };

// The text a generic row shows for `effect` ("Flow" is "Churn" for a Shockwave and "Rises
// per Loop" for Bubbles); an effect above Breath shows the generic text.
const char* effect_slider_label(std::uint32_t effect, GenericLabel label);

// A colour component as the byte its button shows: clamped to 0..1, times 255, rounded
// half away from zero; NaN shows as 0.
std::uint8_t colour_byte(float component);
std::array<std::uint8_t, 3> colour_bytes(const Float3& colour);
// What an edited colour stores: each byte / 255.
Float3 colour_from_bytes(const std::array<std::uint8_t, 3>& bytes);

// "Randomize": (n mod 99000) / 100 in [0, 990), n the nanoseconds past the last whole
// second since 1970; a clock before 1970 gives 0.07.
float randomized_seed(std::chrono::system_clock::time_point now);
