#include "json_reader.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <utility>
#include <vector>

#include "json_number.h"
#include "json_scan.h"

namespace json {
namespace {

bool is_digit(int c) { return c >= '0' && c <= '9'; }

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void append_utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

constexpr std::string_view eof_in_string = "EOF while parsing a string";

}  // namespace

int Reader::peek() {
    while (pos_ < text_.size()) {
        const char c = text_[pos_];
        if (c != ' ' && c != '\n' && c != '\r' && c != '\t') return static_cast<unsigned char>(c);
        ++pos_;
    }
    return -1;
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
        return Value::string(std::string(*text));
    }
    default:
        if (c == '-' || is_digit(c)) return read_number();
        return fail_here("expected value");
    }
}

std::expected<Value, std::string> Reader::read_literal(std::string_view word, Value value) {
    for (const char want : word) {
        if (pos_ >= text_.size()) return fail_here("EOF while parsing a value");
        if (text_[pos_] != want) return fail_here("expected ident");
        ++pos_;
    }
    return value;
}

std::expected<Value, std::string> Reader::read_number() {
    const std::size_t start = pos_;
    const std::size_t n = text_.size();
    auto digit_at = [&](std::size_t i) { return i < n && is_digit(text_[i]); };

    const bool negative = text_[pos_] == '-';
    if (negative) ++pos_;
    if (!digit_at(pos_)) return fail_here("invalid number");

    // Integer part, gathered as an unsigned 64-bit value while it fits.
    const std::size_t int_start = pos_;
    std::uint64_t mantissa = 0;
    bool fits = true;
    if (text_[pos_] == '0') {
        ++pos_;
        if (digit_at(pos_)) return fail_here("invalid number");
    } else {
        while (digit_at(pos_)) {
            const unsigned d = unsigned(text_[pos_] - '0');
            if (mantissa > (UINT64_MAX - d) / 10) fits = false;
            mantissa = mantissa * 10 + d;
            ++pos_;
        }
    }
    const std::size_t int_end = pos_;

    bool is_float = false;
    std::size_t leading_fraction_zeros = 0;
    if (pos_ < n && text_[pos_] == '.') {
        ++pos_;
        if (!digit_at(pos_)) return fail_here("invalid number");
        while (pos_ < n && text_[pos_] == '0') ++pos_, ++leading_fraction_zeros;
        while (digit_at(pos_)) ++pos_;
        is_float = true;
    }
    std::int64_t exponent = 0;
    if (pos_ < n && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
        ++pos_;
        bool exponent_negative = false;
        if (pos_ < n && (text_[pos_] == '+' || text_[pos_] == '-')) exponent_negative = text_[pos_++] == '-';
        if (!digit_at(pos_)) return fail_here("invalid number");
        while (digit_at(pos_)) {
            if (exponent < 1000000000) exponent = exponent * 10 + (text_[pos_] - '0');
            ++pos_;
        }
        if (exponent_negative) exponent = -exponent;
        is_float = true;
    }

    if (!is_float && fits) {
        if (!negative || mantissa == 0) return Value::uinteger(mantissa);
        if (mantissa <= std::uint64_t(INT64_MAX) + 1) return Value::integer(std::int64_t(0 - mantissa));
    }

    double value = 0.0;
    const auto result = std::from_chars(text_.data() + start, text_.data() + pos_, value);
    if (result.ec == std::errc::result_out_of_range) {
        // Beyond double range on the large side is an error; on the small side the
        // number is nearer zero than the smallest denormal and reads as a signed zero.
        const bool whole_part_nonzero = text_[int_start] != '0';
        const std::int64_t magnitude =
            exponent + (whole_part_nonzero ? std::int64_t(int_end - int_start) - 1
                                           : -std::int64_t(leading_fraction_zeros) - 1);
        if (magnitude > 0) return fail_behind("number out of range");
        value = negative ? -0.0 : 0.0;
    }
    return Value::number(value);
}

std::expected<unsigned, std::string> Reader::read_hex4() {
    unsigned code = 0;
    for (int i = 0; i < 4; ++i) {
        if (pos_ >= text_.size()) return fail_here(eof_in_string);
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
    pos_ += detail::plain_run(base + pos_, end);
    if (pos_ < text_.size() && text_[pos_] == '"') {
        ++pos_;
        return text_.substr(start, pos_ - 1 - start);  // no escapes: a view into the text
    }
    scratch_.assign(base + start, pos_ - start);
    for (;;) {
        if (pos_ >= text_.size()) return fail_here(eof_in_string);
        const char c = text_[pos_];
        if (c == '"') {
            ++pos_;
            return std::string_view(scratch_);
        }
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
    if (index == 0) return true;
    if (c != ',') return fail_here("expected `,` or `]`");
    ++pos_;
    c = peek();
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
    return *key;
}

std::expected<void, std::string> Reader::skip_value() {
    struct Open {
        bool is_object;
        std::size_t items;
    };
    std::vector<Open> open;  // no recursion, so any depth can be skipped
    for (;;) {
        const int c = peek();
        if (c == '[' || c == '{') {
            enter();
            open.push_back({c == '{', 0});
        } else if (c == '"') {
            if (auto s = read_string(); !s) return std::unexpected(std::move(s.error()));
        } else if (auto v = read_scalar(); !v) {
            return std::unexpected(std::move(v.error()));
        }
        // Close every container that ends here; stop where the next value begins.
        for (;;) {
            if (open.empty()) return {};
            Open& top = open.back();
            if (top.is_object) {
                auto key = next_key(top.items++);
                if (!key) return std::unexpected(std::move(key.error()));
                if (*key) break;
            } else {
                auto more = has_element(top.items++);
                if (!more) return std::unexpected(std::move(more.error()));
                if (*more) break;
            }
            open.pop_back();
        }
    }
}

std::expected<void, std::string> Reader::finish() {
    if (peek() != -1) return fail_here("trailing characters");
    return {};
}

}  // namespace json
