#include "json/json_number.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace json {
namespace {

// Short copies as plain loops: the pieces here are a few bytes, less than a call costs.
char* copy_chars(char* p, const char* from, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) p[i] = from[i];
    return p + n;
}

char* fill_zeros(char* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) p[i] = '0';
    return p + n;
}

// Writes the significant digits (no leading or trailing zeros) with the decimal exponent
// of the first one: plain when the exponent lies in [plain_min, plain_max], else exponent
// form. A plain whole number ends in ".0" when `whole_point` is set.
char* lay_out(char* p, bool negative, const char* digits, std::size_t count, int exponent, int plain_min,
              int plain_max, bool whole_point = true) {
    if (negative) *p++ = '-';
    if (exponent < plain_min || exponent > plain_max) {
        *p++ = digits[0];
        if (count > 1) {
            *p++ = '.';
            p = copy_chars(p, digits + 1, count - 1);
        }
        *p++ = 'e';
        *p++ = exponent < 0 ? '-' : '+';
        return std::to_chars(p, p + 4, exponent < 0 ? -exponent : exponent).ptr;
    }
    if (exponent < 0) {
        *p++ = '0';
        *p++ = '.';
        p = fill_zeros(p, std::size_t(-exponent - 1));
        return copy_chars(p, digits, count);
    }
    const std::size_t whole = std::size_t(exponent) + 1;
    if (count <= whole) {
        p = copy_chars(p, digits, count);
        p = fill_zeros(p, whole - count);
        if (!whole_point) return p;
        *p++ = '.';
        *p++ = '0';
        return p;
    }
    p = copy_chars(p, digits, whole);
    *p++ = '.';
    return copy_chars(p, digits + whole, count - whole);
}

// The general road: to_chars' shortest scientific text ("-4.8e-01", "1e+20", "0e+00").
template <class F>
char* put_via_to_chars(char* p, F value, int plain_min, int plain_max, bool whole_point = true) {
    char sci[max_number_chars];
    const char* const end = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific).ptr;
    const char* s = sci;
    const bool negative = *s == '-';
    if (negative) ++s;
    char digits[24];
    std::size_t count = 0;
    for (; *s != 'e'; ++s)
        if (*s != '.') digits[count++] = *s;
    const bool exponent_negative = s[1] == '-';
    int exponent = 0;
    for (s += 2; s < end; ++s) exponent = exponent * 10 + (*s - '0');
    return lay_out(p, negative, digits, count, exponent_negative ? -exponent : exponent, plain_min, plain_max,
                   whole_point);
}

constexpr double powers_of_ten[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11};
// Nearest doubles to 10^-n: no float lies between one of them and the true power, so
// comparing a float against them is as good as comparing against the power itself.
constexpr double negative_powers_of_ten[] = {1e0, 1e-1, 1e-2, 1e-3, 1e-4, 1e-5, 1e-6};

// Shortest single-precision digits found with exact double arithmetic, for the common
// case: 1e-6 <= |f| < 1e9 and a shortest form with at most 8 decimals. In that range a
// float times 10^t (t <= 8) is exact in double, and a decimal with at most 8 decimals
// divided in double rounds to the same float as the decimal itself, so every test below
// is exact. Returns false where it cannot decide (and for exact ties), leaving the
// general road to answer.
bool shortest_float_digits(float f, std::uint64_t& digits, int& q) {
    const double v = std::fabs(double(f));
    if (!(v >= 1e-6 && v < 1e9)) return false;
    int k0 = 0;  // decimal exponent of the first significant digit
    while (k0 < 8 && v >= powers_of_ten[k0 + 1]) ++k0;
    if (v < 1.0) {
        k0 = -1;
        while (k0 > -6 && v < negative_powers_of_ten[-k0]) --k0;
    }
    for (int k = 1; k <= 9; ++k) {
        q = k0 + 1 - k;
        if (q < -8) return false;
        // The two k-digit decimals around v: low and low + 1 steps of 10^q, and the sign
        // of v minus their midpoint.
        double low, above_mid;
        if (q >= 0) {
            const double step = powers_of_ten[q];
            low = double(std::uint64_t(v / step));  // v / step < 2^53: truncation is floor
            if (low * step > v) low -= 1;  // the division may round across an integer
            if ((low + 1) * step <= v) low += 1;
            above_mid = 2 * v - (2 * low + 1) * step;
        } else {
            const double y = v * powers_of_ten[-q];  // exact: at most 24 + 19 significant bits
            low = double(std::uint64_t(y));
            above_mid = 2 * (y - low) - 1;
        }
        const auto reads_back = [&](double d) {
            return float(q >= 0 ? d * powers_of_ten[q] : d / powers_of_ten[-q]) == float(v);
        };
        const bool low_ok = low > 0 && reads_back(low);
        const bool high_ok = reads_back(low + 1);
        if (!low_ok && !high_ok) continue;
        if (low_ok && high_ok && above_mid == 0) return false;
        digits = std::uint64_t(low_ok && (!high_ok || above_mid < 0) ? low : low + 1);
        while (digits % 10 == 0) {  // a carry such as 9.99 -> 10.0
            digits /= 10;
            ++q;
        }
        return true;
    }
    return false;
}

char* put_float_digits(char* p, float value, std::uint64_t digits, int q) {
    char text[24];
    const std::size_t count = std::size_t(std::to_chars(text, text + sizeof text, digits).ptr - text);
    return lay_out(p, std::signbit(value), text, count, q + int(count) - 1, -6, 12);
}

// n / 10^4 for a whole n below 10^15: the whole part, a point, then the four decimals
// without trailing zeros, or a single 0.
char* put_decimal_ten_thousandths(char* p, bool negative, std::uint64_t n) {
    if (negative) *p++ = '-';
    p = std::to_chars(p, p + 16, n / 10000).ptr;
    *p++ = '.';
    std::uint64_t fraction = n % 10000;
    if (fraction == 0) {
        *p++ = '0';
        return p;
    }
    int places = 4;
    while (fraction % 10 == 0) fraction /= 10, --places;
    for (int i = places - 1; i >= 0; --i, fraction /= 10) p[i] = char('0' + fraction % 10);
    return p + places;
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
    return put_via_to_chars(p, value, -5, 15);
}

char* put_float(char* p, float value) {
    if (!std::isfinite(value)) return put_null(p);
    std::uint64_t digits;
    int q;
    if (shortest_float_digits(value, digits, q)) return put_float_digits(p, value, digits, q);
    return put_via_to_chars(p, value, -6, 12);
}

char* put_ten_thousandths(char* p, double n) {
    // The double nearest n / 10^4 reads n back when scaled, so its form is n's digits.
    if (!(std::fabs(n) < 1e15)) return put_double(p, n / 1e4);
    return put_decimal_ten_thousandths(p, std::signbit(n), std::uint64_t(std::fabs(n)));
}

char* put_float_plain(char* p, float value) {
    return put_via_to_chars(p, value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), false);
}

char* put_uint(char* p, std::uint64_t value) { return std::to_chars(p, p + max_number_chars, value).ptr; }
char* put_int(char* p, std::int64_t value) { return std::to_chars(p, p + max_number_chars, value).ptr; }

void append_double(std::string& out, double value) { append_with(out, value, put_double); }
void append_float(std::string& out, float value) { append_with(out, value, put_float); }
void append_uint(std::string& out, std::uint64_t value) { append_with(out, value, put_uint); }
void append_int(std::string& out, std::int64_t value) { append_with(out, value, put_int); }

}  // namespace json
