// The control panel's own rows, driven headlessly: the preset box, the effect row, the
// flipbook row with its size label, the Studio area and the status line.
#include <gtest/gtest.h>

#include "presets/builtin_presets.h"
#include "editor_fixture.h"
#include "support/ui_driver.h"

namespace {

namespace fs = std::filesystem;

using SidePanel = EditorTest;

const ImVec2 nowhere(5, 2990);  // a point over no widget

std::vector<std::string> builtin_names() {
    std::vector<std::string> names;
    for (const Params& p : builtin_presets()) names.push_back(p.name);
    return names;
}

// Opens the preset box by clicking its face (the look's name beside "Preset").
void open_preset_box(UiDriver& ui, App& app) {
    ui.frame(app);
    const auto face = ui.beside("Preset");
    // An ASSERT inside a void helper only ends the helper, so a missing face lets the calling test
    // go on with the box unopened and fail at its own checks.
    ASSERT_TRUE(face);
    ui.click_at(app, face->centre());
    ui.frame(app);  // a popup opens on the frame after the click
}

TEST_F(SidePanel, PresetBoxListsTheBuiltInsThenTheUserPresetsAfterASeparator) {
    // Runs once with no user presets and once with two, each a copy of the fourth built-in renamed
    // "Mine 0" and "Mine 1", so both the plain list and the separated one are covered.
    for (const int user_count : {0, 2}) {
        App app = make_app();
        for (int i = 0; i < user_count; ++i) {
            app.user_presets.push_back(builtin_presets()[3]);
            app.user_presets.back().name = "Mine " + std::to_string(i);
        }
        UiDriver ui;
        open_preset_box(ui, app);
        // The list is a popup, drawn after both panels: the frame's last texts.
        const std::size_t entries = 19 + std::size_t(user_count);
        // entries counts nineteen built-ins plus the user presets: with two user presets the list
        // is the last 21 text runs of the frame.
        ASSERT_GE(ui.texts().size(), entries);
        std::vector<std::string> listed;
        std::vector<float> tops;
        // Walks only the trailing `entries` runs, keeping each text for the order check and each
        // top edge for the spacing check.
        for (std::size_t i = ui.texts().size() - entries; i < ui.texts().size(); ++i) {
            listed.push_back(ui.texts()[i].text);
            tops.push_back(ui.texts()[i].min.y);
        }
        std::vector<std::string> expected = builtin_names();
        for (int i = 0; i < user_count; ++i) expected.push_back("Mine " + std::to_string(i));
        EXPECT_EQ(listed, expected);
        if (user_count > 0) {
            // step is the gap between two ordinary rows. Indices 18 and 19 are the last built-in
            // and the first user entry, and their gap must beat step by more than 2 px. With no
            // user presets there is no separator to look for.
            const float step = tops[1] - tops[0];
            EXPECT_GT(tops[19] - tops[18], step + 2) << "a separator parts the user presets";
        }
    }
}

TEST_F(SidePanel, PickingAPresetReplacesTheLookAndRestartsTheClockEvenForTheSameOne) {
    App app = make_app();
    UiDriver ui;
    // "Toon Boom" is picked twice so the second pick is of the preset already shown, which must
    // still reset the look and the clock.
    for (const char* name : {"Toon Boom", "Toon Boom", "Campfire"}) {
        // Each round first spoils the clock and a look value, so a pick has to put both back:
        // play_time to 0 and flow to the preset's own value.
        app.playing = false;
        app.play_time = 5.5f;
        app.look.flow = 3.0f;
        open_preset_box(ui, app);
        // count(name) - 1 picks the last run with that text, the list entry; after the first pick
        // the closed box's face shows the same name earlier in the frame.
        ui.click(app, name, ui.count(name) - 1);
        EXPECT_TRUE(params_eq(app.look, builtin(name))) << name;
        EXPECT_EQ(app.play_time, 0.0f) << name;
        ui.frame(app);
        EXPECT_EQ(ui.beside("Preset")->text, name) << "the closed box shows the picked name";
    }
    // A name that matches no preset still shows on the face, so the face reads look.name rather
    // than a preset lookup.
    app.look.name = "Typed by hand";
    ui.frame(app);
    EXPECT_EQ(ui.beside("Preset")->text, "Typed by hand");
}

TEST_F(SidePanel, TwoUserPresetsOfOneNamePickTheirOwnLooks) {
    App app = make_app();
    Params a = builtin_presets()[1], b = builtin_presets()[2];
    a.name = b.name = "Twin";
    app.user_presets = {a, b};
    UiDriver ui;
    open_preset_box(ui, app);
    const auto first = ui.find("Twin");
    ASSERT_TRUE(first);
    // Clicks one row below the first "Twin": its centre plus its own height plus 6 px. Getting b,
    // not a, shows entries are told apart by position, not by their shared name.
    ui.click_at(app, ImVec2(first->centre().x, first->centre().y + (first->max.y - first->min.y) + 6));
    EXPECT_TRUE(params_eq(app.look, b));
}

TEST_F(SidePanel, NamesShowAsTypedWithHashesAndPercentSigns) {
    // Dear ImGui reads "##" in a label as the start of a hidden id, and "%" in a format.
    const std::vector<std::string> typed = {"Fire ## 2", "Smoke###x", "100% %s##"};
    App app = make_app();
    for (std::size_t i = 0; i < typed.size(); ++i) {
        app.user_presets.push_back(builtin_presets()[i + 1]);
        app.user_presets.back().name = typed[i];
    }
    // The face must show the raw name even though it holds "##", which would otherwise hide the
    // rest as an id.
    app.look.name = typed[0];
    UiDriver ui;
    ui.frame(app);
    ASSERT_TRUE(ui.beside("Preset"));
    EXPECT_EQ(ui.beside("Preset")->text, typed[0]) << "the closed box's face";

    // The three user presets were added last, so they are the list's last three runs.
    open_preset_box(ui, app);
    std::vector<std::string> listed;
    for (std::size_t i = ui.texts().size() - typed.size(); i < ui.texts().size(); ++i)
        listed.push_back(ui.texts()[i].text);
    EXPECT_EQ(listed, typed) << "the list's last entries";
    // The last run with this text is the list entry, since the face earlier in the frame shows
    // typed[0], not this one.
    ui.click(app, typed[2], ui.count(typed[2]) - 1);
    EXPECT_TRUE(params_eq(app.look, app.user_presets[2])) << "each entry picks its own look";
    ui.frame(app);
    EXPECT_EQ(ui.beside("Preset")->text, typed[2]);
}

TEST_F(SidePanel, EffectRowSelectsTheLooksEffectAndAClickChangesOnlyTheEffect) {
    App app = make_app();
    UiDriver ui;
    ui.frame(app);
    // A fresh look's effect shows on the Flame chip.
    EXPECT_TRUE(ui.selected("Flame"));
    const Params before = app.look;
    ui.click(app, "Explosion");
    // Moves the pointer off the row so no chip stays under it when selection is read.
    ui.move_to(app, nowhere);
    EXPECT_EQ(app.look.effect, 9u);
    // Copying the look from before the click and changing only effect shows the click moved
    // nothing else.
    Params expected = before;
    expected.effect = 9;
    EXPECT_TRUE(params_eq(app.look, expected));
    EXPECT_TRUE(ui.selected("Explosion"));
    EXPECT_FALSE(ui.selected("Flame"));

    app.look.effect = 11;  // read from a file: no effect is selected
    ui.frame(app);
    // None of the eleven chips may show as selected, effect 11 being past all of them.
    for (const char* name : {"Flame", "Shockwave", "Orb", "Sparks", "Smoke", "Slash", "Lightning", "Bubbles",
                             "Water", "Explosion", "Breath"})
        EXPECT_FALSE(ui.selected(name)) << name;
}

TEST_F(SidePanel, FlipbookRowAndSizeLabel) {
    const struct {
        std::uint32_t grid;
        const char* chip;
        const char* size;
    } cases[] = {
        {1, "Still", "1024 x 1024, one picture"},
        {2, "2x2", "1024 x 1024, 4 frames of 512 px"},
        {4, "4x4", "1024 x 1024, 16 frames of 256 px"},
        {8, "8x8", "1024 x 1024, 64 frames of 128 px"},
    };
    App app = make_app();
    UiDriver ui;
    // First direction: set grid directly and check the row mirrors it, with exactly one chip
    // selected and its size label drawn weak. Frames are 1024 / grid px wide, so grid 4 gives 16
    // frames of 256 px.
    for (const auto& c : cases) {
        app.grid = c.grid;
        ui.frame(app);
        EXPECT_TRUE(ui.selected(c.chip)) << c.chip;
        const auto size = ui.find(c.size);
        ASSERT_TRUE(size) << c.size;
        EXPECT_TRUE(UiDriver::looks_disabled(*size)) << "the size label is weak";
        for (const auto& other : cases) {
            if (other.grid == c.grid) continue;
            EXPECT_FALSE(ui.selected(other.chip)) << other.chip;
        }
    }
    // Second direction: clicking each chip sets grid to that chip's value.
    for (const auto& c : cases) {
        ui.click(app, c.chip);
        EXPECT_EQ(app.grid, c.grid);
    }
}

TEST_F(SidePanel, StudioAreaShowsTheHintWhileTheLinkRunsAndElseTheLinksError) {
    App app = make_app();
    UiDriver ui;
    ui.frame(app);
    ASSERT_TRUE(ui.find("Roblox Studio"));
    EXPECT_EQ(ui.find("Roblox Studio")->face, 1) << "strong";
    ASSERT_TRUE(ui.find("In Studio: Quorvane VFX, Tavrelin Link on"));
    EXPECT_TRUE(UiDriver::looks_disabled(*ui.find("In Studio: Quorvane VFX, Tavrelin Link on")));

    // An error in studio_link must replace the hint with the error text.
    const std::string error = "Studio link: port 7831 is busy (Address already in use (os error 98))";
    app.studio_link = std::unexpected(error);
    ui.frame(app);
    EXPECT_FALSE(ui.shows("In Studio: Quorvane VFX, Tavrelin Link on"));
    std::string shown;
    // Joins every run after the heading with blanks, so an error that wraps over lines can still
    // be searched as one string.
    for (const std::string& text : ui.texts_between("Roblox Studio", "\x01")) shown += text + " ";
    EXPECT_NE(shown.find("port 7831 is busy"), std::string::npos) << shown;
}

TEST_F(SidePanel, StatusLineInSmallTypeAtThePanelsFootOrNothingWhenEmpty) {
    App app = make_app();
    UiDriver ui;
    ui.frame(app);
    // With an empty status the hint is the last run after the heading: no empty status line is
    // drawn.
    EXPECT_EQ(ui.texts_between("In Studio: Quorvane VFX, Tavrelin Link on", "\x01").size(), 1u)
        << "nothing follows the hint";

    app.status = "Saved preset to somewhere";
    ui.frame(app);
    const auto status = ui.find("Saved preset to somewhere");
    ASSERT_TRUE(status);
    EXPECT_EQ(status->face, 2) << "small";
    // Pinned to the foot of a panel far shorter than this tall window, not under the hint.
    const float foot = ImGui::GetIO().DisplaySize.y - ImGui::GetStyle().WindowPadding.y;
    // foot is the display height less the window's vertical padding. The run's bottom must not
    // pass it and its top must lie within one font height of it, so it is one line at the very
    // bottom.
    EXPECT_LE(status->max.y, foot);
    EXPECT_GT(status->min.y, foot - ImGui::GetFontSize()) << ui.describe();
}

// The status line of a long path, after a click on "Save" near the top of a panel far
// longer than the window.
class StatusFoot : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        // A long folder, so that the status wraps; blanks-free like most paths.
        appdata_.reset();
        appdata_dir_ = dir_ / "a_folder_whose_name_alone_is_longer_than_the_panel_is_wide_in_small_type";
        appdata_.emplace("APPDATA", path_to_utf8(appdata_dir_).c_str());
    }
    // The small-type runs of the last frame (only the status line uses that face).
    static std::vector<TextRun> status_runs(const UiDriver& ui) {
        std::vector<TextRun> runs;
        for (const TextRun& run : ui.texts())
            if (run.face == 2) runs.push_back(run);
        return runs;
    }

    // Kept so the test can build the path the save report must name.
    fs::path appdata_dir_;
};

TEST_F(StatusFoot, AReportStaysInViewWrappedAtThePanelsFootWhereverThePanelIsScrolled) {
    // Three window sizes, so the foot is checked whether the panel is shorter or longer than the
    // window.
    for (const ImVec2 window : {ImVec2(1100, 760), ImVec2(800, 600), ImVec2(1600, 1000)}) {
        App app = make_app();
        app.mesh_tab = true;  // the longest panel
        UiDriver ui(false, window);
        ui.frames(app, 2);
        // Save's place is taken before the click so that, after the report, the panel can be shown
        // not to have scrolled.
        const TextRun save = *ui.find("Save");
        ui.click(app, "Save");
        const std::string status =
            "Saved preset to " + path_to_utf8(appdata_dir_ / "Quorvane" / "Tavrelin" / "presets.json");
        ASSERT_EQ(app.status, status);

        ui.frame(app);
        const std::vector<TextRun> shown = status_runs(ui);
        // At least three runs means the long path wrapped over several lines.
        ASSERT_GE(shown.size(), 3u) << "a long path wraps at " << window.x << " x " << window.y << "\n" << ui.describe();
        // Wrapping drops the blank at each break, so both strings are compared with every blank
        // removed.
        std::string joined, unbroken = status;  // wrapping drops the blanks where it breaks
        std::erase(unbroken, ' ');
        // The panel hugs the window's right edge; each run must lie between its left side and the
        // window's edge and above the window's bottom.
        const float panel_left = window.x - side_panel_width;
        for (const TextRun& run : shown) {
            joined += run.text;
            EXPECT_GE(run.min.x, panel_left) << run.text;
            EXPECT_LE(run.max.x, window.x) << run.text;
            EXPECT_LE(run.max.y, window.y) << run.text << " is out of view at " << window.x << " x " << window.y;
        }
        std::erase(joined, ' ');
        EXPECT_EQ(joined, unbroken);
        EXPECT_EQ(ui.find("Save")->min.y, save.min.y) << "the report did not scroll the panel";

        // Scrolled to the panel's end, the line stays where it is, under the last row.
        ui.wheel(app, ImVec2(window.x - 100, window.y / 2), -60);
        ui.frame(app);
        const std::vector<TextRun> scrolled = status_runs(ui);
        ASSERT_EQ(scrolled.size(), shown.size());
        for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(scrolled[i].min.y, shown[i].min.y);
        const auto hint = ui.find("In Studio: Quorvane VFX, Tavrelin Link on");
        ASSERT_TRUE(hint) << "the panel's last row, in view at its end";
        EXPECT_LT(hint->max.y, shown.front().min.y);
    }
}

TEST_F(StatusFoot, AStatusTallerThanAThirdOfThePanelScrollsWithinItsFoot) {
    const ImVec2 window(800, 600);
    App app = make_app();
    // Three hundred words make a status far taller than a third of the 600 px window.
    for (int i = 0; i < 300; ++i) app.status += "word" + std::to_string(i) + " ";
    UiDriver ui(false, window);
    ui.frames(app, 2);
    const std::vector<TextRun> shown = status_runs(ui);
    ASSERT_FALSE(shown.empty());
    // rfind at position 0 tests that the first run starts with the first two words.
    EXPECT_EQ(shown.front().text.rfind("word0 word1 ", 0), 0u) << "its start in view: " << shown.front().text;
    // The footer's top may sit at most one item spacing above two thirds of the window height, so
    // the rows keep the top two thirds.
    EXPECT_GE(shown.front().min.y, window.y * 2 / 3 - ImGui::GetStyle().ItemSpacing.y) << "the rows keep two thirds";
    EXPECT_GT(shown.back().max.y, window.y) << "the rest lies below, to scroll to";
    EXPECT_TRUE(ui.shows("Flicker")) << "rows under the top ones still show";

    // This wheel is over the footer itself, so only the footer scrolls; afterwards its last run
    // must end with "word299" and be in view while the rows stay put.
    ui.wheel(app, ImVec2(window.x - 100, shown.front().centre().y), -60);  // the footer's own scroll
    ui.frame(app);
    const std::vector<TextRun> scrolled = status_runs(ui);
    ASSERT_EQ(scrolled.size(), shown.size());
    // "word299" has seven characters, so the last seven of the final run are compared.
    EXPECT_EQ(scrolled.back().text.substr(scrolled.back().text.size() - 7), "word299");
    EXPECT_LE(scrolled.back().max.y, window.y) << "its end in view";
    EXPECT_TRUE(ui.shows("Flicker")) << "the rows did not scroll";
}

}  // namespace
