#include "json_number.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace json {
namespace {

// Lays out to_chars' shortest scientific text ("-4.8e-01", "1e+20", "0e+00") in the
// system's form: plain when the exponent lies in [plain_min, plain_max], else exponent form.
void append_laid_out(std::string& out, std::string_view sci, int plain_min, int plain_max) {
    if (sci.front() == '-') {
        out += '-';
        sci.remove_prefix(1);
    }
    const std::size_t e_at = sci.find('e');
    char digits[24];
    std::size_t count = 0;
    for (std::size_t i = 0; i < e_at; ++i)
        if (sci[i] != '.') digits[count++] = sci[i];
    int exponent = 0;
    std::from_chars(sci.data() + e_at + (sci[e_at + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exponent);

    if (exponent < plain_min || exponent > plain_max) {
        out += digits[0];
        if (count > 1) {
            out += '.';
            out.append(digits + 1, count - 1);
        }
        out += exponent < 0 ? "e-" : "e+";
        append_int(out, std::abs(exponent));
        return;
    }
    if (exponent < 0) {
        out += "0.";
        out.append(std::size_t(-exponent - 1), '0');
        out.append(digits, count);
        return;
    }
    const std::size_t whole = std::size_t(exponent) + 1;
    if (count <= whole) {
        out.append(digits, count);
        out.append(whole - count, '0');
        out += ".0";
    } else {
        out.append(digits, whole);
        out += '.';
        out.append(digits + whole, count - whole);
    }
}

template <class F>
void append_shortest(std::string& out, F value, int plain_min, int plain_max) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char buf[40];
    const auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    append_laid_out(out, std::string_view(buf, std::size_t(result.ptr - buf)), plain_min, plain_max);
}

}  // namespace

void append_double(std::string& out, double value) { append_shortest(out, value, -5, 15); }

void append_float(std::string& out, float value) { append_shortest(out, value, -6, 12); }

void append_uint(std::string& out, std::uint64_t value) {
    char buf[24];
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, result.ptr);
}

void append_int(std::string& out, std::int64_t value) {
    char buf[24];
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, result.ptr);
}

}  // namespace json
