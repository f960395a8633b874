/*
 * Implements the Reader cursor: pos_ only moves forward, peek and skip_whitespace stop it at the
 * next significant byte, and each read_* method takes one scalar, leaving pos_ at the offending
 * byte on error so error_at can place it. Container steps take an element index counting from 0,
 * so the caller's loop needs no comma before its first element. Strings without escapes come back
 * as views into the text; escaped ones are decoded into scratch_, which the next escaped string
 * overwrites.
 */
#include "json/json_reader.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "json/json_number.h"
#include "json/json_scan.h"
#include "platform/utf8.h"

namespace json {
namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

constexpr std::string_view eof_in_string = "EOF while parsing a string";

}  // namespace

int Reader::skip_whitespace() {
    const char* const begin = text_.data();
    const char* const end = begin + text_.size();
    const char* p = begin + pos_;
    for (;;) {
        if (p == end) {
            pos_ = text_.size();
            return -1;
        }
        const char c = *p;
        // Stops at any byte above a blank and at any control byte other than the four blanks, so
        // such a byte is returned like any other.
        if (static_cast<unsigned char>(c) > ' ' || (c != ' ' && c != '\n' && c != '\r' && c != '\t')) {
            pos_ = std::size_t(p - begin);
            return static_cast<unsigned char>(c);
        }
        ++p;
        if constexpr (std::endian::native == std::endian::little) {
            // Indents of pretty text: the blanks of a word at once.
            constexpr std::uint64_t blanks = 0x2020202020202020ull;
            while (end - p >= 8) {
                std::uint64_t word;
                std::memcpy(&word, p, 8);
                if (word != blanks) {
                    // On little-endian hosts the first byte in memory is the lowest of the word,
                    // so the trailing zero bits of word ^ blanks over 8 count the leading blanks:
                    // two blanks then a line feed put the first set bit in bits 16..23, giving 2.
                    // The outer loop then examines the byte where the scan stopped.
                    p += std::countr_zero(word ^ blanks) / 8;
                    break;
                }
                p += 8;
            }
        }
    }
}

std::string Reader::error_at(std::string_view message, std::size_t offset) const {
    const std::string_view before = text_.substr(0, offset);
    const std::size_t line_start = before.rfind('\n') + 1;  // npos + 1 is 0: the first line
    const std::size_t line = 1 + std::size_t(std::count(before.begin(), before.begin() + line_start, '\n'));
    const std::size_t column = std::min(offset + 1, text_.size()) - line_start;
    std::string out(message);
    out += " at line ";
    append_uint(out, line);
    out += " column ";
    append_uint(out, column);
    return out;
}

std::unexpected<std::string> Reader::fail_here(std::string_view message) const {
    return std::unexpected(error_at(message, pos_));
}

std::unexpected<std::string> Reader::fail_behind(std::string_view message) const {
    // Clamped so an error at the start of the text does not wrap below offset 0.
    return std::unexpected(error_at(message, pos_ == 0 ? 0 : pos_ - 1));
}

std::expected<Value, std::string> Reader::read_scalar() {
    const int c = peek();
    switch (c) {
    case -1: return fail_here("EOF while parsing a value");
    case 'n': return read_literal("null", Value::null());
    case 't': return read_literal("true", Value::boolean(true));
    case 'f': return read_literal("false", Value::boolean(false));
    case '"': {
        auto text = read_string();
        if (!text) return std::unexpected(std::move(text.error()));
        // Copied into the value because the view dies with the next string read.
        return Value::string(std::string(*text));
    }
    default:
        if (c == '-' || (c >= '0' && c <= '9')) return read_number();
        return fail_here("expected value");
    }
}

std::expected<Value, std::string> Reader::read_literal(std::string_view word, Value value) {
    // pos_ stays on the first byte that differs, so "nulx" fails at the x; bytes after the word
    // are left for the caller to judge.
    for (const char want : word) {
        if (pos_ >= text_.size()) return fail_here("EOF while parsing a value");
        if (text_[pos_] != want) return fail_here("expected ident");
        ++pos_;
    }
    return value;
}

namespace {

// Up to 19 digits always fit in 64 bits.
std::uint64_t digits_value(const char* p, const char* end) {
    std::uint64_t value = 0;
    for (; p < end; ++p) value = value * 10 + unsigned(*p - '0');
    return value;
}

}  // namespace

std::expected<Value, std::string> Reader::read_number() {
    const char* const begin = text_.data();
    const char* const end = begin + text_.size();
    const char* const start = begin + pos_;
    const char* p = start;
    // The unsigned subtraction wraps bytes below '0' to large values, so one comparison tests for
    // a digit; the end check comes first so no byte past the text is read.
    const auto digit_at = [end](const char* at) { return at < end && unsigned(*at - '0') < 10; };
    const auto skip_digits = [&] {
        while (digit_at(p)) ++p;
    };
    const auto fail_at = [&](const char* at) {
        pos_ = std::size_t(at - begin);
        return fail_here("invalid number");
    };

    // The grammar first: -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?
    const bool negative = *p == '-';
    if (negative) ++p;
    if (!digit_at(p)) return fail_at(p);
    const char* const int_start = p;
    // A leading zero may not be followed by a digit: "01" fails at the 1.
    if (*p == '0') {
        ++p;
        if (digit_at(p)) return fail_at(p);
    } else {
        skip_digits();
    }
    const char* const int_end = p;
    const char* fraction_start = p;
    const char* fraction_end = p;
    if (p < end && *p == '.') {
        ++p;
        // A point needs a digit after it: "1." and "1.e5" fail at the byte after the point.
        if (!digit_at(p)) return fail_at(p);
        fraction_start = p;
        skip_digits();
        fraction_end = p;
    }
    const bool has_exponent = p < end && (*p == 'e' || *p == 'E');
    std::int64_t exponent = 0;
    if (has_exponent) {
        ++p;
        bool exponent_negative = false;
        if (p < end && (*p == '+' || *p == '-')) exponent_negative = *p++ == '-';
        if (!digit_at(p)) return fail_at(p);
        // Exponent digits stop counting once the value reaches 10^9, so a long exponent cannot
        // overflow; from_chars still receives every digit.
        for (; digit_at(p); ++p)
            if (exponent < 1000000000) exponent = exponent * 10 + (*p - '0');
        if (exponent_negative) exponent = -exponent;
    }
    // Set before any conversion, so fail_behind on a range error points at the number's last byte.
    pos_ = std::size_t(p - begin);

    const std::size_t int_digits = std::size_t(int_end - int_start);
    const std::size_t fraction_digits = std::size_t(fraction_end - fraction_start);
    if (fraction_digits == 0 && !has_exponent) {
        // An integer: kept as one while it fits in 64 bits.
        std::uint64_t whole = digits_value(int_start, int_end - (int_digits == 20 ? 1 : 0));
        // Twenty digits may still fit: the first 19 are summed, then the last is added only if
        // whole * 10 + last stays within UINT64_MAX. "18446744073709551615" fits;
        // "18446744073709551616" does not and becomes a double. More than 20 digits never fit, and
        // their wrapped sum is unused.
        bool fits = int_digits < 20;
        if (int_digits == 20) {
            const unsigned last = unsigned(int_end[-1] - '0');
            fits = whole <= (UINT64_MAX - last) / 10;
            whole = whole * 10 + last;
        }
        // Non-negative values, and "-0", come back unsigned; a negative magnitude up to 2^63
        // becomes a signed integer, 0 - whole wrapping so that 2^63 gives INT64_MIN. Anything
        // larger falls through to from_chars as a double.
        if (fits && (!negative || whole == 0)) return Value::uinteger(whole);
        if (fits && whole <= std::uint64_t(INT64_MAX) + 1) return Value::integer(std::int64_t(0 - whole));
    } else if (int_digits + fraction_digits <= 19) {
        // An exact significand scaled by an exact power of ten rounds once: the result
        // is the correctly rounded double, without the general conversion.
        static constexpr double powers_of_ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        std::uint64_t significand = digits_value(int_start, int_end);
        for (const char* f = fraction_start; f < fraction_end; ++f) significand = significand * 10 + unsigned(*f - '0');
        const std::int64_t scale = exponent - std::int64_t(fraction_digits);
        // Integers up to 2^53 and powers of ten up to 1e22 are exact doubles, so one
        // multiplication or division rounds once. "0.001" gives significand 1 and scale -3, so 1 /
        // 1e3; leading zeros count toward the 19 digits.
        if (significand <= (std::uint64_t(1) << 53) && scale >= -22 && scale <= 22) {
            double value = double(significand);
            value = scale < 0 ? value / powers_of_ten[-scale] : value * powers_of_ten[scale];
            // The sign is applied last, so "-0.0" keeps negative zero.
            return Value::number(negative ? -value : value);
        }
    }

    double value = 0.0;
    // from_chars takes the whole span from the sign, and leaves value untouched when the result is
    // out of range.
    const auto result = std::from_chars(start, p, value);
    if (result.ec == std::errc::result_out_of_range) {
        // Beyond double range on the large side is an error; on the small side the
        // number is nearer zero than the smallest denormal and reads as a signed zero.
        const auto leading_zeros = std::find_if(fraction_start, fraction_end, [](char c) { return c != '0'; });
        // magnitude is the decimal exponent of the first significant digit: 1e400 gives 400 and
        // fails, while 0.0001e-400 gives -400 - 3 - 1 = -404 and reads as zero.
        const std::int64_t magnitude =
            exponent + (*int_start != '0' ? std::int64_t(int_digits) - 1
                                          : -std::int64_t(leading_zeros - fraction_start) - 1);
        if (magnitude > 0) return fail_behind("number out of range");
        value = negative ? -0.0 : 0.0;
    }
    return Value::number(value);
}

std::expected<unsigned, std::string> Reader::read_hex4() {
    unsigned code = 0;
    for (int i = 0; i < 4; ++i) {
        if (pos_ >= text_.size()) return fail_here(eof_in_string);
        // pos_ stays on a bad digit, so the error points at it.
        const int digit = hex_value(text_[pos_]);
        if (digit < 0) return fail_here("invalid escape");
        code = code * 16 + unsigned(digit);
        ++pos_;
    }
    return code;
}

std::expected<void, std::string> Reader::read_escape() {
    ++pos_;  // the backslash
    if (pos_ >= text_.size()) return fail_here(eof_in_string);
    const char c = text_[pos_];
    switch (c) {
    case '"': scratch_ += '"'; break;
    case '\\': scratch_ += '\\'; break;
    case '/': scratch_ += '/'; break;
    case 'b': scratch_ += '\b'; break;
    case 'f': scratch_ += '\f'; break;
    case 'n': scratch_ += '\n'; break;
    case 'r': scratch_ += '\r'; break;
    case 't': scratch_ += '\t'; break;
    case 'u': {
        ++pos_;
        auto code = read_hex4();
        if (!code) return std::unexpected(std::move(code.error()));
        std::uint32_t cp = *code;
        // A trailing surrogate may only follow a leading one; fail_behind points at its last hex
        // digit.
        if (cp >= 0xDC00 && cp <= 0xDFFF) return fail_behind("invalid unicode code point");
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (pos_ >= text_.size()) return fail_here(eof_in_string);
            if (text_[pos_] != '\\') return fail_here("lone leading surrogate in hex escape");
            ++pos_;
            if (pos_ >= text_.size()) return fail_here(eof_in_string);
            if (text_[pos_] != 'u') return fail_here("unexpected end of hex escape");
            ++pos_;
            auto low = read_hex4();
            if (!low) return std::unexpected(std::move(low.error()));
            if (*low < 0xDC00 || *low > 0xDFFF) return fail_behind("invalid unicode code point");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (*low - 0xDC00);
        }
        append_utf8(scratch_, cp);
        return {};
    }
    default: return fail_here("invalid escape");
    }
    ++pos_;
    return {};
}

std::expected<std::string_view, std::string> Reader::read_string() {
    const char* const base = text_.data();
    const char* const end = base + text_.size();
    ++pos_;  // the opening quote
    const std::size_t start = pos_;
    // plain_run gives how many bytes to take as they stand; when a quote stops it, the string had
    // no escapes.
    pos_ += detail::plain_run(base + pos_, end);
    if (pos_ < text_.size() && text_[pos_] == '"') {
        ++pos_;
        return text_.substr(start, pos_ - 1 - start);  // no escapes: a view into the text
    }
    // Replaces whatever scratch_ held, so a view returned earlier from it no longer shows that
    // string.
    scratch_.assign(base + start, pos_ - start);
    for (;;) {
        if (pos_ >= text_.size()) return fail_here(eof_in_string);
        const char c = text_[pos_];
        if (c == '"') {
            ++pos_;
            return std::string_view(scratch_);
        }
        // A byte that ends the run and is neither a quote nor a backslash is reported as a control
        // character.
        if (c != '\\') return fail_here("control character (\\u0000-\\u001F) found while parsing a string");
        if (auto escaped = read_escape(); !escaped) return std::unexpected(std::move(escaped.error()));
        const std::size_t run = detail::plain_run(base + pos_, end);
        scratch_.append(base + pos_, run);
        pos_ += run;
    }
}

std::expected<bool, std::string> Reader::has_element(std::size_t index) {
    int c = peek();
    if (c == ']') {
        ++pos_;
        return false;
    }
    if (c == -1) return fail_here("EOF while parsing a list");
    // The first element needs no comma, so "[,1]" returns true here and then fails at the comma
    // with "expected value".
    if (index == 0) return true;
    if (c != ',') return fail_here("expected `,` or `]`");
    ++pos_;
    c = peek();
    // Only ']' is checked after the comma; any other byte is left for the element's reader to
    // judge.
    if (c == ']') return fail_here("trailing comma");
    return true;
}

std::expected<void, std::string> Reader::end_fixed_array() {
    const int c = peek();
    if (c == ']') {
        ++pos_;
        return {};
    }
    if (c == -1) return fail_here("EOF while parsing a list");
    // A comma before ']' is "trailing comma"; a comma before anything else, or any other byte, is
    // "trailing characters" at the byte where pos_ then stands.
    if (c == ',') {
        ++pos_;
        if (peek() == ']') return fail_here("trailing comma");
    }
    return fail_here("trailing characters");
}

std::expected<std::optional<std::string_view>, std::string> Reader::next_key(std::size_t index) {
    int c = peek();
    if (c == '}') {
        ++pos_;
        return std::nullopt;
    }
    // At the end of the text the comma check is skipped, so an unclosed object reports "EOF while
    // parsing an object" for every index.
    if (index > 0 && c != -1) {
        if (c != ',') return fail_here("expected `,` or `}`");
        ++pos_;
        c = peek();
        if (c == '}') return fail_here("trailing comma");
    }
    if (c == -1) return fail_here("EOF while parsing an object");
    if (c != '"') return fail_here("key must be a string");
    auto key = read_string();
    if (!key) return std::unexpected(std::move(key.error()));
    c = peek();
    if (c == -1) return fail_here("EOF while parsing an object");
    if (c != ':') return fail_here("expected `:`");
    ++pos_;
    // The view points into the text or into scratch_, so it lasts only until the next string read.
    return *key;
}

std::expected<void, std::string> Reader::skip_value() {
    // No recursion, so any depth can be skipped, and one bit per open bracket (set for an
    // object): a text nested millions deep costs an eighth of a byte a level.
    std::vector<bool> open;
    bool just_opened = false;  // the innermost bracket has no element yet
    for (;;) {
        // Each pass takes one scalar or one opening bracket; strings go straight to read_string so
        // no Value is built for them.
        const int c = peek();
        if (c == '[' || c == '{') {
            enter();
            open.push_back(c == '{');
            just_opened = true;
        } else if (c == '"') {
            if (auto s = read_string(); !s) return std::unexpected(std::move(s.error()));
        } else if (auto v = read_scalar(); !v) {
            return std::unexpected(std::move(v.error()));
        }
        // Close every container that ends here; stop where the next value begins.
        for (;;) {
            if (open.empty()) return {};
            const std::size_t index = just_opened ? 0 : 1;  // only the first element has no comma
            just_opened = false;
            if (open.back()) {
                auto key = next_key(index);
                if (!key) return std::unexpected(std::move(key.error()));
                // A key with its colon, or an element, follows: leave the closing loop to read
                // that value. Otherwise the container is closed and its parent is checked with
                // index 1, since it already holds this element; "[[]]" closes both brackets in one
                // pass.
                if (*key) break;
            } else {
                auto more = has_element(index);
                if (!more) return std::unexpected(std::move(more.error()));
                if (*more) break;
            }
            open.pop_back();
        }
    }
}

// Only peek's whitespace skip runs, so any other byte fails at its own position.
std::expected<void, std::string> Reader::finish() {
    if (peek() != -1) return fail_here("trailing characters");
    return {};
}

}  // namespace json
