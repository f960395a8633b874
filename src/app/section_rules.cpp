/*
 * Holds the per-effect slider label table and the small conversions the parameter sections rely
 * on: label lookup with a fallback to the Flame row, the round trip between colour floats and
 * button bytes, and a seed taken from the sub-second part of the clock. Nothing here keeps state
 * between calls.
 */
#include "app/section_rules.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::size_t generic_label_count = 10;
using LabelRow = std::array<const char*, generic_label_count>;

// Columns in GenericLabel order; rows by effect, Flame first.
constexpr LabelRow generic_labels = {"Flow", "Width", "Height", "Distortion", "Wisps",
                                     "Softness", "Body", "Rim", "Streaks", "Core"};
// The row index is the effect number, and the first row is generic_labels itself, so a Flame and
// an unknown effect read alike.
constexpr std::array<LabelRow, effect_kind_count> effect_labels = {{
    generic_labels,
    {"Churn", "Thickness", "Reach", "Distortion", "Break-up", "Softness", "Trail", "Rim", "Streaks", "Start Size"},
    {"Flow", "Radius", "Stretch", "Swirl", "Flares", "Softness", "Body", "Rim", "Streaks", "Core"},
    {"Bursts", "Length", "Reach", "Gravity", "Count", "Thickness", "Body", "Halo", "Streaks", "Start Radius"},
    {"Rise", "Size", "Stretch", "Billow", "Puffs", "Softness", "Body", "Rim", "Light", "Core"},
    {"Flow", "Thickness", "Radius", "Wobble", "Break-up", "Softness", "Body", "Blade Edge", "Speed Lines",
     "Tail Length"},
    {"Strikes", "Thickness", "Length", "Jaggedness", "Branches", "Softness", "Body", "Halo", "Streaks", "Core"},
    {"Rises per Loop", "Size", "Rise", "Wobble", "Count", "Softness", "Fill", "Rim", "Streaks", "Highlight"},
    {"Splashes", "Drop Size", "Height", "Spread", "Drops", "Softness", "Body", "Highlight", "Streaks", "Jet"},
    {"Roll", "Width", "Height", "Billow", "Skirt", "Softness", "Smoke", "Rim", "Light", "Heat"},
    {"Speed", "Spread", "Reach", "Turbulence", "Tongues", "Softness", "Smoke", "Rim", "Streaks", "Core Heat"},
}};

}  // namespace

const char* effect_slider_label(std::uint32_t effect, GenericLabel label) {
    // The label's enum value is the column, so each GenericLabel picks one of the row's ten
    // entries.
    const LabelRow& row = effect < effect_labels.size() ? effect_labels[effect] : generic_labels;
    return row[std::size_t(label)];
}

std::uint8_t colour_byte(float component) {
    if (std::isnan(component)) return 0;
    // For example, 0.5 times 255 is 127.5, which rounds to 128, and 1.2 clamps to 1 and gives 255.
    return std::uint8_t(std::round(std::clamp(component, 0.0f, 1.0f) * 255.0f));
}

std::array<std::uint8_t, 3> colour_bytes(const Float3& colour) {
    return {colour_byte(colour[0]), colour_byte(colour[1]), colour_byte(colour[2])};
}

Float3 colour_from_bytes(const std::array<std::uint8_t, 3>& bytes) {
    // A stored 0.5 shows as byte 128 and comes back as about 0.502, so an edit moves every
    // component onto a byte step.
    return {float(bytes[0]) / 255.0f, float(bytes[1]) / 255.0f, float(bytes[2]) / 255.0f};
}

float randomized_seed(std::chrono::system_clock::time_point now) {
    const auto since_1970 = now.time_since_epoch();
    std::uint64_t nanos = 7;
    if (since_1970.count() >= 0) {
        const auto whole = std::chrono::floor<std::chrono::seconds>(since_1970);
        nanos = std::uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(since_1970 - whole).count());
    }
    // For example, 123456789 nanoseconds mod 99000 is 3789, which gives a seed of 37.89.
    return float(nanos % 99000) / 100.0f;
}
