#pragma once
// Replacing a file's whole content so that a crash or a full disk never leaves it half
// written: the bytes go to a new file in the same folder, which then takes the target's
// name in one step. The target's folder must exist.
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

// Errors are "<path>: <system error text>", naming the target whatever step failed.
std::expected<void, std::string> write_file_atomic(const std::filesystem::path& path, std::string_view bytes);
