#include "json/json_number.h"

#include <fmt/format.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace json {
namespace {

// "00", "01", ... "99": two digits per lookup.
constexpr std::array<char, 200> digit_pairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[2 * i] = char('0' + i / 10);
        pairs[2 * i + 1] = char('0' + i % 10);
    }
    return pairs;
}();

constexpr std::array<std::uint64_t, 20> powers_of_ten = [] {
    std::array<std::uint64_t, 20> powers{};
    std::uint64_t power = 1;
    for (std::uint64_t& p : powers) {
        p = power;
        power *= 10;
    }
    return powers;
}();

// How many decimal digits n has (1 for 0).
int digit_count(std::uint64_t n) {
    n |= 1;  // the same count, and zero counts as one digit
    // The bit length times log10(2), rounded down, is the count or one below it.
    const int guess = ((64 - std::countl_zero(n)) * 1233) >> 12;
    return guess + (n >= powers_of_ten[std::size_t(guess)]);
}

char* put_pair(char* p, std::uint32_t n) {
    std::memcpy(p, &digit_pairs[2 * n], 2);
    return p + 2;
}

// Exactly `width` digits of n, leading zeros included. Most numbers fit 32 bits, whose
// divisions by 100 cost half as much.
template <class Unsigned>
char* put_digits(char* p, Unsigned n, int width) {
    if constexpr (sizeof(Unsigned) > 4)
        if (n <= 0xffffffff) return put_digits(p, std::uint32_t(n), width);
    char* const end = p + width;
    char* at = end;
    for (; width >= 2; width -= 2, n /= 100) put_pair(at -= 2, std::uint32_t(n % 100));
    if (width == 1) at[-1] = char('0' + n % 10);
    return end;
}

// Eight digits of n < 10^8, leading zeros included, from four lookups that do not wait
// on each other.
void put_eight_digits(char* p, std::uint32_t n) {
    const std::uint32_t high = n / 10000, low = n % 10000;
    put_pair(p, high / 100);
    put_pair(p + 2, high % 100);
    put_pair(p + 4, low / 100);
    put_pair(p + 6, low % 100);
}

char* fill_zeros(char* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) p[i] = '0';
    return p + n;
}

// The shortest digits of a finite value, from Dragonbox: the fewest significant digits
// that read back to the same value, the nearest such when there is a choice. At most 9
// for a float, 17 for a double, right-aligned at `end` in a field of leading zeros and
// followed by 16 zeros, so that any run of them can be moved 16 bytes at a time.
struct ShortestDigits {
    static constexpr int end = 24;
    char field[end + 16];
    int count;     // without trailing zeros; one digit 0 for zero
    int exponent;  // the decimal exponent of the first digit
    const char* first() const { return field + end - count; }
};

template <class F>
ShortestDigits shortest_digits(F value) {
    // fmt's public formatting lays these digits out in its own forms and costs as much as
    // the standard library's to_chars; the digits alone cost a third of that.
    const auto decimal = fmt::detail::dragonbox::to_decimal(std::fabs(value));
    ShortestDigits d;
    d.count = digit_count(decimal.significand);
    d.exponent = decimal.exponent + d.count - 1;
    auto rest = decimal.significand;
    char* at = d.field + ShortestDigits::end;
    std::memcpy(at, "0000000000000000", 16);
    for (int eights = sizeof rest > 4 ? 2 : 1; eights > 0; --eights, rest /= 100000000)
        put_eight_digits(at -= 8, std::uint32_t(rest % 100000000));
    at[-1] = char('0' + rest);
    return d;
}

// Puts `count` (at most 17) of the digits at p, as one or two moves of 16 bytes that
// overlap, whatever the count: it writes max(count, 16) bytes. Bytes past the digits'
// end are overwritten by what follows or left beyond the end of the text, and the
// callers' room allows for them (max_number_chars, max_plain_float_chars).
char* put_digit_run(char* p, const char* digits, int count) {
    std::memcpy(p, digits, 16);
    if (count > 16) std::memcpy(p + count - 16, digits + count - 16, 16);
    return p + count;
}

// Writes the shortest digits with the decimal exponent of the first one: plain when that
// exponent lies in [plain_min, plain_max], else exponent form ("1.5e+20"). A plain whole
// number ends in ".0" when `whole_point` is set.
template <class F>
char* lay_out(char* p, F value, int plain_min, int plain_max, bool whole_point = true) {
    if (std::signbit(value)) *p++ = '-';
    const ShortestDigits d = shortest_digits(value);
    const char* const digits = d.first();
    const int count = d.count, exponent = d.exponent;
    if (exponent < plain_min || exponent > plain_max) {
        *p++ = digits[0];
        if (count > 1) {
            *p++ = '.';
            p = put_digit_run(p, digits + 1, count - 1);
        }
        *p++ = 'e';
        *p++ = exponent < 0 ? '-' : '+';
        const auto magnitude = std::uint32_t(exponent < 0 ? -exponent : exponent);
        return put_digits(p, magnitude, digit_count(magnitude));
    }
    if (exponent < 0) {
        *p++ = '0';
        *p++ = '.';
        p = fill_zeros(p, std::size_t(-exponent - 1));
        return put_digit_run(p, digits, count);
    }
    const int whole = exponent + 1;
    if (count > whole) {
        put_digit_run(p, digits, whole);
        p[whole] = '.';
        put_digit_run(p + whole + 1, digits + whole, count - whole);
        return p + count + 1;
    }
    p = fill_zeros(put_digit_run(p, digits, count), std::size_t(whole - count));
    if (!whole_point) return p;
    *p++ = '.';
    *p++ = '0';
    return p;
}

// n / 10^4 for a whole n up to 10^15: the whole part, a point, then the four decimals
// without trailing zeros, or a single 0.
template <class Unsigned>
char* put_decimal_ten_thousandths(char* p, bool negative, Unsigned n) {
    if constexpr (sizeof(Unsigned) > 4)
        if (n <= 0xffffffff) return put_decimal_ten_thousandths(p, negative, std::uint32_t(n));
    if (negative) *p++ = '-';
    const Unsigned whole = n / 10000;
    if (whole < 10) *p++ = char('0' + whole);
    else p = put_digits(p, whole, digit_count(whole));
    *p++ = '.';
    const auto fraction = std::uint32_t(n - whole * 10000);
    const std::uint32_t high = fraction / 100, low = fraction % 100;
    put_pair(put_pair(p, high), low);  // all four, then the trailing zeros are left off
    return p + (low != 0 ? (low % 10 != 0 ? 4 : 3) : (high % 10 != 0 ? 2 : 1));
}

// Numbers with at most four decimals (the ribbon's rounded coordinates, frame rates,
// loop lengths): value is the double nearest to n / 10^4, so those digits, with trailing
// zeros dropped, are its shortest form, and they are written without the general road.
// |n| < 10^15 keeps the layout plain. Returns nullptr for every other value.
char* put_short_decimal(char* p, double value) {
    const double scaled = std::nearbyint(value * 1e4);
    if (!(std::fabs(scaled) < 1e15) || scaled / 1e4 != value) return nullptr;
    return put_decimal_ten_thousandths(p, std::signbit(value), std::uint64_t(std::fabs(scaled)));
}

char* put_null(char* p) {
    std::memcpy(p, "null", 4);
    return p + 4;
}

template <class T>
void append_with(std::string& out, T value, char* (*put)(char*, T)) {
    char buf[max_number_chars];
    out.append(buf, put(buf, value));
}

}  // namespace

char* put_double(char* p, double value) {
    if (!std::isfinite(value)) return put_null(p);
    if (char* end = put_short_decimal(p, value)) return end;
    return lay_out(p, value, -5, 15);
}

char* put_float(char* p, float value) {
    if (!std::isfinite(value)) return put_null(p);
    return lay_out(p, value, -6, 12);
}

char* put_ten_thousandths(char* p, double scaled) {
    const double magnitude = std::fabs(scaled);
    if (magnitude < 1e15) {
        // Below 2^53 the fraction magnitude - n is exact, so halves are found exactly.
        auto n = std::uint64_t(magnitude);
        n += magnitude - double(n) >= 0.5;
        return put_decimal_ten_thousandths(p, std::signbit(scaled), n);
    }
    return put_double(p, std::round(scaled) / 1e4);  // NaN and the infinities too
}

char* put_float_plain(char* p, float value) {
    return lay_out(p, value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), false);
}

char* put_uint(char* p, std::uint64_t value) { return put_digits(p, value, digit_count(value)); }
char* put_int(char* p, std::int64_t value) {
    if (value < 0) *p++ = '-';
    return put_uint(p, value < 0 ? 0 - std::uint64_t(value) : std::uint64_t(value));
}

void append_double(std::string& out, double value) { append_with(out, value, put_double); }
void append_float(std::string& out, float value) { append_with(out, value, put_float); }
void append_uint(std::string& out, std::uint64_t value) { append_with(out, value, put_uint); }
void append_int(std::string& out, std::int64_t value) { append_with(out, value, put_int); }

}  // namespace json
