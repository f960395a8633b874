#pragma once
// Small layout helpers shared by the panels.
#include <imgui.h>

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

// Shows `text` as a tooltip while the last item is hovered (also when it is disabled).
void hover_text(const char* text);
