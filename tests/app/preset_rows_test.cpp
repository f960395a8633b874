// The user-preset row and the document row, driven headlessly with a dialog double: the
// preset list and its file, the status texts, default document names and the folder every
// dialog starts in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

#include "presets/builtin_presets.h"
#include "dialog_double.h"
#include "presets/document_file.h"
#include "editor_fixture.h"
#include "support/file_bytes.h"
#ifndef _WIN32
#include <sys/stat.h>

#include "file_size_limit.h"
#include "support/child_process.h"
#endif
#include "presets/preset_file.h"
#include "support/ui_driver.h"

namespace {

namespace fs = std::filesystem;

// Creates the parent folders before writing, so a test can place a file such as
// dir_/elsewhere/notes.lumfx in a folder that does not exist yet.
void write_file(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    write_bytes(path, text);
}

// Reduces a list to its names in order, so comparisons catch order and duplicates, e.g. {"Fire", "
// Fire", "fire"}.
std::vector<std::string> names(const std::vector<Params>& looks) {
    std::vector<std::string> out;
    for (const Params& p : looks) out.push_back(p.name);
    return out;
}

// Every test look starts from the third built-in preset, so two looks made here differ only in
// name and flow. Tests then use flow (1, 2, 3, 3.5) to tell which saved state a list or file
// holds.
Params look_named(std::string name, float flow) {
    Params look = builtin_presets()[2];
    look.name = std::move(name);
    look.flow = flow;
    return look;
}

// Every helper that clicks draws a frame first, because the shared driver finds buttons only among
// the text runs of the latest frame. Without that frame, a click would land where an earlier state
// drew the button.
class PresetRows : public EditorTest {
protected:
    // The list the user-preset file holds now.
    std::vector<Params> file_presets() const { return presets_from_text(read_bytes(preset_file())).value(); }

    // Clicks a button as the frame after the current state shows it.
    void click(App& app, std::string_view label) {
        ui_.frame(app);
        ui_.click(app, label);
    }
    void save_as(App& app, const std::string& name) {
        app.look.name = name;
        click(app, "Save");
    }
    // Returns false, with a failed expectation, when no Delete button is drawn at all, so a
    // missing button never reads as enabled.
    bool delete_enabled(App& app) {
        ui_.frame(app);
        const auto button = ui_.find("Delete");
        EXPECT_TRUE(button);
        return button && !UiDriver::looks_disabled(*button);
    }

    UiDriver ui_;
};

TEST_F(PresetRows, TypingInTheNameFieldRenamesTheLookAtOnce) {
    App app = make_app();
    // An empty name starts the field blank, so the typed text is the whole name.
    app.look.name = "";
    ui_.frame(app);
    const TextRun save = *ui_.find("Save");
    // Clicks 60 px left of the Save text on its row, where the name field is drawn, to focus it
    // before typing.
    ui_.click_at(app, ImVec2(save.min.x - 60, save.centre().y));
    // Longer than the string's first buffer, so the field must grow it.
    const std::string typed = "Winter fire, caf\u00e9 2";
    ui_.type(app, typed);
    // Checked straight after typing, with no further frame: the name changes within the frame that
    // took the keys.
    EXPECT_EQ(app.look.name, typed);
    // A fresh frame is needed before the preset box can show the new name.
    ui_.frame(app);
    EXPECT_EQ(ui_.beside("Preset")->text, typed) << "the preset box shows the new name";
    EXPECT_TRUE(app.user_presets.empty()) << "typing saves nothing";
    EXPECT_FALSE(fs::exists(preset_file()));
}

TEST_F(PresetRows, EmptyAndBlankNamesAreNotSaved) {
    App app = make_app();
    // Blanks of Unicode's White_Space: space, tab, no-break space, em space, line separator.
    for (const char* name : {"", " ", "\t  ", "\u00a0", "\u2003 \u2028"}) {
        // The status is cleared each round, so a message left by the previous name cannot satisfy
        // this round's check.
        app.status.clear();
        save_as(app, name);
        EXPECT_EQ(app.status, "Give the preset a name first.") << '"' << name << '"';
        EXPECT_TRUE(app.user_presets.empty());
        EXPECT_FALSE(fs::exists(preset_file()));
    }
}

TEST_F(PresetRows, SavingANameTwiceKeepsOneEntryWithTheLaterStateAndWritesBothTimes) {
    App app = make_app();
    // Saved first with flow 1, then with flow 2, so the file's single entry shows which state won.
    app.look = look_named("", 1.0f);
    save_as(app, "Fire");
    EXPECT_EQ(app.status, "Saved preset to " + preset_file().string());
    // file_presets re-reads and parses the file on each call, so these checks see what was
    // written, not the in-memory list.
    ASSERT_EQ(file_presets().size(), 1u);
    EXPECT_EQ(file_presets()[0].flow, 1.0f);

    app.look.flow = 2.0f;
    save_as(app, "Fire");
    ASSERT_EQ(app.user_presets.size(), 1u);
    EXPECT_TRUE(params_eq(app.user_presets[0], app.look));
    ASSERT_EQ(file_presets().size(), 1u);
    EXPECT_TRUE(params_eq(file_presets()[0], app.look));
}

TEST_F(PresetRows, NamesCompareByteForByte) {
    App app = make_app();
    // Three names that differ only by a leading space or by case; each becomes its own entry, in
    // save order.
    save_as(app, "Fire");
    save_as(app, " Fire");
    save_as(app, "fire");
    EXPECT_EQ(names(app.user_presets), (std::vector<std::string>{"Fire", " Fire", "fire"}))
        << "a leading blank and another case make other presets; the name is kept untrimmed";
    EXPECT_EQ(names(file_presets()), names(app.user_presets));

    // Only the entry matching "Fire" byte for byte is removed; " Fire" and "fire" stay, in both
    // the list and the file.
    app.look.name = "Fire";
    click(app, "Delete");
    EXPECT_EQ(app.status, "Deleted preset Fire");
    EXPECT_EQ(names(app.user_presets), (std::vector<std::string>{" Fire", "fire"}));
    EXPECT_EQ(names(file_presets()), names(app.user_presets));
    EXPECT_EQ(app.look.name, "Fire") << "the look itself stays";
}

TEST_F(PresetRows, HandMadeTwinsSaveReplacesTheFirstAndDeleteRemovesBoth) {
    // A hand-written file holds two "Fire" entries (flow 1 and 3) around "Ice". The editor loads
    // all three, and the checks below show how Save and Delete treat the twins.
    write_file(preset_file(), presets_text({look_named("Fire", 1), look_named("Ice", 2), look_named("Fire", 3)}));
    App app = make_app();
    ASSERT_EQ(app.user_presets.size(), 3u);
    app.look = look_named("Fire", 3.5f);  // within the Flow slider's 0 to 4, which it is drawn with
    click(app, "Save");
    ASSERT_EQ(app.user_presets.size(), 3u);
    // Save overwrites only the first twin; the second keeps flow 3.
    EXPECT_EQ(app.user_presets[0].flow, 3.5f);
    EXPECT_EQ(app.user_presets[2].flow, 3.0f);
    EXPECT_EQ(file_presets()[0].flow, 3.5f);

    // Delete removes every entry with that name, both twins, leaving only "Ice".
    click(app, "Delete");
    EXPECT_EQ(names(app.user_presets), std::vector<std::string>{"Ice"});
    EXPECT_EQ(names(file_presets()), std::vector<std::string>{"Ice"});
    EXPECT_FALSE(delete_enabled(app)) << "no preset of that name is left";
}

TEST_F(PresetRows, DeleteIsEnabledOnlyWithAPresetOfExactlyThatNameFromTheFrameOfTheSave) {
    App app = make_app();
    app.look.name = "Fire";
    // Nothing has been saved, so there is no "Fire" entry and Delete is drawn disabled. Clicking
    // it must change neither the status nor the disk.
    EXPECT_FALSE(delete_enabled(app));
    click(app, "Delete");
    EXPECT_EQ(app.status, "") << "a disabled Delete does nothing";
    EXPECT_FALSE(fs::exists(preset_file()));

    click(app, "Save");
    // No extra frame is drawn here: find reads the runs of the frame the Save click ran in, so
    // Delete must already show as enabled there.
    EXPECT_FALSE(UiDriver::looks_disabled(*ui_.find("Delete"))) << "enabled in the frame of the save";
    // A trailing space makes the name differ from the saved one, so Delete turns disabled again.
    app.look.name = "Fire ";
    EXPECT_FALSE(delete_enabled(app));
}

TEST_F(PresetRows, SaveHasItsHoverText) {
    App app = make_app();
    ui_.frame(app);
    // The pointer moves onto Save, and the next frame draws its tooltip.
    ui_.move_to(app, ui_.find("Save")->centre());
    ui_.frame(app);
    EXPECT_TRUE(ui_.shows("Saves the preset under this name")) << ui_.describe();
}

TEST_F(PresetRows, WithoutADataFolderTheListStaysInMemoryUntilTheEditorCloses) {
    // With APPDATA, XDG_DATA_HOME and HOME all unset for this test, there is no folder for the
    // preset file. Save still adds the look to the in-memory list and reports why nothing was
    // written.
    const EnvVar appdata("APPDATA", nullptr), xdg("XDG_DATA_HOME", nullptr), home("HOME", nullptr);
    App app = make_app();
    save_as(app, "Fire");
    EXPECT_EQ(app.status, "APPDATA is not set");
    EXPECT_EQ(names(app.user_presets), std::vector<std::string>{"Fire"});

    // Clicking beside the Preset label opens the preset box, and the next frame draws its list,
    // where the user entry "Fire" must appear.
    ui_.click_at(app, ui_.beside("Preset")->centre());
    ui_.frame(app);
    EXPECT_EQ(ui_.count("Fire"), 3) << "box face, name field and the list's user entry:\n" << ui_.describe();
}

TEST_F(PresetRows, AnUnreadablePresetFileIsKeptAsideBySaveAndTheStatusSaysWhere) {
    // A file the editor cannot read as a preset list, so the user list starts empty.
    const std::string unreadable = "[{\"name\": \"Old\", \"effect\": \"two\"}]";
    write_file(preset_file(), unreadable);
    App app = make_app();
    EXPECT_TRUE(app.user_presets.empty());
    save_as(app, "Fire");
    // The kept copy sits beside the preset file with a numbered name; this first one ends in -1.
    const fs::path kept = preset_file().parent_path() / "presets.unreadable-1.json";
    EXPECT_EQ(app.status, "Saved preset to " + preset_file().string() +
                              "\nThe old preset file could not be read; it was kept as " + kept.string() + ".");
    // The kept copy holds the unreadable bytes exactly as they were.
    EXPECT_EQ(read_bytes(kept), unreadable);
    EXPECT_EQ(names(file_presets()), std::vector<std::string>{"Fire"});
    ui_.frame(app);
    EXPECT_TRUE(ui_.shows("Saved preset to")) << "the status line shows it:\n" << ui_.describe();
}

// A whole list caught half-written at start (a sync client, an editor writing in place, a
// restore) gives no presets; by the first save it reads again. That save keeps it aside
// all the same: the one look saved never replaces the forty.
class UnreadableAtStart : public PresetRows {
protected:
    // Writes only the first half of a forty-preset list's text, so the editor finds the file cut
    // short when make_app reads it.
    void SetUp() override {
        PresetRows::SetUp();
        std::vector<Params> forty;
        // Forty looks with distinct names, so the count of a parsed kept copy shows whether the
        // whole list survived.
        for (int i = 0; i < 40; ++i) forty.push_back(look_named("Mine " + std::to_string(i), 1.0f));
        whole_ = presets_text(forty);
        write_file(preset_file(), whole_.substr(0, whole_.size() / 2));
    }
    // The status's second line.
    std::string notice() const {
        // Starts with a newline because it is appended after the status's first line.
        return "\nThe old preset file could not be read; it was kept as " + kept().string() + ".";
    }
    fs::path kept() const { return preset_file().parent_path() / "presets.unreadable-1.json"; }
    void expect_forty_kept() const {
        // The kept copy must be the complete text written after start, not the half the editor
        // read.
        EXPECT_TRUE(read_bytes(kept()) == whole_) << "the kept file is the whole list";
        // value_or turns a parse failure into an empty list, so the size check fails instead of
        // throwing.
        EXPECT_EQ(presets_from_text(read_bytes(kept())).value_or(std::vector<Params>()).size(), 40u);
    }

    std::string whole_;
};

TEST_F(UnreadableAtStart, TheFirstSaveKeepsTheFileAsideEvenWhenItReadsAgain) {
    App app = make_app();
    EXPECT_TRUE(app.user_presets.empty());
    // The file is now whole again, but the editor read only the half at start, so its list is
    // still empty.
    write_bytes(preset_file(), whole_);  // the writer has finished
    save_as(app, "Fire");
    EXPECT_EQ(app.status, "Saved preset to " + preset_file().string() + notice());
    expect_forty_kept();
    // After the save the file holds just "Fire"; the forty survive only in the kept copy.
    EXPECT_EQ(names(file_presets()), std::vector<std::string>{"Fire"});

    // The file is the editor's own now: the next save keeps no copy.
    save_as(app, "Ice");
    // The second save adds "Ice" to "Fire" with no notice, and no -2 copy is made.
    EXPECT_EQ(app.status, "Saved preset to " + preset_file().string());
    EXPECT_EQ(names(file_presets()), (std::vector<std::string>{"Fire", "Ice"}));
    EXPECT_FALSE(fs::exists(preset_file().parent_path() / "presets.unreadable-2.json"));
}

// The same when the first write is a Delete: here the Save before it was refused, which
// leaves the file alone and the preset in the list.
TEST_F(UnreadableAtStart, TheFirstDeleteKeepsTheFileAsideToo) {
    App app = make_app();
    // The whole list is restored before any write, as in the test above.
    write_bytes(preset_file(), whole_);
    // An infinite mesh.spin makes Save refuse the look, and the status names the field at fault.
    app.look.mesh.spin = std::numeric_limits<float>::infinity();  // no slider of the Texture view holds it
    save_as(app, "Hot");
    EXPECT_EQ(app.status, "cannot save the preset \"Hot\": `mesh.spin` is not a finite number");
    // A refused save keeps nothing aside and leaves the preset file's bytes as they were.
    EXPECT_FALSE(fs::exists(kept()));
    EXPECT_TRUE(read_bytes(preset_file()) == whole_);

    // The look is still named "Hot", so Delete is the first write. It keeps the forty aside and
    // rewrites the file as the empty list "[]".
    click(app, "Delete");
    EXPECT_EQ(app.status, "Deleted preset Hot" + notice());
    expect_forty_kept();
    EXPECT_EQ(read_bytes(preset_file()), "[]");
}

using DocumentRow = PresetRows;

TEST_F(DocumentRow, SaveProposesTheLooksStemAndCancelChangesNothing) {
    const struct {
        const char* look;
        const char* file;
    } cases[] = {{"Toon Boom", "toon_boom.lumfx"}, {"Caf\u00e9 2!", "caf__2_.lumfx"}, {"", ".lumfx"}};
    App app = make_app();
    // The status is seeded with "earlier" so the final check shows that dialogs ending without a
    // path leave it untouched.
    app.status = "earlier";
    DialogDouble::install(app);
    for (const auto& c : cases) {
        app.look.name = c.look;
        click(app, "Save .lumfx...");
        ASSERT_FALSE(DialogDouble::shown.empty());
        const auto& shown = DialogDouble::shown.back();
        EXPECT_EQ(shown.kind, FileDialogKind::Save);
        EXPECT_EQ(shown.request.default_name, c.file);
        EXPECT_EQ(shown.request.filter.name, "Quorvane VFX");
        EXPECT_EQ(shown.request.filter.extensions, std::vector<std::string>{"lumfx"});
    }
    EXPECT_EQ(app.status, "earlier");
    // With no path chosen, no folder is remembered and nothing is written under dir_.
    EXPECT_FALSE(app.last_folder);
    EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(DocumentRow, SaveThenOpenGivesTheLookBackAndRestartsTheClock) {
    App app = make_app();
    app.look = look_named("Mine", 1.5f);
    // The clock is stopped at 3.25 so the test can show that Save leaves it and Open resets it to
    // zero.
    app.play_time = 3.25f;
    app.playing = false;
    DialogDouble::install(app);
    const fs::path path = dir_ / "docs" / "mine";  // the editor adds no extension
    fs::create_directories(path.parent_path());
    // choose sets the path the double hands back to the next dialog.
    DialogDouble::choose(path);
    click(app, "Save .lumfx...");
    EXPECT_EQ(app.status, "Saved " + path.string());
    EXPECT_EQ(app.play_time, 3.25f) << "saving leaves the clock";
    EXPECT_TRUE(params_eq(load_document(path).value(), app.look));
    const Params saved = app.look;

    // Switching to another built-in preset makes the effect of Open visible.
    app.look = builtin_presets()[5];
    click(app, "Open .lumfx...");
    EXPECT_EQ(DialogDouble::shown.back().kind, FileDialogKind::Open);
    EXPECT_EQ(DialogDouble::shown.back().request.filter.name, "Quorvane VFX");
    // The Open dialog starts in the folder of the document just saved.
    EXPECT_EQ(DialogDouble::shown.back().request.start_folder, path.parent_path());
    EXPECT_TRUE(params_eq(app.look, saved));
    EXPECT_EQ(app.play_time, 0.0f);
    EXPECT_EQ(app.status, "Opened " + path.string());
    ui_.frame(app);
    // A frame is drawn so the preset box shows the opened look's name.
    EXPECT_EQ(ui_.beside("Preset")->text, "Mine");
}

// Names the system's code page cannot spell (Windows keeps paths in UTF-16) reach the
// status line as the UTF-8 the user sees in the dialog.
TEST_F(DocumentRow, StatusTextsNamePathsInUtf8) {
    const std::string folder = "\u0414\u043e\u043a\u0443\u043c\u0435\u043d\u0442\u044b \u2713";
    const std::string file = "caf\u00e9 \u043c\u043e\u0439.lumfx";
    // path_from_utf8 turns the UTF-8 names into native paths before the folders are made.
    const fs::path path = dir_ / path_from_utf8(folder) / path_from_utf8(file);
    fs::create_directories(path.parent_path());
    // The expected text is built from the UTF-8 pieces and the native separator, matching how the
    // status shows the path.
    const std::string shown = path_to_utf8(dir_) + char(fs::path::preferred_separator) + folder +
                              char(fs::path::preferred_separator) + file;
    App app = make_app();
    app.look = look_named("Mine", 1.5f);
    DialogDouble::install(app);
    DialogDouble::choose(path);
    click(app, "Save .lumfx...");
    EXPECT_EQ(app.status, "Saved " + shown);
    click(app, "Open .lumfx...");
    EXPECT_EQ(app.status, "Opened " + shown);
    EXPECT_EQ(app.look.name, "Mine");
}

TEST_F(DocumentRow, OpeningANonDocumentKeepsTheLookButMovesTheFolder) {
    const fs::path path = dir_ / "elsewhere" / "notes.lumfx";
    // The file holds "hello", which is not a document, though its extension matches.
    write_file(path, "hello");
    App app = make_app();
    app.last_folder = dir_;
    const Params before = app.look;
    DialogDouble::install(app);
    DialogDouble::choose(path);
    click(app, "Open .lumfx...");
    // rfind at position 0 tests that the status begins with the path and the error.
    EXPECT_EQ(app.status.rfind(path.string() + ": not an .lumfx file (", 0), 0u) << app.status;
    EXPECT_TRUE(params_eq(app.look, before));
    // The folder is remembered even though the open failed.
    EXPECT_EQ(app.last_folder, path.parent_path());

    // After cancel, the Save click only shows its dialog, so the start folder it was given can be
    // read.
    DialogDouble::cancel();
    click(app, "Save .lumfx...");
    EXPECT_EQ(DialogDouble::shown.back().request.start_folder, path.parent_path());
}

TEST_F(DocumentRow, TheRootChosenHasNoFolderToRemember) {
    const fs::path root = dir_.root_path();  // "/", or a drive's root on Windows
    App app = make_app();
    app.last_folder = dir_;
    DialogDouble::install(app);
    DialogDouble::choose(root);
    click(app, "Open .lumfx...");
    // The status starts with the root path; no document is opened from it.
    EXPECT_EQ(app.status.rfind(root.string(), 0), 0u) << "no document: " << app.status;
    EXPECT_FALSE(app.last_folder) << "not the root itself";

    DialogDouble::cancel();
    click(app, "Save .lumfx...");
    EXPECT_FALSE(DialogDouble::shown.back().request.start_folder) << "the next dialog starts where the system starts";
}

#ifndef _WIN32  // a full disk made by the file-size limit: POSIX only
TEST_F(DocumentRow, AFailedWriteLeavesTheOldFileWholeAndNoOtherFile) {
    const fs::path path = dir_ / "docs" / "mine.lumfx";
    write_file(path, "the old document");
    App app = make_app();
    DialogDouble::install(app);
    DialogDouble::choose(path);
    {
        // The limit applies only inside this block, so the save's write runs out of room while the
        // checks after it run normally.
        FileSizeLimit full_disk(200);  // a document is some 2800 bytes
        click(app, "Save .lumfx...");
    }
    EXPECT_EQ(app.status.rfind(path.string() + ": ", 0), 0u) << app.status;
    EXPECT_NE(app.status.find("os error"), std::string::npos) << app.status;
    EXPECT_EQ(read_bytes(path), "the old document");
    // The folder holds one entry, the old file, so the failed save leaves no partial or temporary
    // file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(path.parent_path()), fs::directory_iterator()), 1);
}
#endif

#ifndef _WIN32  // a named pipe in a folder, and a forked child that may hang: POSIX only
// A pipe that nobody reads is refused at once with the system's reason; the window never
// waits on it.
TEST_F(DocumentRow, SavingIntoAPipeNobodyReadsFailsAtOnce) {
    const fs::path pipe = dir_ / "p.lumfx";
    // Creates a named pipe with the document's extension where the save will write.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // The save runs in a child process with a 20-second limit, so a save that blocked on the pipe
    // could not hang the test runner.
    const ChildResult child = run_in_child([&] {
        App app = make_app();
        DialogDouble::install(app);
        DialogDouble::choose(pipe);
        click(app, "Save .lumfx...");
        return app.status;
    }, std::chrono::seconds(20));
    // The status is the path followed by the system's reason and its os error number.
    EXPECT_EQ(child.report, pipe.string() + ": No such device or address (os error 6)") << describe(child);
    // The pipe is still a pipe, not replaced by a regular file.
    EXPECT_TRUE(fs::is_fifo(pipe));
}
#endif

TEST_F(DocumentRow, ADialogThatCannotOpenShowsWhy) {
    App app = make_app();
    DialogDouble::install(app);
    // The double reports that the dialog itself failed, and the status must carry that text
    // unchanged.
    DialogDouble::fail("the file dialog could not be opened: GTK cannot start (no display is set)");
    click(app, "Open .lumfx...");
    EXPECT_EQ(app.status, "the file dialog could not be opened: GTK cannot start (no display is set)");
}

}  // namespace
