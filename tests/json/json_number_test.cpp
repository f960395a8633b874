#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "json/json_number.h"

namespace {

struct FloatCase {
    float value;
    const char* text;
};

std::string float_text(float f) {
    std::string out;
    json::append_float(out, f);
    return out;
}

std::string float_plain_text(float f) {
    char text[json::max_plain_float_chars];
    return std::string(text, json::put_float_plain(text, f));
}

std::string double_text(double d) {
    std::string out;
    json::append_double(out, d);
    return out;
}

TEST(JsonNumber, SinglePrecisionForms) {
    const FloatCase cases[] = {
        {0.48f, "0.48"},
        {0.03f, "0.03"},
        {1.0f, "1.0"},
        {200.0f, "200.0"},
        {0.0f, "0.0"},
        {-0.0f, "-0.0"},
        {-3.0f, "-3.0"},
        {2.5f, "2.5"},
        {1e-6f, "0.000001"},
        {1.5e-6f, "0.0000015"},
        {1e-7f, "1e-7"},
        {1.25e-7f, "1.25e-7"},
        {1e12f, "1000000000000.0"},
        {1e13f, "1e+13"},
        {1.5e20f, "1.5e+20"},
        {-1.5e20f, "-1.5e+20"},
        {123456.78f, "123456.78"},
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {std::numeric_limits<float>::min(), "1.1754944e-38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
        {std::numeric_limits<float>::infinity(), "null"},
        {-std::numeric_limits<float>::infinity(), "null"},
        {std::numeric_limits<float>::quiet_NaN(), "null"},
    };
    for (const FloatCase& c : cases) EXPECT_EQ(float_text(c.value), c.text) << "value " << c.value;
}

struct DoubleCase {
    double value;
    const char* text;
};

TEST(JsonNumber, DoublePrecisionForms) {
    const DoubleCase cases[] = {
        {double(0.48f), "0.47999998927116394"},
        {double(0.03f), "0.029999999329447746"},
        {double(0.1f), "0.10000000149011612"},
        {double(0.8f), "0.800000011920929"},
        {double(1e-7f), "1.0000000116860974e-7"},
        {0.25, "0.25"},
        {120.0, "120.0"},
        {-0.0, "-0.0"},
        {0.0, "0.0"},
        {1e-5, "0.00001"},
        {1e-6, "1e-6"},
        {1e15, "1000000000000000.0"},
        {1e16, "1e+16"},
        {123456789012345.6, "123456789012345.6"},
        {1.5e20, "1.5e+20"},
        {double(1.5e20f), "1.500000030061316e+20"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {std::numeric_limits<double>::denorm_min(), "5e-324"},
        {double(std::numeric_limits<float>::max()), "3.4028234663852886e+38"},
        {double(std::numeric_limits<float>::denorm_min()), "1.401298464324817e-45"},
        {std::numeric_limits<double>::infinity(), "null"},
        {std::nan(""), "null"},
    };
    for (const DoubleCase& c : cases) EXPECT_EQ(double_text(c.value), c.text) << "value " << c.value;
}

TEST(JsonNumber, ShortestFormsReadBackExactly) {
    // Walk a spread of bit patterns; every finite one must come back bit for bit.
    for (std::uint32_t bits = 1; bits < 0x7f800000u; bits += 0x00012345u) {
        float f;
        std::memcpy(&f, &bits, 4);
        const std::string text = float_text(f);
        EXPECT_EQ(std::strtof(text.c_str(), nullptr), f) << text;
        const std::string wide = double_text(double(f));
        EXPECT_EQ(std::strtod(wide.c_str(), nullptr), double(f)) << wide;
    }
}

// Significant digits and the decimal exponent of the first one, from either text form.
std::pair<std::string, int> significant(std::string_view text) {
    if (text.front() == '-') text.remove_prefix(1);
    std::string all;
    std::size_t point = std::string::npos;
    std::size_t i = 0;
    for (; i < text.size() && text[i] != 'e'; ++i) {
        if (text[i] == '.')
            point = all.size();
        else
            all += text[i];
    }
    int exponent = 0;
    if (i < text.size()) {
        const std::size_t digits_at = i + (text[i + 1] == '+' ? 2 : 1);
        std::from_chars(text.data() + digits_at, text.data() + text.size(), exponent);
    }
    if (point == std::string::npos) point = all.size();
    const std::size_t first = all.find_first_not_of('0');
    const std::size_t last = all.find_last_not_of('0');
    if (first == std::string::npos) return {"0", 0};
    return {all.substr(first, last - first + 1), int(point) - 1 - int(first) + exponent};
}

TEST(JsonNumber, SinglePrecisionMatchesTheShortestDigits) {
    // Against the library's shortest form: same digits, same place, over a spread of
    // floats from denormals to the largest.
    for (std::uint32_t bits = 1; bits < 0x7f800000u; bits += 2999) {
        float f;
        std::memcpy(&f, &bits, 4);
        char sci[64];
        const char* end = std::to_chars(sci, sci + sizeof sci, f, std::chars_format::scientific).ptr;
        const std::string text = float_text(f);
        ASSERT_EQ(significant(text), significant(std::string_view(sci, std::size_t(end - sci)))) << text;
    }
}

TEST(JsonNumber, PlainSinglePrecisionHasTheShortestDigitsAndNoExponent) {
    for (std::uint32_t bits = 0; bits < 0x7f800000u; bits += 2999) {
        for (std::uint32_t sign : {0u, 0x80000000u}) {
            const float f = std::bit_cast<float>(bits | sign);
            char sci[64], plain[json::max_plain_float_chars];
            const char* end = std::to_chars(sci, sci + sizeof sci, f, std::chars_format::scientific).ptr;
            const std::string_view text(plain, std::size_t(json::put_float_plain(plain, f) - plain));
            ASSERT_EQ(text.find_first_of("eE"), std::string_view::npos) << text;
            ASSERT_EQ(significant(text), significant(std::string_view(sci, std::size_t(end - sci)))) << text;
            ASSERT_EQ(text.front() == '-', sign != 0) << text;
        }
    }
    EXPECT_EQ(float_plain_text(1e20f), "100000000000000000000");
    EXPECT_EQ(float_plain_text(-2.0f), "-2");
    EXPECT_EQ(float_plain_text(-0.0f), "-0");
    EXPECT_EQ(float_plain_text(1.5e-7f), "0.00000015");
}

// The text a number form must be, from the standard library's shortest scientific text
// ("-1.25e-07"): its digits laid out plainly while the exponent of the first lies in
// [plain_min, plain_max], whole numbers with ".0" when `whole_point` is set; else "1.25e-7".
template <class F>
std::string expected_text(F value, int plain_min, int plain_max, bool whole_point) {
    char sci[64];
    const char* end = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific).ptr;
    const auto [digits, exponent] = significant(std::string_view(sci, std::size_t(end - sci)));
    const std::string sign = std::signbit(value) ? "-" : "";
    const auto count = int(digits.size());
    if (exponent < plain_min || exponent > plain_max)
        return sign + digits.substr(0, 1) + (count > 1 ? "." + digits.substr(1) : "") +
               (exponent < 0 ? "e-" : "e+") + std::to_string(std::abs(exponent));
    if (exponent < 0) return sign + "0." + std::string(std::size_t(-exponent - 1), '0') + digits;
    if (count > exponent + 1)
        return sign + digits.substr(0, std::size_t(exponent + 1)) + "." + digits.substr(std::size_t(exponent + 1));
    return sign + digits + std::string(std::size_t(exponent + 1 - count), '0') + (whole_point ? ".0" : "");
}

// What put(p, value) writes into a room of `room` bytes; fails the test when it fills
// a byte beyond that room.
template <class F>
std::string written(char* (*put)(char*, F), F value, std::size_t room) {
    char buffer[128];
    std::memset(buffer, '#', sizeof buffer);
    char* const end = put(buffer, value);
    EXPECT_EQ(std::string_view(buffer + room, 16), std::string(16, '#')) << "beyond the room of " << value;
    return std::string(buffer, std::size_t(end - buffer));
}

// Random bit patterns of every kind (all exponents, subnormals, whole numbers from 2^24
// up, both zeros, the extremes) in each form: byte for byte what the standard library's
// shortest digits give, and nothing written past the room the form promises.
TEST(JsonNumber, EveryFormMatchesTheShortestDigitsByteForByte) {
    std::vector<std::uint32_t> float_bits = {0u, 0x80000000u, 1u, 0x807fffffu, 0x00800000u, 0x7f7fffffu,
                                             0xff7fffffu, 0x4b800000u, 0x4b800001u, 0x5f000000u};
    std::vector<std::uint64_t> double_bits = {0ull, 1ull << 63, 1ull, 0x7fefffffffffffffull, 0x0010000000000000ull};
    std::uint64_t state = 20240601;
    const auto next = [&] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return state ^ (state >> 29);
    };
    for (int i = 0; i < 400000; ++i) {
        const std::uint64_t r = next();
        float_bits.push_back(std::uint32_t(r >> 32));                      // any exponent
        float_bits.push_back(std::uint32_t(r) & 0x807fffffu);              // subnormals
        float_bits.push_back(((150u + std::uint32_t(r >> 40) % 105u) << 23) |  // whole, 2^24 up
                             (std::uint32_t(r) & 0x807fffffu));
        double_bits.push_back(next());
    }
    for (std::uint32_t bits : float_bits) {
        const float f = std::bit_cast<float>(bits);
        if (!std::isfinite(f)) continue;
        ASSERT_EQ(written(json::put_float, f, json::max_number_chars), expected_text(f, -6, 12, true));
        ASSERT_EQ(written(json::put_float_plain, f, json::max_plain_float_chars),
                  expected_text(f, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), false));
        ASSERT_EQ(written(json::put_double, double(f), json::max_number_chars), expected_text(double(f), -5, 15, true));
    }
    for (std::uint64_t bits : double_bits) {
        const double d = std::bit_cast<double>(bits);
        if (!std::isfinite(d)) continue;
        ASSERT_EQ(written(json::put_double, d, json::max_number_chars), expected_text(d, -5, 15, true));
    }
}

TEST(JsonNumber, FewDecimalsMatchTheShortestDigits) {
    // Values of at most four decimals take their own road; it must agree with the
    // library's shortest form everywhere, signs, zeros and carries included.
    std::vector<double> values = {0.0, -0.0, 0.0001, -0.0001, 0.1, 0.5, 1.0, 2.2, 9.9999, 10.0,
                                  123456.7891, -98765.4321, 99999999999.9999, 0.1000000015};
    std::uint64_t state = 12345;
    for (int i = 0; i < 200000; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const double n = double(std::int64_t(state >> 20) % 2000000000) - 1e9;
        values.push_back(n / 1e4);
        values.push_back(double(float(n / 1e4)));  // widened floats mostly leave this road
    }
    for (double d : values) {
        char sci[64];
        const char* end = std::to_chars(sci, sci + sizeof sci, d, std::chars_format::scientific).ptr;
        const std::string text = double_text(d);
        ASSERT_EQ(significant(text), significant(std::string_view(sci, std::size_t(end - sci)))) << text;
        ASSERT_EQ(std::strtod(text.c_str(), nullptr), d) << text;
        ASSERT_EQ(std::signbit(std::strtod(text.c_str(), nullptr)), std::signbit(d)) << text;
    }
    EXPECT_EQ(double_text(-0.0), "-0.0");
    EXPECT_EQ(double_text(32.0), "32.0");
    EXPECT_EQ(double_text(2.25), "2.25");
    EXPECT_EQ(double_text(double(0.1f)), "0.10000000149011612");
}

// round(): halves away from zero. Not the C library's: MinGW's adds a half first, which
// takes 0.49999999999999994 up to 1.
double rounded(double x) {
    const double whole = std::trunc(x);
    return std::fabs(x - whole) >= 0.5 ? whole + std::copysign(1.0, x) : whole;
}

TEST(JsonNumber, TenThousandthsAreWrittenAsTheirQuotient) {
    // A value times 10^4 is rounded, halves away from zero, and reads as the double
    // nearest n / 10^4 for that whole n, whatever road that takes: negative zero (also
    // from a negative value that rounds to zero), carries, halves, the edge of the plain
    // layout, and beyond.
    std::vector<double> scaled = {0.0,      -0.0,        1.0,   -1.0,   9999.0, 10000.0, -22000.0, 5.0,
                                  0.5,      -0.5,        0.49999999999999994, -0.4, 9999.5, -9999.5, 2.5,
                                  1e15 - 1, -(1e15 - 1), 1e15 - 0.5, 1e15, -1e15, 1e19, 1e300,
                                  std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
    std::uint64_t state = 777;
    for (int i = 0; i < 200000; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const double x = double(std::int64_t(state >> 13) % 2000000000000000) / (1 + i % 1000);
        scaled.push_back(i % 2 == 0 ? rounded(x) : x);
        scaled.push_back(rounded(x) + (i % 3 == 0 ? 0.5 : -0.5));
    }
    for (double x : scaled) {
        char fast[64], general[64];
        const std::string_view a(fast, std::size_t(json::put_ten_thousandths(fast, x) - fast));
        const std::string_view b(general, std::size_t(json::put_double(general, rounded(x) / 1e4) - general));
        ASSERT_EQ(a, b) << x;
    }
}

TEST(JsonNumber, Integers) {
    std::string out;
    json::append_uint(out, 18446744073709551615ull);
    out += ' ';
    json::append_int(out, std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(out, "18446744073709551615 -9223372036854775808");
}

}  // namespace
