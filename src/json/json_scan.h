#pragma once
// Fast scanning over string contents, shared by the writers and the readers: inside a
// JSON string only '"', '\\' and bytes below 0x20 need attention, so runs of ordinary
// bytes (keys, names, a Base64 picture) are checked eight bytes at a time.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace json::detail {

inline bool byte_needs_attention(unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; }

// The high bit of a byte is set for each byte of `word` below 0x20, '"' or '\\'. The lowest
// set bit is always exact; bits above a true hit may be false alarms.
inline std::uint64_t attention_bits(std::uint64_t word) {
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    constexpr std::uint64_t highs = 0x8080808080808080ull;
    const std::uint64_t below_space = (word - ones * 0x20) & ~word;
    const std::uint64_t quote = word ^ (ones * '"');
    const std::uint64_t backslash = word ^ (ones * '\\');
    return (below_space | ((quote - ones) & ~quote) | ((backslash - ones) & ~backslash)) & highs;
}

// Length of the longest prefix of [p, end) holding no byte that needs attention.
inline std::size_t plain_run(const char* p, const char* end) {
    const char* const start = p;
    if constexpr (std::endian::native == std::endian::little) {
        std::uint64_t word;
        for (; end - p >= 8; p += 8) {
            std::memcpy(&word, p, 8);
            if (const std::uint64_t hits = attention_bits(word))
                return std::size_t(p - start) + std::size_t(std::countr_zero(hits) / 8);
        }
        while (p < end && !byte_needs_attention(static_cast<unsigned char>(*p))) ++p;
        return std::size_t(p - start);
    } else {
        while (p < end && !byte_needs_attention(static_cast<unsigned char>(*p))) ++p;
        return std::size_t(p - start);
    }
}

}  // namespace json::detail
