#pragma once
// The editor's look: its fonts (DejaVu Sans, built into the program), its colours and
// spacing, and the three text styles the panels use besides plain labels.
// Sizes are in points; the window shell draws points at its pixels-per-point factor.
#include "app/extra_glyphs.h"

// Builds the current ImGui context's font atlas anew with the regular, strong (bold) and
// small faces, rasterised at `pixels_per_point` so text stays crisp, each with the glyphs
// `extra` has gathered, and sets the style. Call between frames; the renderer's font
// texture must then be made again.
void load_ui_style(float pixels_per_point, const ExtraGlyphs& extra = ExtraGlyphs::none());

void strong_text(const char* text);  // emphasised: section headers, "Export", "Roblox Studio"
void weak_text(const char* text);    // dimmed: hints, the size label, the link's error
void small_text(const char* text);   // the status line, wrapped at the window's edge
// The height small_text takes for `text` wrapped at `wrap_width` points.
float small_text_height(const char* text, float wrap_width);

// Pushes the strong face for widgets that draw their own text (collapsing headers).
void push_strong_font();
void pop_font();
