/*
 * Checks the platform Base64 encoder and decoder three ways: against fixed text pairs, against a
 * slow bit-by-bit reference encoder over many random lengths, and against malformed texts whose
 * exact error messages are compared. Decoding returns a value-or-error result, so each test
 * asserts on has_value() before it dereferences or reads error().
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/base64.h"

namespace {

std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

std::vector<std::uint8_t> random_bytes(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> out(n);
    // Only the low 8 bits of each 32-bit draw are kept; seeding with the length gives every length
    // its own bytes, repeatable from run to run.
    for (auto& b : out) b = static_cast<std::uint8_t>(rng());
    return out;
}

// Bit by bit, as the alphabet is defined: an oracle independent of any fast path.
std::string reference_encode(const std::vector<std::uint8_t>& bytes) {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    const std::size_t bits = bytes.size() * 8;
    for (std::size_t start = 0; start < bits; start += 6) {
        unsigned index = 0;
        for (std::size_t b = start; b < start + 6; ++b) {
            // Bits are taken most significant first within each byte, and bits past the end read
            // as 0. For example "f" is 0x66 = 01100110, which gives the groups 011001 = 25 'Z' and
            // 10 followed by 0000 = 32 'g'.
            const unsigned bit = b < bits ? bytes[b / 8] >> (7 - b % 8) & 1 : 0;
            index = index << 1 | bit;
        }
        out += alphabet[index];
    }
    while (out.size() % 4 != 0) out += '=';
    return out;
}

struct KnownPair {
    const char* bytes;
    const char* text;
};

// RFC 4648's test vectors: every padding case.
const KnownPair known_pairs[] = {
    {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
};

TEST(Base64, KnownTextsBothWays) {
    for (const auto& [plain, text] : known_pairs) {
        SCOPED_TRACE(plain);
        EXPECT_EQ(base64_encode(bytes_of(plain)), text);
        auto decoded = base64_decode(text);
        // ASSERT rather than EXPECT, so that a failed decode ends the test before *decoded is
        // read.
        ASSERT_TRUE(decoded.has_value()) << decoded.error();
        EXPECT_EQ(*decoded, bytes_of(plain));
    }
}

TEST(Base64, EveryByteValueUsesTheWholeAlphabet) {
    std::vector<std::uint8_t> all(256);
    for (int i = 0; i < 256; ++i) all[i] = static_cast<std::uint8_t>(i);
    const std::string text = base64_encode(all);
    EXPECT_EQ(text, reference_encode(all));
    // '+' and '/' are the last two alphabet entries, 62 and 63, so finding them shows the top
    // indices are reached.
    EXPECT_NE(text.find('+'), std::string::npos);
    EXPECT_NE(text.find('/'), std::string::npos);
}

// Lengths around every block size a fast path might use, and one texture-sized input
// whose tail is not a whole group.
TEST(Base64, MatchesTheBitwiseOracleAndRoundTripsAtEveryLength) {
    std::vector<std::size_t> lengths;
    for (std::size_t n = 0; n <= 200; ++n) lengths.push_back(n);
    lengths.push_back(1024 * 1024 * 4 + 2);
    for (const std::size_t n : lengths) {
        SCOPED_TRACE(n);
        const auto bytes = random_bytes(n, static_cast<unsigned>(n));
        const std::string text = base64_encode(bytes);
        // The length helper must agree with the encoder for every n, not only for the known pairs.
        ASSERT_EQ(text.size(), base64_encoded_length(n));
        ASSERT_EQ(text, reference_encode(bytes));
        auto decoded = base64_decode(text);
        ASSERT_TRUE(decoded.has_value()) << decoded.error();
        ASSERT_EQ(*decoded, bytes);
    }
}

TEST(Base64, RefusesTextsThatAreNotCanonical) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"Zm9", "invalid Base64 length 3"},
        {"Zm9vY", "invalid Base64 length 5"},
        {"Zm 9", "invalid Base64 character at offset 2"},
        {"Zm9v\xC3\xA9Zg", "invalid Base64 character at offset 4"},
        {"Zg=A", "invalid Base64 character at offset 2"},   // padding inside
        {"Zg==Zm8=", "invalid Base64 character at offset 2"},  // padding before more text
        {"Z===", "invalid Base64 character at offset 1"},   // three padding characters
        {"====", "invalid Base64 character at offset 0"},
        {"Zh==", "invalid Base64 trailing bits at offset 1"},  // "Zg==" with a stray bit
        {"Zm9=", "invalid Base64 trailing bits at offset 2"},  // "Zm8=" with stray bits
        {"Zm-v", "invalid Base64 character at offset 2"},   // URL-safe alphabet is not ours
    };
    // Each case must fail, and its error must name the first offending offset. For trailing bits,
    // that is the offset of the last data character, whose unused low bits must be zero.
    for (const auto& [text, error] : cases) {
        SCOPED_TRACE(text);
        auto decoded = base64_decode(text);
        ASSERT_FALSE(decoded.has_value());
        EXPECT_EQ(decoded.error(), error);
    }
}

}  // namespace
