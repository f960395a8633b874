// "Export Mesh (.obj)...": the look's ribbon, built afresh, written as a Wavefront OBJ
// file where the user chooses.
#include <imgui.h>

#include <string>

#include "platform/atomic_write.h"
#include "app/file_choice.h"
#include "presets/file_stem.h"
#include "app/panels.h"
#include "platform/path_utf8.h"
#include "mesh/ribbon.h"
#include "mesh/ribbon_obj.h"
#include "app/widgets.h"

namespace {

// A failed write names the path first ("<path>: <reason>"); the export's status gives the
// system's reason alone.
std::string write_failure(const std::string& error, const std::filesystem::path& path) {
    const std::string named = path_to_utf8(path) + ": ";
    return error.starts_with(named) ? error.substr(named.size()) : error;
}

// Asks where to save the look's ribbon as OBJ, writes it and says so in the status line.
void export_obj(App& app) {
    const FileDialogRequest request{
        .filter = {"Wavefront OBJ", {"obj"}},
        .default_name = file_stem(app.look.name) + "_ribbon.obj",
        .start_folder = std::nullopt,  // choose_file starts where the last file was chosen
    };
    const auto path = choose_file(app, FileDialogKind::Save, request);
    if (!path) return;
    // Not the 3D view's cached ribbon: the file gets exactly the settings of this moment.
    const RibbonMesh mesh = build_ribbon(app.look.mesh);
    // A failed write leaves whatever file was there before, never half of the new one.
    const auto written = write_file_atomic(*path, ribbon_obj_text(mesh));
    if (written)
        app.status = "Saved " + path_to_utf8(*path) + " (" + std::to_string(mesh.indices.size() / 3) + " triangles)";
    else
        app.status = "Export failed: " + write_failure(written.error(), *path);
}

}  // namespace

void export_mesh_button(App& app) {
    const bool clicked = ImGui::Button("Export Mesh (.obj)...");
    hover_text("The ribbon, both faces, in studs");
    if (clicked) export_obj(app);
}
