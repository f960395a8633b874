#pragma once
// The editor's map: the panels one frame lays out, and the rows and actions that one file
// of the editor places from another. Each file keeps its own smaller rows to itself.
#include <cstdint>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/frame.h"

// The control panel's scrolling rows, top to bottom.
void side_panel(App& app);
// The status line, pinned under those rows at the panel's foot so that what an action
// reports is in view wherever the rows are scrolled: the height it takes at the current
// width (0 for no status), reserved before the rows are laid out; then the line itself in
// that height, wrapped (a status longer than the height scrolls within it).
float status_footer_height(const std::string& status);
void status_footer(const std::string& status, float height);
// The look's name in a 150-point field, "Save" (replaces the first user preset of exactly
// that name, else appends) and "Delete" (removes every one of that name, enabled only when
// there is one); the list is written to the user-preset file at once.
void user_preset_row(Params& look, std::vector<Params>& user_presets, PresetFileState& preset_file,
                     std::string& status);
// "Open .lumfx..." and "Save .lumfx..." through the native dialogs.
void document_row(App& app);
// "Send to Roblox" (enabled once the preview made its GPU objects; a click sends at once)
// and the "Live" checkbox. Laid out only while the link runs.
void studio_row(App& app);
// "Export Flipbook..." and "Export Still...", enabled once the preview has its GPU objects.
void export_buttons(App& app);

// The effect's sections, "Motion" to "Colour ramp": which show, and what their generic
// rows are called, follow the look's effect.
void parameter_sections(Params& look);

// The Mesh tab's sections, "Path" and "Mesh Look", editing the look's ribbon.
void mesh_sections(MeshSettings& mesh);
// "Export Mesh (.obj)...": a click asks where to save the look's ribbon as OBJ, writes it
// and says so in the status line, within the frame of the click.
void export_mesh_button(App& app);

// The central panel: the view switch and the Texture or Mesh view; without a GPU only a
// message saying so.
void preview_panel(App& app, bool gpu);
// "Pause" while playing, "Play" while paused, as wide as the wider of the two; a click
// toggles.
void play_button(bool& playing);
// The GUI's id for a target's picture (its GL texture name).
void* texture_id(const FxTarget& target);

// The Mesh view: the ribbon around the R15 figure at the panel's own pixel size, orbited by
// dragging and zoomed by the wheel, with its toolbar. Needs the preview's GPU objects; makes
// the 3D view on its first frame.
void mesh_preview(App& app);
