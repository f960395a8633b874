#include "platform/base64.h"

#include <array>
#include <cstring>
#include <string>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define TAVRELIN_BASE64_AVX2 1
#endif

namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t not_base64 = 0xFF;

constexpr std::array<std::uint8_t, 256> make_decode_table() {
    std::array<std::uint8_t, 256> table{};
    table.fill(not_base64);
    for (std::uint8_t i = 0; i < 64; ++i) table[static_cast<unsigned char>(alphabet[i])] = i;
    return table;
}
constexpr std::array<std::uint8_t, 256> decode_table = make_decode_table();

// Two characters for every 12-bit value, so a group of three bytes takes two lookups.
struct CharPairs {
    char pair[4096][2];
};
constexpr CharPairs make_char_pairs() {
    CharPairs table{};
    for (int i = 0; i < 4096; ++i) {
        table.pair[i][0] = alphabet[i >> 6];
        table.pair[i][1] = alphabet[i & 63];
    }
    return table;
}
constexpr CharPairs pairs = make_char_pairs();

// Whole groups of three bytes, four characters each.
void encode_groups_scalar(const std::uint8_t* in, std::size_t groups, char* out) {
    for (std::size_t g = 0; g < groups; ++g, in += 3, out += 4) {
        const std::uint32_t v = std::uint32_t(in[0]) << 16 | std::uint32_t(in[1]) << 8 | in[2];
        std::memcpy(out, pairs.pair[v >> 12], 2);
        std::memcpy(out + 2, pairs.pair[v & 4095], 2);
    }
}

#ifdef TAVRELIN_BASE64_AVX2
// 24 bytes to 32 characters per step: spread each group of three bytes over a 32-bit
// lane, cut out the four 6-bit indices with two multiplies, then map index ranges to
// their ASCII offsets with one table shuffle. Returns the bytes consumed (a multiple of
// 24); it stops while 28 bytes remain readable, because the upper half loads 16 bytes.
__attribute__((target("avx2"))) std::size_t encode_avx2(const std::uint8_t* in, std::size_t length,
                                                         char* out) {
    const __m256i spread = _mm256_setr_epi8(1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10,  //
                                            1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10);
    // Offset added to an index: 0..25 -> 'A', 26..51 -> 'a' - 26, 52..61 -> '0' - 52,
    // 62 -> '+' - 62, 63 -> '/' - 63, looked up by the reduced index below.
    const __m256i offsets = _mm256_setr_epi8(
        'a' - 26, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52,
        '0' - 52, '0' - 52, '+' - 62, '/' - 63, 'A', 0, 0,  //
        'a' - 26, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52,
        '0' - 52, '0' - 52, '+' - 62, '/' - 63, 'A', 0, 0);
    const __m256i mask_hi = _mm256_set1_epi32(0x0fc0fc00);
    const __m256i mul_hi = _mm256_set1_epi32(0x04000040);
    const __m256i mask_lo = _mm256_set1_epi32(0x003f03f0);
    const __m256i mul_lo = _mm256_set1_epi32(0x01000010);
    std::size_t done = 0;
    for (; length - done >= 28; done += 24, out += 32) {
        const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + done));
        const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + done + 12));
        __m256i v = _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
        v = _mm256_shuffle_epi8(v, spread);
        const __m256i a = _mm256_mulhi_epu16(_mm256_and_si256(v, mask_hi), mul_hi);
        const __m256i b = _mm256_mullo_epi16(_mm256_and_si256(v, mask_lo), mul_lo);
        const __m256i index = _mm256_or_si256(a, b);
        __m256i reduced = _mm256_subs_epu8(index, _mm256_set1_epi8(51));
        const __m256i upper = _mm256_cmpgt_epi8(_mm256_set1_epi8(26), index);
        reduced = _mm256_or_si256(reduced, _mm256_and_si256(upper, _mm256_set1_epi8(13)));
        const __m256i chars = _mm256_add_epi8(_mm256_shuffle_epi8(offsets, reduced), index);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), chars);
    }
    return done;
}

bool cpu_has_avx2() {
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}
#endif

void encode_into(const std::uint8_t* in, std::size_t length, char* out) {
    std::size_t done = 0;
#ifdef TAVRELIN_BASE64_AVX2
    if (cpu_has_avx2()) done = encode_avx2(in, length, out);
#endif
    const std::size_t groups = (length - done) / 3;
    encode_groups_scalar(in + done, groups, out + done / 3 * 4);
    done += groups * 3;
    out += done / 3 * 4;
    const std::size_t rest = length - done;
    if (rest == 0) return;
    const std::uint32_t v = std::uint32_t(in[done]) << 16 | (rest == 2 ? std::uint32_t(in[done + 1]) << 8 : 0);
    out[0] = alphabet[v >> 18];
    out[1] = alphabet[(v >> 12) & 63];
    out[2] = rest == 2 ? alphabet[(v >> 6) & 63] : '=';
    out[3] = '=';
}

std::string at_offset(const char* what, std::size_t offset) {
    return std::string(what) + " at offset " + std::to_string(offset);
}

}  // namespace

std::size_t base64_encoded_length(std::size_t byte_count) { return (byte_count + 2) / 3 * 4; }

void base64_encode_to(std::span<const std::uint8_t> bytes, char* out) {
    encode_into(bytes.data(), bytes.size(), out);
}

std::string base64_encode(std::span<const std::uint8_t> bytes) {
    std::string text;
    const std::size_t length = base64_encoded_length(bytes.size());
    // Every character is written, so the buffer is not cleared first. The size is our
    // own: g++ 12 may offer a larger buffer than asked for.
    text.resize_and_overwrite(length, [&](char* out, std::size_t) {
        encode_into(bytes.data(), bytes.size(), out);
        return length;
    });
    return text;
}

std::expected<std::vector<std::uint8_t>, std::string> base64_decode(std::string_view text) {
    if (text.size() % 4 != 0)
        return std::unexpected("invalid Base64 length " + std::to_string(text.size()));
    std::size_t padding = 0;
    if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    const std::size_t data_chars = text.size() - padding;
    std::vector<std::uint8_t> bytes(text.size() / 4 * 3 - padding);
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    // Called for a group known to hold a character outside the alphabet.
    auto stranger_from = [&](std::size_t at) {
        while (decode_table[in[at]] != not_base64) ++at;
        return std::unexpected(at_offset("invalid Base64 character", at));
    };

    std::size_t at = 0, out = 0;
    for (; at + 4 <= data_chars; at += 4, out += 3) {
        const std::uint8_t a = decode_table[in[at]], b = decode_table[in[at + 1]], c = decode_table[in[at + 2]],
                           d = decode_table[in[at + 3]];
        // Indices stay below 64; the marker of a stranger has the top bits set.
        if ((a | b | c | d) & 0xC0) return stranger_from(at);
        const std::uint32_t v = std::uint32_t(a) << 18 | std::uint32_t(b) << 12 | std::uint32_t(c) << 6 | d;
        bytes[out] = std::uint8_t(v >> 16);
        bytes[out + 1] = std::uint8_t(v >> 8);
        bytes[out + 2] = std::uint8_t(v);
    }
    if (padding == 0) return bytes;

    // The last group: two or three characters before the padding.
    const std::uint8_t a = decode_table[in[at]], b = decode_table[in[at + 1]], c = padding == 1 ? decode_table[in[at + 2]] : 0;
    if ((a | b | c) & 0xC0) return stranger_from(at);
    const std::uint32_t v = std::uint32_t(a) << 18 | std::uint32_t(b) << 12 | std::uint32_t(c) << 6;
    // Bits below the last whole byte must be zero, so every byte string has one text.
    const std::uint32_t spare = padding == 2 ? v & 0xFFFF : v & 0xFF;
    if (spare != 0) return std::unexpected(at_offset("invalid Base64 trailing bits", at + 3 - padding));
    bytes[out] = std::uint8_t(v >> 16);
    if (padding == 1) bytes[out + 1] = std::uint8_t(v >> 8);
    return bytes;
}
