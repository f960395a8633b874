#pragma once
// Paths and UTF-8 texts. The system keeps every text in UTF-8, and std::filesystem
// converts narrow strings with the C library's locale, which on Windows is a legacy
// code page: a name such as "Café.png" would be garbled, and a path that the code page
// cannot spell would throw. Every text that becomes a path, and every path that
// becomes text (in an error message, say), goes through these; on Windows the path
// itself stays UTF-16 for the system's wide file functions.
#include <filesystem>
#include <string>
#include <string_view>

std::filesystem::path path_from_utf8(std::string_view text);

// A UTF-16 name that is not valid Unicode (an unpaired surrogate) shows U+FFFD there.
std::string path_to_utf8(const std::filesystem::path& path);
