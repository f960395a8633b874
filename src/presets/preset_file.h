#pragma once
// The user-preset file "presets.json" in the per-user data folder: a JSON array of looks,
// each written with all its keys in field order and single-precision number forms.
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "presets/params.h"

// <data folder>/presets.json, or nothing when no data folder is known. Creates nothing.
std::optional<std::filesystem::path> presets_path();

struct SavedPresets {
    std::filesystem::path path;  // the file written
    // Empty, or a sentence telling that an existing file that could not be read was kept
    // under another name before being replaced; the caller adds it to its status text.
    std::string notice;
};

// Writes the whole list, replacing the file in one step. Errors: "APPDATA is not set";
// "<folder>: <system error>" when the folder cannot be created; "<file>: <system error>"
// when the file cannot be written; a look with an infinite or NaN number is refused
// (the text names the look and the field) because it could never be read back.
std::expected<SavedPresets, std::string> save_presets(const std::vector<Params>& presets);

// The list in the file; empty when the file is missing, unreadable or ill-formed in any way.
std::vector<Params> load_presets();

// The file's exact text for a list ("[]" when empty; no line end after the last bracket).
std::string presets_text(const std::vector<Params>& presets);
// The list held by a file's text: one array of looks, whitespace around it allowed.
std::expected<std::vector<Params>, std::string> presets_from_text(std::string_view text);
