#pragma once
// Test helpers: a file's whole content in and out, byte for byte.
#include <filesystem>
#include <string>
#include <string_view>

// Empty when the file cannot be read.
std::string read_bytes(const std::filesystem::path& path);
// Creates or replaces the file.
void write_bytes(const std::filesystem::path& path, std::string_view bytes);
