#pragma once
// Writing 8-bit RGBA pictures as PNG files.
#include <cstdint>
#include <expected>
#include <span>
#include <string>

// Writes width x height RGBA rows (top row first, tightly packed) to `path`, replacing
// the file in one step (write_file_atomic): a failed write leaves the old file whole.
// Fails with "<path>: <reason>" when the file cannot be made or written.
// Tuned for speed: exports must not wait on the encoder.
std::expected<void, std::string> write_png(const std::string& path, std::uint32_t width,
                                           std::uint32_t height,
                                           std::span<const std::uint8_t> rgba);

// The same encoder into memory, for tests and benchmarks. `zlib_level` -1 and
// `fast` false give libpng's own defaults.
std::expected<std::string, std::string> encode_png(std::uint32_t width, std::uint32_t height,
                                                   std::span<const std::uint8_t> rgba,
                                                   int zlib_level, bool fast);
