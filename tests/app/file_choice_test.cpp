// The one dialog step every file action goes through: start folder, the folder it
// remembers, cancel and a dialog that cannot open.
#include <gtest/gtest.h>

#include "dialog_double.h"
#include "editor_fixture.h"
#include "app/file_choice.h"

namespace {

using FileChoice = EditorTest;

// The request leaves start_folder empty. choose_file fills it in from the App's remembered folder.
const FileDialogRequest png_request{{"PNG", {"png"}}, "fire.png", std::nullopt};

TEST_F(FileChoice, AChoiceMovesTheFolderAndTheNextDialogStartsThere) {
    App app = make_app();
    DialogDouble::install(app);
    DialogDouble::choose("/srv/looks/fire.png");
    // choose_file returns the chosen path and stores its parent, here /srv/looks, as the folder to
    // start in next time.
    const auto chosen = choose_file(app, FileDialogKind::Save, png_request);
    EXPECT_EQ(chosen, std::filesystem::path("/srv/looks/fire.png"));
    EXPECT_EQ(app.last_folder, std::filesystem::path("/srv/looks"));

    DialogDouble::choose("/srv/other/doc.lumfx");
    // This request names its own start folder, /ignored. The recorded dialog shows /srv/looks
    // instead, so the remembered folder takes its place.
    choose_file(app, FileDialogKind::Open, {{"Quorvane VFX", {"lumfx"}}, "", std::filesystem::path("/ignored")});
    ASSERT_EQ(DialogDouble::shown.size(), 2u);
    EXPECT_EQ(DialogDouble::shown[0].kind, FileDialogKind::Save);
    EXPECT_FALSE(DialogDouble::shown[0].request.start_folder) << "nothing remembered yet";
    EXPECT_EQ(DialogDouble::shown[0].request.filter.name, "PNG");
    EXPECT_EQ(DialogDouble::shown[0].request.default_name, "fire.png");
    EXPECT_EQ(DialogDouble::shown[1].kind, FileDialogKind::Open);
    EXPECT_EQ(DialogDouble::shown[1].request.start_folder, std::filesystem::path("/srv/looks"));
    EXPECT_EQ(app.last_folder, std::filesystem::path("/srv/other"));
    // Choosing a file only moves the folder; any status comes from the action that called it.
    EXPECT_EQ(app.status, "") << "choosing reports nothing by itself";
}

// "fire.png" has an empty parent path, so the remembered folder is cleared rather than kept as
// /srv/looks or stored empty.
TEST_F(FileChoice, APathWithoutAFolderForgetsTheFolder) {
    App app = make_app();
    app.last_folder = "/srv/looks";
    DialogDouble::install(app);
    DialogDouble::choose("fire.png");
    EXPECT_EQ(choose_file(app, FileDialogKind::Save, png_request), std::filesystem::path("fire.png"));
    EXPECT_FALSE(app.last_folder);
}

// The root's parent_path is the root itself, yet no folder may be remembered. Both dialog kinds
// are checked, each with a fresh App.
TEST_F(FileChoice, TheRootHasNoParentAndForgetsTheFolderToo) {
    const std::filesystem::path root = dir_.root_path();  // "/", or a drive's root on Windows
    for (const FileDialogKind kind : {FileDialogKind::Open, FileDialogKind::Save}) {
        App app = make_app();
        app.last_folder = "/srv/looks";
        DialogDouble::install(app);
        DialogDouble::choose(root);
        EXPECT_EQ(choose_file(app, kind, png_request), root) << "given back as chosen";
        EXPECT_FALSE(app.last_folder) << (app.last_folder ? app.last_folder->string() : "");
    }
}

TEST_F(FileChoice, ACancelChangesNothing) {
    App app = make_app();
    app.last_folder = "/srv/looks";
    app.status = "Saved earlier";
    DialogDouble::install(app);
    // Nothing is queued, so the double cancels and choose_file gives back no path.
    EXPECT_FALSE(choose_file(app, FileDialogKind::Open, png_request));
    EXPECT_EQ(app.last_folder, std::filesystem::path("/srv/looks"));
    EXPECT_EQ(app.status, "Saved earlier");
    ASSERT_EQ(DialogDouble::shown.size(), 1u);
    // A cancelled dialog is still shown starting in the remembered folder.
    EXPECT_EQ(DialogDouble::shown[0].request.start_folder, std::filesystem::path("/srv/looks"));
}

TEST_F(FileChoice, ADialogThatCannotOpenSaysWhyAndKeepsTheFolder) {
    App app = make_app();
    app.last_folder = "/srv/looks";
    DialogDouble::install(app);
    // The failure becomes the status word for word, no path is returned and the folder is kept.
    DialogDouble::fail("the file dialog could not be opened: GTK cannot start");
    EXPECT_FALSE(choose_file(app, FileDialogKind::Save, png_request));
    EXPECT_EQ(app.status, "the file dialog could not be opened: GTK cannot start");
    EXPECT_EQ(app.last_folder, std::filesystem::path("/srv/looks"));
}

}  // namespace
