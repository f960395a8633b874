#pragma once
// Replacing a file's whole content so that a crash or a full disk never leaves it half
// written: the bytes go to a new file in the same folder, which then takes the target's
// name in one step. The new file has no name until it is whole where the system allows
// (so a killed writer leaves nothing behind); elsewhere the temporaries of writers that
// have ended are cleared by the next write of the same target. The target's folder must
// exist.
//
// A symbolic link is written through: the file it leads to is replaced and the link
// stays. A replaced file keeps its permission bits. On POSIX a pipe or a device is
// written into in place; a pipe that nobody reads fails at once ("No such device or
// address"), and one whose reader leaves fails the write ("Broken pipe") without ending
// the program. Windows writes files only: a named pipe fails at once.
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

// Errors are "<path>: <system error text>", naming the target whatever step failed.
std::expected<void, std::string> write_file_atomic(const std::filesystem::path& path, std::string_view bytes);
