/*
 * Checks how find_mode turns the argument list into one Mode alternative with its values. It also
 * tests parse_whole_u32 and parse_decimal_f32, the number parsers behind those values. The rest
 * covers the Windows rules for splitting one command line into arguments and converting UTF-16 to
 * UTF-8. as<T> records a failure when the mode holds another alternative, then returns a default T
 * so the checks after it still run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "main/command_line.h"
#include "platform/command_line_split.h"

namespace {

Mode mode_of(std::vector<std::string> args) { return find_mode(args); }

template <class T>
T as(const Mode& mode) {
    EXPECT_TRUE(std::holds_alternative<T>(mode)) << "mode index " << mode.index();
    return std::holds_alternative<T>(mode) ? std::get<T>(mode) : T{};
}

TEST(CommandLine, NoArgumentsOpensTheWindow) {
    EXPECT_FALSE(as<WindowMode>(mode_of({})).shot.has_value());
    // Flags match only in exactly this spelling, so other spellings and stray words still give the
    // window.
    EXPECT_FALSE(as<WindowMode>(mode_of({"--SHEET", "-sheet", "sheet"})).shot.has_value());
}

TEST(CommandLine, LinkProbeSeconds) {
    // Anything that is not a whole number, including an empty or space-led value, falls back to 5.
    // A leading plus is accepted. The range reaches 2^64 - 1, and one more falls back.
    const std::pair<std::vector<std::string>, std::uint64_t> cases[] = {
        {{"--link-probe"}, 5},
        {{"--link-probe", "0"}, 0},
        {{"--link-probe", "abc"}, 5},
        {{"--link-probe", "-3"}, 5},
        {{"--link-probe", "+2"}, 2},
        {{"--link-probe", ""}, 5},
        {{"--link-probe", " 7"}, 5},
        {{"--link-probe", "18446744073709551615"}, 18446744073709551615ull},
        {{"--link-probe", "18446744073709551616"}, 5},
    };
    for (const auto& [args, seconds] : cases)
        EXPECT_EQ(as<LinkProbeMode>(mode_of(args)).seconds, seconds) << args.back();
}

TEST(CommandLine, SheetValues) {
    // 0x10 is not a whole number, so cell keeps its default 360, while the grid 4 after it is
    // still taken.
    SheetMode r = as<SheetMode>(mode_of({"--sheet", "Campfire", "out.png", "0x10", "4"}));
    EXPECT_EQ(r.preset, "Campfire");
    EXPECT_EQ(r.output, "out.png");
    EXPECT_EQ(r.cell, 360u);
    EXPECT_EQ(r.grid, 4u);

    r = as<SheetMode>(mode_of({"stray", "--sheet"}));
    EXPECT_EQ(r.preset, "");
    EXPECT_EQ(r.output, "sheet.png");
    EXPECT_EQ(r.cell, 360u);
    EXPECT_EQ(r.grid, 8u);

    // 4294967295 fits in 32 bits and is taken as the cell; 4294967296 does not fit, so grid stays
    // 8.
    r = as<SheetMode>(mode_of({"--sheet", "", "", "4294967295", "4294967296"}));
    EXPECT_EQ(r.output, "");  // an empty argument is a value, not a missing one
    EXPECT_EQ(r.cell, 4294967295u);
    EXPECT_EQ(r.grid, 8u);
}

TEST(CommandLine, MeshShotValues) {
    // An unreadable shape leaves it empty, while the time after it is still read.
    MeshShotMode r = as<MeshShotMode>(mode_of({"--mesh-shot", "Campfire", "m.png", "x", "1.5"}));
    EXPECT_FALSE(r.shape.has_value());
    EXPECT_EQ(r.time, 1.5f);

    r = as<MeshShotMode>(mode_of({"--mesh-shot", "Campfire", "m.png", "1", "1e0"}));
    EXPECT_EQ(r.shape, 1u);
    EXPECT_EQ(r.time, 1.0f);

    r = as<MeshShotMode>(mode_of({"--mesh-shot", "Campfire"}));
    EXPECT_EQ(r.output, "mesh.png");
    EXPECT_FALSE(r.shape.has_value());
    EXPECT_EQ(r.time, 0.6f);
}

TEST(CommandLine, SearchOrderAndValuesTakenFromAnywhere) {
    // The mode is chosen by the order in which find_mode looks, not by position on the line. Reel
    // outranks sheet, self-test outranks shot, and link-probe outranks self-test. The word after a
    // flag is taken as its value even when it is another flag.
    EXPECT_EQ(as<ReelMode>(mode_of({"--sheet", "Campfire", "--reel"})).folder, ".");
    EXPECT_EQ(as<ReelMode>(mode_of({"--reel", "--sheet"})).folder, "--sheet");
    EXPECT_EQ(as<SelfTestMode>(mode_of({"--self-test", "--shot"})).folder, "--shot");
    EXPECT_EQ(as<LinkProbeMode>(mode_of({"--shot", "--self-test", "--link-probe", "3"})).seconds, 3u);
    // The first occurrence fixes the values.
    EXPECT_EQ(as<ReelMode>(mode_of({"--reel", "a", "--reel", "b"})).folder, "a");
}

TEST(CommandLine, ShotOption) {
    auto shot = as<WindowMode>(mode_of({"--shot"})).shot;
    ASSERT_TRUE(shot.has_value());
    EXPECT_EQ(shot->preset, "");
    EXPECT_EQ(shot->output, "shot.png");
    EXPECT_EQ(shot->time, 1.0f);

    shot = as<WindowMode>(mode_of({"--shot", "", ""})).shot;
    ASSERT_TRUE(shot.has_value());
    EXPECT_EQ(shot->output, "");

    shot = as<WindowMode>(mode_of({"--shot", "Toon Boom", "s.png", "2.5"})).shot;
    ASSERT_TRUE(shot.has_value());
    EXPECT_EQ(shot->preset, "Toon Boom");
    EXPECT_EQ(shot->time, 2.5f);
}

TEST(CommandLine, WholeNumbers) {
    EXPECT_EQ(parse_whole_u32("+0"), 0u);
    EXPECT_EQ(parse_whole_u32("007"), 7u);
    // Only an optional plus followed by decimal digits is accepted; 4294967296 is one past the
    // 32-bit range.
    for (const char* bad : {"", "+", "-1", "1.0", "1e3", " 1", "1 ", "++1", "0x10", "4294967296"})
        EXPECT_FALSE(parse_whole_u32(bad).has_value()) << bad;
}

TEST(CommandLine, Decimals) {
    const float inf = std::numeric_limits<float>::infinity();
    // Values outside float range round to infinity or zero; 1e-40 is below the smallest normal
    // float but stays as a subnormal.
    const std::pair<const char*, float> cases[] = {
        {"1.5", 1.5f}, {"+2", 2.0f}, {"-0.25", -0.25f}, {".5", 0.5f}, {"5.", 5.0f},
        {"1e0", 1.0f}, {"2E+1", 20.0f}, {"1e-2", 0.01f}, {"0.1", 0.1f},
        {"1e39", inf}, {"-1e400", -inf}, {"1e-50", 0.0f}, {"1e-40", 1e-40f},
        {"inf", inf}, {"-Infinity", -inf}, {"INF", inf},
    };
    for (const auto& [text, value] : cases) {
        auto parsed = parse_decimal_f32(text);
        ASSERT_TRUE(parsed.has_value()) << text;
        EXPECT_EQ(*parsed, value) << text;
    }
    auto nan = parse_decimal_f32("NaN");
    ASSERT_TRUE(nan.has_value());
    EXPECT_TRUE(std::isnan(*nan));
    // Hexadecimal floats, a NaN payload, a comma and a truncated word must all be rejected, as
    // must a missing digit before or after the exponent.
    for (const char* bad : {"", ".", "e5", "1e", "1e+", "1.5x", " 1", "0x1p3", "nan(1)", "--1", "1,5", "infinit"})
        EXPECT_FALSE(parse_decimal_f32(bad).has_value()) << bad;
}

// ---------------------------------------------------------------- Windows splitting

std::vector<std::u16string> split(const char16_t* line) { return split_windows_command_line(line); }

TEST(WindowsCommandLine, SplittingRules) {
    // The program name is dropped. Backslashes only matter before a quote: 2n backslashes and a
    // quote give n backslashes and a toggling quote, while 2n+1 give n and a literal quote. A
    // quote left open runs to the end of the line.
    const std::pair<const char16_t*, std::vector<std::u16string>> cases[] = {
        {u"prog.exe", {}},
        {u"prog.exe --sheet Campfire", {u"--sheet", u"Campfire"}},
        {u"prog.exe \t a   b\t", {u"a", u"b"}},
        {u"\"C:\\Program Files\\q.exe\" --reel x", {u"--reel", u"x"}},
        {u"C:\\a\"b c\"d.exe arg", {u"arg"}},  // quotes only toggle in the program name
        {u"p \"Spirit Flame\" out.png", {u"Spirit Flame", u"out.png"}},
        {u"p a\"b c\"d", {u"ab cd"}},
        {u"p \\\"quoted\\\"", {u"\"quoted\""}},
        {u"p a\\\\\"b c\"", {u"a\\b c"}},       // 2 backslashes + quote: one backslash, quote toggles
        {u"p a\\\\\\\"b", {u"a\\\"b"}},         // 3 backslashes + quote: one backslash, literal quote
        {u"p a\\b\\\\c", {u"a\\b\\\\c"}},       // backslashes without a quote stay
        {u"p \"a\"\"b\"", {u"a\"b"}},           // "" inside quotes is a literal quote
        {u"p \"\"", {u""}},
        {u"p x \"\"", {u"x", u""}},
        {u"p \"\" \"\"", {u"", u""}},
        {u"p \"open to the end", {u"open to the end"}},
    };
    for (const auto& [line, expected] : cases) EXPECT_EQ(split(line), expected);
}

TEST(WindowsCommandLine, Utf8Conversion) {
    // A character above U+FFFF arrives as a surrogate pair and must become one four-byte UTF-8
    // sequence.
    EXPECT_EQ(utf16_to_utf8(u"Caf\u00e9 \u20ac \U0001F525").value(), "Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x94\xA5");
    const char16_t lone_high[] = {u'a', 0xD83D, u'b', 0};
    const char16_t lone_low[] = {0xDC00, 0};
    // A high surrogate without its low partner, or a low one standing alone, makes the conversion
    // fail.
    EXPECT_FALSE(utf16_to_utf8(lone_high).has_value());
    EXPECT_FALSE(utf16_to_utf8(lone_low).has_value());
}

}  // namespace
