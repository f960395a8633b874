// The text forms the Windows build rests on, tested on every platform: UTF-16 texts,
// paths from and to UTF-8, the system's error texts, and the command line a test hands
// a Windows program.
#include <gtest/gtest.h>

#include <system_error>

#include "platform/command_line_split.h"
#include "platform/os_error.h"
#include "platform/path_utf8.h"
#include "platform/utf8.h"
#include "support/windows_process_text.h"

namespace {

TEST(Utf16, RoundTripsEveryPlane) {
    const std::string texts[] = {"", "plain", "caf\xC3\xA9", "\xE2\x82\xAC 20", "fire \xF0\x9F\x94\xA5",
                                 "\xEF\xBF\xBF\xF4\x8F\xBF\xBF"};
    for (const std::string& text : texts) {
        const std::u16string wide = utf16_from_utf8(text);
        EXPECT_EQ(utf8_from_utf16(wide, false), text) << text;
    }
    EXPECT_EQ(utf16_from_utf8("fire \xF0\x9F\x94\xA5"), u"fire \U0001F525");
}

TEST(Utf16, BrokenTextsAreRefusedOrShownWithReplacements) {
    const std::u16string lone_high = {u'a', char16_t(0xD83D), u'b'}, lone_low = {char16_t(0xDD25)};
    EXPECT_FALSE(utf8_from_utf16(lone_high, false));
    EXPECT_FALSE(utf8_from_utf16(lone_low, false));
    EXPECT_EQ(utf8_from_utf16(lone_high, true), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(utf8_from_utf16(lone_low, true), "\xEF\xBF\xBD");
    // Each byte that starts no valid sequence stands for one U+FFFD.
    EXPECT_EQ(utf16_from_utf8("a\xFF" "b\xC3"), u"a\uFFFD" "b\uFFFD");
    EXPECT_EQ(utf16_from_utf8("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");  // an encoded surrogate
}

TEST(PathUtf8, NamesBeyondAsciiSurviveBothWays) {
    const std::string name = "Caf\xC3\xA9 \xF0\x9F\x94\xA5/d\xC3\xA9j\xC3\xA0.png";
    const std::filesystem::path path = path_from_utf8(name);
    EXPECT_EQ(path_to_utf8(path), name);
    EXPECT_EQ(path_to_utf8(path.filename()), "d\xC3\xA9j\xC3\xA0.png");
    EXPECT_EQ(path_to_utf8(path.parent_path()), "Caf\xC3\xA9 \xF0\x9F\x94\xA5");
#ifdef _WIN32
    EXPECT_EQ(path.native(), L"Caf\u00E9 \U0001F525/d\u00E9j\u00E0.png");
#else
    EXPECT_EQ(path.native(), name);
#endif
}

TEST(OsError, SystemTextThenItsCode) {
#ifdef _WIN32
    // FormatMessageW's wording differs between Windows versions and Wine.
    const std::string text = os_error_text(2);
    const std::string tail = " (os error 2)";
    ASSERT_GT(text.size(), tail.size() + 1);
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
    EXPECT_NE(text.rfind("Unknown error", 0), 0u);
#else
    EXPECT_EQ(os_error_text(2), "No such file or directory (os error 2)");
#endif
    EXPECT_EQ(os_error_text(-77).substr(os_error_text(-77).size() - 15), " (os error -77)");
    // The library's own errno-style codes keep their text on Windows too.
    EXPECT_EQ(error_code_text(std::make_error_code(std::errc::not_a_directory)), "Not a directory (os error 20)");
}

TEST(WindowsCommandLine, EveryWordComesBackThroughTheSplitter) {
    const std::vector<std::string> words = {
        "C:\\Program Files\\tavrelin.exe", "plain", "two words", "", "quote\"inside", "trailing\\",
        "back\\\\slashes\\\"", "tab\there", "ends in backslash and blank \\", "\\\\server\\share", "caf\xC3\xA9",
    };
    const auto split = split_windows_command_line(utf16_from_utf8(windows_command_line(words)));
    ASSERT_EQ(split.size(), words.size() - 1);
    for (std::size_t i = 1; i < words.size(); ++i) EXPECT_EQ(utf8_from_utf16(split[i - 1], false), words[i]) << i;
}

TEST(WindowsCommandLine, OutputReadAsTextLosesOnlyTheReturnsBeforeLineFeeds) {
    EXPECT_EQ(text_from_windows_output("a\r\nb\rc\r\n\r\r\n"), "a\nb\rc\n\r\n");
    EXPECT_EQ(text_from_windows_output(""), "");
}

}  // namespace
