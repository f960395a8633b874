#pragma once
// The temporaries write_file_atomic makes in a target's folder, ".tavrelin-<pid>-<n>.tmp",
// and clearing those a writer left behind when it was killed mid-write. The name does not
// grow with the target's: a target whose own name is as long as the file system allows
// still gets a temporary beside it.
#include <filesystem>
#include <string>
#include <string_view>

// The target's own folder ("." for a bare file name): the rename never crosses devices.
std::filesystem::path temporary_folder(const std::filesystem::path& target);

// "<folder>/.tavrelin-<pid>-<n>.tmp", with a number not used before by this process.
std::filesystem::path temporary_name(const std::filesystem::path& target);

// The writer's process id in a temporary's file name (UTF-8), or 0 when the name is not
// one of our temporaries.
unsigned long temporary_writer(std::string_view file_name);

// Removes the temporaries in the target's folder whose writer has ended, whichever file
// they were meant for; a running writer's stay.
void remove_stale_temporaries(const std::filesystem::path& target);
