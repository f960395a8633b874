/*
 * Reads a whole text file by calling the limited reader with the largest size_t as its limit.
 */
#include <limits>

#include "platform/text_file.h"

std::expected<std::string, std::string> read_text_file(const std::filesystem::path& path) {
    auto text = read_text_file_within(path, std::numeric_limits<std::size_t>::max());
    if (!text) return std::unexpected(std::move(text.error()));
    // With that limit, the inner value is unwrapped without a check.
    return std::move(**text);
}
