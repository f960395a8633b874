#pragma once
// The building blocks of the control panel's sections: a collapsing header, the
// two-column grid under it (labels left, controls filling the right column), and the
// slider rows that put any stored value into their range as soon as they are drawn.
#include <imgui.h>

#include <cstdint>

// A collapsing header in strong text, open when first shown; its open state is kept
// under an id made from `name`. True while open.
bool section_header(const char* name);

// The longest label of the panel's grids: their label columns are this wide by default,
// so the controls line up down the whole panel.
inline constexpr const char* longest_label = "Skirt (0 = none)";

// A grid of two columns under `id`, 10 points apart, rows 6 points apart, the first as
// wide as `widest_label`; `rows` fills it with grid rows.
bool begin_section_grid(const char* id, const char* widest_label = longest_label);
void end_section_grid();
template <class Rows>
void section_grid(const char* id, Rows&& rows, const char* widest_label = longest_label) {
    if (!begin_section_grid(id, widest_label)) return;
    rows();
    end_section_grid();
}

// Starts a grid row: `label` in the first column, the cursor in the second, the next
// item as wide as that column.
void grid_label(const char* label);

// For every slider and drag value of the panel: a number typed after Ctrl+click (or a
// double-click on a drag value) is held in the range too, which Dear ImGui otherwise
// stores as typed.
inline constexpr ImGuiSliderFlags typed_in_range = ImGuiSliderFlags_AlwaysClamp;

// A slider row over [min, max]. Each frame it is drawn, the stored value is first put
// into that range (a NaN is left as it is; a value inside is not touched).
void param_slider(const char* label, float& value, float min, float max);
void param_slider(const char* label, std::uint32_t& value, std::uint32_t min, std::uint32_t max);

// A checkbox row: `label` in the first column, the checkbox with its `text` in the second.
void checkbox_row(const char* label, const char* text, bool& value);
