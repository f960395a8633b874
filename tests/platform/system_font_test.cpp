// The system font lookup: a font file that has the character, or nothing, never an error.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

#include "platform/system_font.h"

namespace {

TEST(SystemFont, AFontFoundForACharacterIsAFileThatIsThere) {
    for (const char32_t c : {U'\u706b', U'\uc548', U'\u3072'}) {  // 火, 안, ひ
        const auto font = system_font_for(c);
#ifndef _WIN32
        // scripts/install-deps.sh installs a font with Chinese, Korean and kana.
        ASSERT_TRUE(font) << "no font for U+" << std::hex << std::uint32_t(c);
#endif
        if (!font) continue;
        EXPECT_TRUE(std::filesystem::is_regular_file(font->file)) << font->file;
        EXPECT_GE(font->face_index, 0);
    }
}

TEST(SystemFont, NoFontHasANoncharacterOrAnUnassignedOne) {
    for (const char32_t c : {U'\ufdd0', U'\uffff', char32_t(0x10FFFF), char32_t(0xE0080)})
        EXPECT_FALSE(system_font_for(c)) << "U+" << std::hex << std::uint32_t(c);
}

}  // namespace
