#pragma once
// The editor's look: its fonts (DejaVu Sans, built into the program), its colours and
// spacing, and the three text styles the panels use besides plain labels.
// Sizes are in points; the window shell draws points at its pixels-per-point factor.

// Adds the regular, strong (bold) and small faces to the current ImGui context's font
// atlas, rasterised at `pixels_per_point` so text stays crisp, and sets the style.
// Call before the atlas is built (the first frame, or after clearing the atlas).
void load_ui_style(float pixels_per_point);

void strong_text(const char* text);  // emphasised: section headers, "Export", "Roblox Studio"
void weak_text(const char* text);    // dimmed: hints, the size label, the link's error
void small_text(const char* text);   // the status line

// Pushes the strong face for widgets that draw their own text (collapsing headers).
void push_strong_font();
void pop_font();
