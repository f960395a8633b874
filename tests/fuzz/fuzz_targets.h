#pragma once
// The code that reads what users, files and other programs hand the system, each behind
// one entry point that takes arbitrary bytes.
#include <filesystem>
#include <string_view>
#include <vector>

struct FuzzTarget {
    std::string_view name;
    // Reads `input` every way the program would; `work` is a folder for files.
    void (*run)(std::string_view input, const std::filesystem::path& work);
    // Pieces of the input's language for the mutator.
    std::vector<std::string_view> tokens;
};

// "json", "presets", "document", "command_line", "link_request".
const std::vector<FuzzTarget>& fuzz_targets();
