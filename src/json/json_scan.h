#pragma once
// Fast scanning over string contents, shared by the writers and the readers: inside a
// JSON string only '"', '\\' and bytes below 0x20 need attention, so long runs of
// ordinary bytes (a Base64 picture, say) are skipped eight bytes at a time.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace json::detail {

inline bool byte_needs_attention(unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; }

// Length of the longest prefix of [p, end) holding no byte that needs attention.
inline std::size_t plain_run(const char* p, const char* end) {
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    constexpr std::uint64_t highs = 0x8080808080808080ull;
    const char* const start = p;
    while (end - p >= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        // Each term is non-zero exactly when some byte is below 0x20, a quote or a backslash.
        const std::uint64_t below_space = (word - ones * 0x20) & ~word;
        const std::uint64_t quote = word ^ (ones * '"');
        const std::uint64_t backslash = word ^ (ones * '\\');
        const std::uint64_t hits =
            (below_space | ((quote - ones) & ~quote) | ((backslash - ones) & ~backslash)) & highs;
        if (hits != 0) break;
        p += 8;
    }
    while (p < end && !byte_needs_attention(static_cast<unsigned char>(*p))) ++p;
    return std::size_t(p - start);
}

}  // namespace json::detail
