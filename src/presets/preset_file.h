#pragma once
// The user-preset file "presets.json" in the per-user data folder: a JSON array of looks,
// each written with all its keys in field order and single-precision number forms.
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_identity.h"
#include "presets/params.h"

// <data folder>/presets.json, or nothing when no data folder is known. Creates nothing.
std::optional<std::filesystem::path> presets_path();

// What an editor knows of the file behind its list: what the load found, then what each
// save wrote. A save must never replace looks that nobody read.
struct PresetFileState {
    enum class Seen {
        unknown,     // nothing known: a save checks the file it would replace
        missing,     // there was no file
        read,        // the list came from the file of `identity`, or was written to it
        unreadable,  // a file was there but could not be read
    };
    Seen seen = Seen::unknown;
    FileIdentity identity;  // while `seen` is read
};

struct LoadedPresets {
    std::vector<Params> presets;  // empty unless the file was read
    PresetFileState file;
};

struct SavedPresets {
    std::filesystem::path path;  // the file written
    // Empty, or a sentence telling that an existing file that could not be read was kept
    // under another name before being replaced; the caller adds it to its status text.
    std::string notice;
};

// Writes the whole list, replacing the file in one step, and records the file written in
// `file`. A file the load could not read is first kept aside as
// "presets.unreadable-N.json", whatever it holds by now (it may read again, with looks
// the list does not have); so is one that others put in place of the known file and
// that cannot be read. The file is not read again while it is the one the list came
// from. Errors: "APPDATA is not set"; "<folder>: <system error>" when the folder cannot
// be created; "<file>: <system error>" when the file cannot be kept aside or written; a
// look with an infinite or NaN number is refused (the text names the look and the field)
// and so is a list too large to be read again, because neither could be read back.
std::expected<SavedPresets, std::string> save_presets(const std::vector<Params>& presets, PresetFileState& file);

// The list in the file, with what the load found. The list is empty when the file is
// missing, larger than 16 MiB, unreadable or ill-formed in any way.
LoadedPresets load_presets();

// The file's exact text for a list ("[]" when empty; no line end after the last bracket).
std::string presets_text(const std::vector<Params>& presets);
// The list held by a file's text: one array of looks, whitespace around it allowed.
std::expected<std::vector<Params>, std::string> presets_from_text(std::string_view text);
