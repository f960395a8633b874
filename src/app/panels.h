#pragma once
// The panels one frame lays out, and the rows they are made of.
#include <cstdint>
#include <optional>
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
// "Preset": a 190-point box showing the look's name; a pick replaces the look whole and
// restarts the clock.
void preset_combo(Params& look, const std::vector<Params>& user_presets, float& play_time);
// The box's list: the built-in presets, then (after a separator) the user's. Returns the
// look picked this frame, if any (the later of two).
std::optional<Params> presets_menu(const std::vector<Params>& user_presets);
// The look's name in a 150-point field, "Save" (replaces the first user preset of exactly
// that name, else appends) and "Delete" (removes every one of that name, enabled only when
// there is one); the list is written to the user-preset file at once.
void user_preset_row(Params& look, std::vector<Params>& user_presets, PresetFileState& preset_file,
                     std::string& status);
// "Open .lumfx..." and "Save .lumfx..." through the native dialogs.
void document_row(App& app);
// "Effect" and the eleven effect names; `shown` is the effect before the row.
void effect_row(std::uint32_t shown, std::uint32_t& effect);
// "Flipbook": Still, 2x2, 4x4, 8x8.
void flipbook_grid_row(std::uint32_t& grid);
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
// "Path": the shape choice, then the grid of mesh_shape_controls.
void path_section(MeshSettings& mesh);
// "Spiral", "Ring", "Curve"; none shown selected for any other kind.
void mesh_kind_selector(std::uint32_t& kind);
// The rows of the kind's shape (read after the selector), then the rows every kind has.
void mesh_shape_controls(MeshSettings& mesh);
// x, y and z of curve point `index` (0 to 3): drag values of 0.05 studs per point, -12 to 12.
void curve_point_row(Float12& points, int index);
// "Mesh Look": spin, scroll, repeat, opacity and the two switches.
void mesh_look_section(MeshSettings& mesh);

// Asks where to save the look's ribbon as OBJ, writes it and says so in the status line.
void export_obj(App& app);
// "Export Mesh (.obj)...", which runs export_obj within the frame of the click.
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
