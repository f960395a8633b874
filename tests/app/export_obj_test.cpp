// "Export Mesh (.obj)...": the proposed file name, the file it writes, what the status
// line says, and what a cancel, a failed write or a missing dialog change.
#include <gtest/gtest.h>
#include <tiny_obj_loader.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <fstream>

#include "dialog_double.h"
#include "editor_fixture.h"
#include "support/file_bytes.h"
#include "support/system_error_texts.h"
#include "platform/os_error.h"
#include "mesh/ribbon.h"
#include "mesh/ribbon_obj.h"
#include "support/ui_driver.h"

namespace {

namespace fs = std::filesystem;

// Each test gets an App with the dialog double installed, the mesh tab open and default mesh
// settings, so the exporter sees a known ribbon.
class ExportObj : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        DialogDouble::install(app_);
        app_.mesh_tab = true;
        app_.look.mesh = MeshSettings{};  // the default ribbon: 1280 triangles
    }
    // One frame is run first so the UI reflects the settings the test just changed; then the
    // button is clicked.
    void click_export() {
        ui_.frame(app_);  // lays out the state the test set up
        ui_.click(app_, "Export Mesh (.obj)...");
    }

    App app_ = make_app();
    UiDriver ui_;
};

// The default file name is the look's name in lower case with _ribbon.obj added. Each blank and
// each byte outside ASCII becomes an underscore, and an empty name leaves only _ribbon.obj.
TEST_F(ExportObj, ProposesTheLooksStemAndAnObjFilter) {
    const struct {
        const char* name;
        const char* file;
    } cases[] = {
        {"Spirit Flame", "spirit_flame_ribbon.obj"},
        {"Fuego \xC3\xB1", "fuego___ribbon.obj"},  // a blank and a letter outside ASCII
        {"", "_ribbon.obj"},
    };
    for (const auto& c : cases) {
        app_.look.name = c.name;
        click_export();
        ASSERT_FALSE(DialogDouble::shown.empty());
        const DialogDouble::Shown& call = DialogDouble::shown.back();
        EXPECT_EQ(call.kind, FileDialogKind::Save);
        EXPECT_EQ(call.request.default_name, c.file);
        EXPECT_EQ(call.request.filter.name, "Wavefront OBJ");
        EXPECT_EQ(call.request.filter.extensions, std::vector<std::string>{"obj"});
    }
    EXPECT_EQ(DialogDouble::shown.size(), 3u) << "one dialog per click";
}

// Exports the default ribbon over a larger existing file. It checks the status, the remembered
// folder and byte equality with ribbon_obj_text. It also checks that an OBJ reader finds one shape
// with 1280 faces and the same positions.
TEST_F(ExportObj, WritesBothFacesInStudsAndReportsTheTriangles) {
    const fs::path folder = dir_ / "meshes";
    fs::create_directories(folder);
    const fs::path path = folder / "mine.obj";
    std::ofstream(path) << std::string(100000, 'x');  // replaced whole, not overwritten in part
    DialogDouble::choose(path);
    click_export();
    EXPECT_EQ(app_.status, "Saved " + path.string() + " (1280 triangles)");
    EXPECT_EQ(app_.last_folder, folder);
    const RibbonMesh ribbon = build_ribbon(MeshSettings{});
    EXPECT_TRUE(read_bytes(path) == ribbon_obj_text(ribbon));

    tinyobj::ObjReader reader;
    ASSERT_TRUE(reader.ParseFromFile(path.string())) << reader.Error();
    ASSERT_EQ(reader.GetShapes().size(), 1u);
    // The 1280 faces equal the status's triangle count, one face per three indices.
    EXPECT_EQ(reader.GetShapes()[0].mesh.num_face_vertices.size(), 1280u);
    const tinyobj::attrib_t& read = reader.GetAttrib();
    // The reader stores positions flat, three floats each.
    ASSERT_EQ(read.vertices.size(), 3 * ribbon.positions.size());
    for (std::size_t k = 0; k < ribbon.positions.size(); ++k)
        for (std::size_t c = 0; c < 3; ++c) ASSERT_FLOAT_EQ(read.vertices[3 * k + c], ribbon.positions[k][c]);

    // The ribbon is built from the settings of the moment; the next dialog opens here.
    app_.look.mesh.kind = 2;
    const fs::path curve = folder / "curve.obj";
    DialogDouble::choose(curve);
    click_export();
    // The second dialog opens in the folder the first export remembered.
    EXPECT_EQ(DialogDouble::shown.back().request.start_folder, folder);
    const RibbonMesh curve_ribbon = build_ribbon(app_.look.mesh);
    ASSERT_NE(curve_ribbon.indices.size(), ribbon.indices.size());
    EXPECT_EQ(app_.status, "Saved " + curve.string() + " (" + std::to_string(curve_ribbon.indices.size() / 3) +
                               " triangles)");
    EXPECT_TRUE(read_bytes(curve) == ribbon_obj_text(curve_ribbon));
}

#ifndef _WIN32  // POSIX permissions
TEST_F(ExportObj, AFolderWithoutWritePermissionFailsButIsRemembered) {
    fs::path folder = dir_ / "read_only";
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    if (::access(folder.c_str(), W_OK) == 0) folder = "/sys";  // root writes anywhere but there
    const fs::path path = folder / "mine.obj";
    DialogDouble::choose(path);
    click_export();
    // Owner permissions are restored right after the click, so the test folder can be removed on
    // the next run.
    fs::permissions(dir_ / "read_only", fs::perms::owner_all);
    // After the prefix the status holds only the system's text for EACCES, without the path.
    EXPECT_EQ(app_.status, "Export failed: " + os_error_text(EACCES)) << "the system's reason alone";
    EXPECT_EQ(app_.last_folder, folder) << "moved before the write";
    EXPECT_FALSE(fs::exists(path));
}
#endif

// A parent folder that does not exist makes the write fail. The folder is remembered anyway, and
// the export does not create it.
TEST_F(ExportObj, AFailedWriteSaysTheSystemsReasonAloneAndKeepsTheFolder) {
    const fs::path missing = dir_ / "gone" / "mine.obj";
    DialogDouble::choose(missing);
    click_export();
    EXPECT_EQ(app_.status, "Export failed: " + no_such_folder_text());
    EXPECT_EQ(app_.last_folder, missing.parent_path()) << "moved before the write";
    EXPECT_FALSE(fs::exists(missing.parent_path()));
}

// A cancel leaves status and last_folder as they were and writes nothing, though the dialog was
// shown once.
TEST_F(ExportObj, ACancelChangesNothing) {
    app_.status = "Saved something earlier";
    app_.last_folder = dir_;
    DialogDouble::cancel();
    click_export();
    EXPECT_EQ(DialogDouble::shown.size(), 1u);
    EXPECT_EQ(app_.status, "Saved something earlier");
    EXPECT_EQ(app_.last_folder, dir_);
    EXPECT_TRUE(fs::is_empty(dir_)) << "nothing written";
}

// Unlike a cancel, a dialog error becomes the status text exactly as given; the folder is kept and
// nothing is written.
TEST_F(ExportObj, ADialogThatCannotOpenIsNoCancel) {
    app_.last_folder = dir_;
    DialogDouble::fail("the file dialog could not be opened: GTK cannot start (no display is set)");
    click_export();
    EXPECT_EQ(app_.status, "the file dialog could not be opened: GTK cannot start (no display is set)");
    EXPECT_EQ(app_.last_folder, dir_);
    EXPECT_TRUE(fs::is_empty(dir_));
}

}  // namespace
