#pragma once
// Reading a whole file as UTF-8 text.
#include <expected>
#include <filesystem>
#include <string>

// Errors: "<path>: <system error text>", or "<path>: stream did not contain valid UTF-8".
std::expected<std::string, std::string> read_text_file(const std::filesystem::path& path);
