#pragma once
// Small layout helpers shared by the panels.
#include <imgui.h>

#include <string_view>

// A row of items that wraps onto a new line when the next one would not fit.
class WrapRow {
public:
    // Places the cursor for an item of `width` points: beside the last one, or below.
    void next(float width);

private:
    bool first_ = true;
};

// A selectable label drawn as a small rounded tab, filled with the accent when selected;
// true when clicked. `chip_width` is the room it takes, for WrapRow.
bool chip(const char* label, bool selected);
float chip_width(const char* label);

// Texts the user typed (a look's name) are shown exactly as given: Dear ImGui would hide
// whatever follows "##" in a widget's own text, taking it for a hidden id.
// A selectable line under `id` (never shown selected) showing `text`; true when clicked.
bool text_selectable(const char* id, std::string_view text);
// Writes `face` on the closed face of the combo box laid out last (given "" as its own).
void show_combo_face(std::string_view face);

// Shows `text` as a tooltip while the last item is hovered (also when it is disabled).
void hover_text(const char* text);
