#pragma once
// The command line: which mode the program runs and with which values.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "app/shot_option.h"

struct LinkProbeMode {
    std::uint64_t seconds = 5;
};
struct ReelMode {
    std::string folder;
};
struct SheetMode {
    std::string preset;
    std::string output;
    std::uint32_t cell = 360;
    std::uint32_t grid = 8;
};
struct MeshShotMode {
    std::string preset;
    std::string output;
    std::optional<std::uint32_t> shape;  // none: the preset's own ribbon shape stays
    float time = 0.6f;
};
struct SelfTestMode {
    std::string folder;
};
struct WindowMode {
    std::optional<ShotOption> shot;
};

using Mode = std::variant<LinkProbeMode, ReelMode, SheetMode, MeshShotMode, SelfTestMode, WindowMode>;

std::string default_output_dir();
std::string default_sheet_path();
std::string default_mesh_shot_path();

// The first option of the fixed order ("--link-probe", "--reel", "--sheet", "--mesh-shot",
// "--self-test", "--shot") found anywhere in `args` (the arguments after the program's
// name) picks the mode; the arguments after its first occurrence are its values.
// Unreadable or missing values take their defaults; nothing here is an error.
Mode find_mode(std::span<const std::string> args);

// Value kinds. Whole numbers: optional "+", ASCII digits, in range. Decimals: the usual
// float syntax or inf/infinity/nan in any case, optional sign; beyond the float range
// gives infinity, below its smallest step zero. Anything else is nullopt.
std::optional<std::uint64_t> parse_whole_u64(std::string_view text);
std::optional<std::uint32_t> parse_whole_u32(std::string_view text);
std::optional<float> parse_decimal_f32(std::string_view text);
