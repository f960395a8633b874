/*
 * Reads a PNG file whole and decodes it with the program's decoder, prefixing every error with the
 * path.
 */
#include "support/png_read.h"

#include <cstdint>
#include <span>

#include "support/file_bytes.h"

std::expected<RgbaPicture, std::string> read_png_file(const std::filesystem::path& path) {
    const std::string bytes = read_bytes(path);
    // An empty file is treated the same as one that cannot be read.
    if (bytes.empty()) return std::unexpected(path.string() + ": nothing could be read");
    auto picture = decode_png(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    if (!picture) return std::unexpected(path.string() + ": " + picture.error());
    return picture;
}
