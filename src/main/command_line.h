#pragma once
// The command line: which road the program takes and with which values.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "shot_option.h"

struct LinkProbeRoad {
    std::uint64_t seconds = 5;
};
struct ReelRoad {
    std::string folder;
};
struct SheetRoad {
    std::string preset;
    std::string output;
    std::uint32_t cell = 360;
    std::uint32_t grid = 8;
};
struct MeshShotRoad {
    std::string preset;
    std::string output;
    std::optional<std::uint32_t> shape;  // none: the preset's own ribbon shape stays
    float time = 0.6f;
};
struct SelfTestRoad {
    std::string folder;
};
struct WindowRoad {
    std::optional<ShotOption> shot;
};

using Road = std::variant<LinkProbeRoad, ReelRoad, SheetRoad, MeshShotRoad, SelfTestRoad, WindowRoad>;

std::string default_output_dir();
std::string default_sheet_path();
std::string default_mesh_shot_path();

// The first option of the fixed order ("--link-probe", "--reel", "--sheet", "--mesh-shot",
// "--self-test", "--shot") found anywhere in `args` (the arguments after the program's
// name) picks the road; the arguments after its first occurrence are its values.
// Unreadable or missing values take their defaults; nothing here is an error.
Road find_road(std::span<const std::string> args);

// Value kinds. Whole numbers: optional "+", ASCII digits, in range. Decimals: the usual
// float syntax or inf/infinity/nan in any case, optional sign; beyond the float range
// gives infinity, below its smallest step zero. Anything else is nullopt.
std::optional<std::uint64_t> parse_whole_u64(std::string_view text);
std::optional<std::uint32_t> parse_whole_u32(std::string_view text);
std::optional<float> parse_decimal_f32(std::string_view text);
