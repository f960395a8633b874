#pragma once
// Reading a whole file as UTF-8 text. Only regular files are read: a pipe could keep the
// reader waiting forever and a device could hand out bytes without end.
#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

// Errors: "<path>: <system error text>", "<path>: not a regular file", or
// "<path>: stream did not contain valid UTF-8". Running out of memory throws
// std::bad_alloc, which callers that read what others made must catch.
std::expected<std::string, std::string> read_text_file(const std::filesystem::path& path);

// The same for files that have a size limit: a file of more than `max_bytes` bytes is
// not read, and gives no text instead of an error.
std::expected<std::optional<std::string>, std::string> read_text_file_within(const std::filesystem::path& path,
                                                                              std::size_t max_bytes);
