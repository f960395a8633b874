#pragma once
// The panels one frame lays out, and the rows they are made of.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app.h"
#include "frame.h"

// The control panel's content, top to bottom.
void side_panel(App& app, const GuiRenderState* gpu);
// "Preset": a 190-point box showing the look's name; a pick replaces the look whole and
// restarts the clock.
void preset_combo(Params& look, const std::vector<Params>& user_presets, float& play_time);
// The box's list: the built-in presets, then (after a separator) the user's. Returns the
// look picked this frame, if any (the later of two).
std::optional<Params> presets_menu(const std::vector<Params>& user_presets);
// The look's name in a 150-point field, "Save" (replaces the first user preset of exactly
// that name, else appends) and "Delete" (removes every one of that name, enabled only when
// there is one); the list is written to the user-preset file at once.
void user_preset_row(Params& look, std::vector<Params>& user_presets, std::string& status);
// "Open .lumfx..." and "Save .lumfx..." through the native dialogs.
void document_row(App& app);
// "Effect" and the eleven effect names; `shown` is the effect before the row.
void effect_row(std::uint32_t shown, std::uint32_t& effect);
// "Flipbook": Still, 2x2, 4x4, 8x8.
void flipbook_grid_row(std::uint32_t& grid);
// "Export Flipbook..." and "Export Still...", enabled once the preview has its GPU objects.
void export_buttons(App& app, const GuiRenderState* gpu);

// The central panel: the view switch and the Texture or Mesh view.
void preview_panel(App& app, const GuiRenderState* gpu);
void mode_switch(bool& mesh_tab);
void preview_options(float loop_len, float& play_time, bool& playing, bool& seamless_loop,
                     bool& as_flipbook, float& preview_fps, std::uint8_t& preview_blend);
