// Text outside Latin in the editor: names and paths in Greek and Cyrillic draw with the
// built-in faces at once, Chinese, Japanese and Korean with a system font's glyphs from
// the next frame on, and a character no font has stays "?" without harm. The driver
// decodes each frame's glyphs back into text, so a "?" in place of a letter shows.
#include <gtest/gtest.h>

#include "app/extra_glyphs.h"
#include "editor_fixture.h"
#include "platform/utf8.h"
#include "support/file_bytes.h"
#include "support/ui_driver.h"

namespace {

namespace fs = std::filesystem;

const std::string cjk_name = "\u706b\u7130 \u041f\u043b\u0430\u043c\u044f \u03a6\u03bb\u03cc\u03b3\u03b1";  // 火焰 Пламя Φλόγα

// The lookup doubles, with what they were asked.
std::vector<char32_t> asked;
fs::path not_a_font;

std::optional<SystemFont> counting_lookup(char32_t c) {
    asked.push_back(c);
    return system_font_for(c);
}
std::optional<SystemFont> no_system_font(char32_t c) {
    asked.push_back(c);
    return std::nullopt;
}
std::optional<SystemFont> missing_file(char32_t c) {
    asked.push_back(c);
    return SystemFont{fs::path(TAVRELIN_TEST_OUT) / "no such folder" / "font.ttc", 0};
}
std::optional<SystemFont> text_file(char32_t c) {
    asked.push_back(c);
    return SystemFont{not_a_font, 0};
}
std::optional<SystemFont> face_not_in_file(char32_t c) {
    asked.push_back(c);
    auto found = system_font_for(c);
    if (found) found->face_index = 999;
    return found;
}

class Glyphs : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        asked.clear();
        not_a_font = dir_ / "font.ttf";
        write_bytes(not_a_font, "not a font, only text that is long enough to look at");
    }

    // An editor showing `name` as the look's name, a user preset and in the status line.
    App app_showing(const std::string& name) {
        App app = make_app();
        app.playing = false;  // so a frame asks for the next one only when its glyphs changed
        app.look.name = name;
        app.user_presets.push_back(app.look);
        app.status = "Opened /home/" + name + "/look.lumfx";
        return app;
    }

    // Whether the name field and the preset box (its face) show `name`, and the status
    // line its path.
    static void expect_shown(const UiDriver& ui, const std::string& name, const App& app) {
        const auto face = ui.beside("Preset");
        ASSERT_TRUE(face) << ui.describe();
        EXPECT_EQ(face->text, name) << "the preset box";
        EXPECT_EQ(ui.count(name), 2) << "the preset box and the name field\n" << ui.describe();
        EXPECT_TRUE(ui.shows(app.status)) << "the status line\n" << ui.describe();
    }
};

TEST_F(Glyphs, GreekAndCyrillicDrawFromTheBuiltInFacesInTheFirstFrame) {
    for (const std::string name : {"\u03a6\u03bb\u03cc\u03b3\u03b1", "\u041f\u043b\u0430\u043c\u044f \u0401\u0436",
                                   "Caf\u00e9 \u0394\u03b5\u03bb\u03c4\u03b1 \u0416"}) {
        App app = app_showing(name);
        UiDriver ui(false, ImVec2(1440, 3000), counting_lookup);
        const FrameHandle first = ui.frame(app);
        SCOPED_TRACE(name);
        expect_shown(ui, name, app);
        EXPECT_TRUE(asked.empty()) << "no system font is asked for what the built-in faces hold";
        EXPECT_FALSE(first.redraw_now) << "the atlas is not built again";
    }
}

TEST_F(Glyphs, TheBuiltInFacesServeScriptsBeyondTheirFixedRanges) {
    // Armenian and Hebrew: DejaVu Sans has them, so no system font is asked.
    const std::string name = "\u0531\u0580\u0561 \u05d0\u05e9";
    App app = app_showing(name);
    UiDriver ui(false, ImVec2(1440, 3000), counting_lookup);
    ui.frames(app, 2);
    expect_shown(ui, name, app);
    EXPECT_TRUE(asked.empty());
}

TEST_F(Glyphs, ChineseGetsASystemFontsGlyphsFromTheNextFrameOn) {
    const auto font = system_font_for(U'\u706b');
#ifdef _WIN32
    if (!font) GTEST_SKIP() << "this Windows has none of its CJK UI fonts (Wine)";
#else
    ASSERT_TRUE(font) << "no system font has Chinese: scripts/install-deps.sh installs one";
#endif
    App app = app_showing(cjk_name);
    UiDriver ui(false, ImVec2(1440, 3000), counting_lookup);
    const FrameHandle first = ui.frame(app);
    EXPECT_TRUE(first.redraw_now) << "the frame after the atlas grew is asked for";
    ui.frame(app);
    expect_shown(ui, cjk_name, app);
    // The second character comes from the face the first one brought in.
    EXPECT_EQ(asked, std::vector<char32_t>{U'\u706b'});

    // The preset box's list shows the user preset under its name too.
    ui.click_at(app, ui.beside("Preset")->centre());
    ui.frame(app);
    EXPECT_EQ(ui.count(cjk_name), 3) << ui.describe();

    // A character typed into the name field later gets its glyph the same way.
    app.look.name += "\uc548";  // 안 (Korean)
    ui.frames(app, 2);
    EXPECT_EQ(ui.beside("Preset")->text, app.look.name);
}

// Without a font for them, characters draw as "?" and the rest of the text as itself;
// nothing fails, and each character is looked for once.
TEST_F(Glyphs, CharactersNoFontHasStayQuestionMarks) {
    struct Case {
        const char* what;
        SystemFontLookup lookup;
        std::string name;
        std::string shown;
    };
    const Case cases[] = {
        {"no system font has Chinese (Wine)", no_system_font, "\u706b\u7130 \u041f\u043b\u0430\u043c\u044f",
         "?? \u041f\u043b\u0430\u043c\u044f"},
        {"the font file is gone", missing_file, "\u706b\u7130 \u0416", "?? \u0416"},
        {"the font file is no font", text_file, "\u706b\u7130 \u0416", "?? \u0416"},
        {"the file has no such face", face_not_in_file, "\u706b\u7130 \u0416", "?? \u0416"},
        // A noncharacter: no font on any system has it.
        {"the system's fonts lack it", counting_lookup, "\u041f\u043b\u0430\u043c\u044f \ufdd0",
         "\u041f\u043b\u0430\u043c\u044f ?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        asked.clear();
        App app = app_showing(c.name);
        UiDriver ui(false, ImVec2(1440, 3000), c.lookup);
        ui.frame(app);
        const FrameHandle later = ui.frame(app);
        ui.frame(app);
        EXPECT_FALSE(later.redraw_now) << "the atlas is not built again and again";
        const auto face = ui.beside("Preset");
        ASSERT_TRUE(face);
        EXPECT_EQ(face->text, c.shown);
        std::vector<char32_t> wanted;
        for (const char32_t ch : decode_utf8_lossy(c.name))
            if (ch > 0x4FF) wanted.push_back(ch);
        EXPECT_EQ(asked, wanted) << "each character is looked for once";
    }
}

}  // namespace
