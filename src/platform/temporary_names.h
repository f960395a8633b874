#pragma once
// The temporaries write_file_atomic makes beside a target, "<file>.tmp-<pid>-<n>", and
// clearing those a writer left behind when it was killed mid-write.
#include <filesystem>
#include <string>
#include <string_view>

// The target's own folder ("." for a bare file name): the rename never crosses devices.
std::filesystem::path temporary_folder(const std::filesystem::path& target);

// "<folder>/<file>.tmp-<pid>-<n>", with a number not used before by this process.
std::filesystem::path temporary_name(const std::filesystem::path& target);

// The writer's process id in a temporary's file name (UTF-8), or 0 when the name is not
// one of the target's temporaries.
unsigned long temporary_writer(std::string_view file_name, const std::filesystem::path& target);

// Removes the target's temporaries whose writer has ended; a running writer's stay.
void remove_stale_temporaries(const std::filesystem::path& target);
