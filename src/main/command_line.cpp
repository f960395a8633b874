/*
 * Turns the program's arguments into a Mode. find_mode scans for the options in a fixed priority
 * order and hands the first hit to mode_for. mode_for reads the arguments after it by position and
 * falls back to defaults through number_or. The parsers for whole numbers and decimals are strict
 * about syntax but never fail the command line; a value they reject is simply replaced by its
 * default.
 */
#include "main/command_line.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

std::string default_output_dir() { return "."; }
std::string default_sheet_path() { return "sheet.png"; }
std::string default_mesh_shot_path() { return "mesh.png"; }

std::optional<std::uint64_t> parse_whole_u64(std::string_view text) {
    // A leading plus is accepted; a minus is left in place and refused by the digit check.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    // Only ASCII digits pass, so "+" alone, "-5", " 5" or "1e3" give nothing; from_chars then
    // fails only on values above 2^64 - 1.
    if (text.empty() || !std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::uint64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<std::uint32_t> parse_whole_u32(std::string_view text) {
    auto value = parse_whole_u64(text);
    // Read as 64 bits first, so 4294967296 is refused as out of range rather than wrapped to 0.
    if (!value || *value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    return static_cast<std::uint32_t>(*value);
}

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool equals_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::ranges::equal(a, b, [](char x, char y) {
               auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

// Checks the decimal syntax of an unsigned number and estimates the power of ten of
// its leading digit, so an out-of-range result can be told apart as overflow or underflow.
bool decimal_syntax(std::string_view s, long long& magnitude) {
    std::size_t i = 0, int_digits = 0, frac_digits = 0;
    long long first_nonzero = 0;  // power of ten of the leading nonzero digit
    bool seen_nonzero = false;
    while (i < s.size() && is_digit(s[i])) {
        if (!seen_nonzero && s[i] != '0') seen_nonzero = true;
        if (seen_nonzero) ++first_nonzero;
        ++i, ++int_digits;
    }
    // Counting from the first nonzero digit counts one too many: "123" counts 3, but its leading
    // digit stands at 10^2.
    if (seen_nonzero) first_nonzero -= 1;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && is_digit(s[i])) {
            // With no nonzero whole digit, the first nonzero decimal sets the power: "0.005"
            // reaches its 5 after two zeros and gives -3.
            if (!seen_nonzero && s[i] != '0') {
                seen_nonzero = true;
                first_nonzero = -static_cast<long long>(frac_digits) - 1;
            }
            ++i, ++frac_digits;
        }
    }
    // A digit is needed on one side of the point, so "." and "e5" are refused while "5." and ".5"
    // pass.
    if (int_digits + frac_digits == 0) return false;
    long long exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
        // An "e" or sign with nothing after it is refused here; one followed by a non-digit is
        // refused by the final position check.
        if (i == s.size()) return false;
        for (; i < s.size() && is_digit(s[i]); ++i)
            exponent = std::min<long long>(exponent * 10 + (s[i] - '0'), 1'000'000'000LL);
        if (negative) exponent = -exponent;
    }
    // For "12.5e40" the magnitude is 1 + 40 = 41, which later tells overflow from underflow.
    magnitude = first_nonzero + exponent;
    return i == s.size();
}

}  // namespace

std::optional<float> parse_decimal_f32(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const float sign = negative ? -1.0f : 1.0f;
    // The names are matched before the syntax check, which accepts only digits, a point and an
    // exponent.
    if (equals_ignoring_case(text, "inf") || equals_ignoring_case(text, "infinity"))
        return sign * std::numeric_limits<float>::infinity();
    if (equals_ignoring_case(text, "nan")) return sign * std::numeric_limits<float>::quiet_NaN();
    long long magnitude = 0;
    if (!decimal_syntax(text, magnitude)) return std::nullopt;
    float value = 0.0f;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value,
                                     std::chars_format::general);
    // On out of range the sign of the magnitude decides: "1e50" becomes infinity and "1e-50"
    // becomes zero.
    if (ec == std::errc::result_out_of_range)
        value = magnitude > 0 ? std::numeric_limits<float>::infinity() : 0.0f;
    else if (ec != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    // The sign is applied last, so "-1e50" gives negative infinity and "-0" or "-1e-50" gives a
    // negative zero.
    return sign * value;
}

namespace {

// The order decides which mode wins when several options appear: "--sheet x --reel" runs the reel,
// wherever each option stands.
constexpr std::array option_order = {"--link-probe", "--reel", "--sheet", "--mesh-shot",
                                     "--self-test", "--shot"};

// The argument at position `at`, or nullopt beyond the end of the list.
std::optional<std::string> value_at(std::span<const std::string> args, std::size_t at) {
    if (at >= args.size()) return std::nullopt;
    return args[at];
}

template <typename T, typename Parse>
T number_or(std::span<const std::string> args, std::size_t at, T fallback, Parse parse) {
    auto text = value_at(args, at);
    if (!text) return fallback;
    // A value that is present but unreadable takes the fallback, just like a missing one.
    return parse(*text).value_or(fallback);
}

Mode mode_for(std::string_view option, std::span<const std::string> args, std::size_t i) {
    auto text = [&](std::size_t k, std::string fallback) {
        return value_at(args, i + k).value_or(std::move(fallback));
    };
    if (option == "--link-probe")
        return LinkProbeMode{number_or<std::uint64_t>(args, i + 1, 5, parse_whole_u64)};
    if (option == "--reel") return ReelMode{text(1, default_output_dir())};
    if (option == "--sheet")
        return SheetMode{text(1, ""), text(2, default_sheet_path()),
                         number_or<std::uint32_t>(args, i + 3, 360, parse_whole_u32),
                         number_or<std::uint32_t>(args, i + 4, 8, parse_whole_u32)};
    if (option == "--mesh-shot") {
        // Read apart from the others because a missing or unreadable shape must stay none instead
        // of taking a default number.
        auto shape = value_at(args, i + 3);
        return MeshShotMode{text(1, ""), text(2, default_mesh_shot_path()),
                            shape ? parse_whole_u32(*shape) : std::nullopt,
                            number_or<float>(args, i + 4, 0.6f, parse_decimal_f32)};
    }
    if (option == "--self-test") return SelfTestMode{text(1, default_output_dir())};
    // Only "--shot", the last entry of option_order, reaches here; its values become a ShotOption
    // with the time defaulting to 1.
    return WindowMode{ShotOption{text(1, ""), text(2, "shot.png"),
                                 number_or<float>(args, i + 3, 1.0f, parse_decimal_f32)}};
}

}  // namespace

Mode find_mode(std::span<const std::string> args) {
    for (std::string_view option : option_order) {
        // Only the first occurrence counts, and the positions after it are taken as its values
        // even when they hold other options.
        auto it = std::ranges::find(args, option);
        if (it != args.end()) return mode_for(option, args, std::size_t(it - args.begin()));
    }
    return WindowMode{};
}
