// The effect's parameter sections, "Motion" to "Colour ramp". Every row writes straight
// into the look; which sections and rows show, and what the generic rows are called,
// follow the look's effect as it is when the section is laid out.
#include <imgui.h>

#include <chrono>

#include "app/panels.h"
#include "app/section_grid.h"
#include "app/section_rules.h"

namespace {

using G = GenericLabel;

bool is(std::uint32_t effect, EffectKind kind) { return effect == std::uint32_t(kind); }

// Glow shapes a silhouette, which these effects have and the other four do not.
bool has_glow(std::uint32_t effect) {
    using K = EffectKind;
    for (const K kind : {K::Flame, K::Shockwave, K::Orb, K::Smoke, K::Slash, K::Explosion, K::Breath})
        if (is(effect, kind)) return true;
    return false;
}

// A row whose label is the effect's own name for a generic parameter.
void generic_slider(std::uint32_t effect, G label, float& value, float min, float max) {
    param_slider(effect_slider_label(effect, label), value, min, max);
}

// A wide swatch of the colour as bytes; a click opens the picker. The stored floats are
// replaced (by the new bytes / 255) only when the user changes the colour, so a value
// outside 0..1 or between two bytes stays exactly as stored until then.
void colour_row(const char* label, Float3& colour) {
    grid_label(label);
    const Float3 shown = colour_from_bytes(colour_bytes(colour));
    float picked[3] = {shown[0], shown[1], shown[2]};
    ImGui::PushID(&colour);
    const ImVec2 size(ImGui::GetContentRegionAvail().x, ImGui::GetFrameHeight());
    if (ImGui::ColorButton("##swatch", ImVec4(shown[0], shown[1], shown[2], 1.0f), ImGuiColorEditFlags_NoAlpha, size)) {
        ImGui::OpenPopup("picker");
        ImGui::SetNextWindowPos(ImVec2(ImGui::GetItemRectMin().x, ImGui::GetItemRectMax().y + ImGui::GetStyle().ItemSpacing.y));
    }
    bool changed = false;
    if (ImGui::BeginPopup("picker")) {
        ImGui::SetNextItemWidth(ImGui::GetFrameHeight() * 10);
        changed = ImGui::ColorPicker3("##picker", picked,
                                      ImGuiColorEditFlags_NoAlpha | ImGuiColorEditFlags_Uint8 |
                                          ImGuiColorEditFlags_DisplayRGB | ImGuiColorEditFlags_DisplayHex |
                                          ImGuiColorEditFlags_NoSidePreview);
        ImGui::EndPopup();
    }
    ImGui::PopID();
    if (changed) colour = colour_from_bytes(colour_bytes({picked[0], picked[1], picked[2]}));
}

void seed_row(float& seed) {
    grid_label("Seed");
    const char* button = "Randomize";
    const ImGuiStyle& style = ImGui::GetStyle();
    const float button_width = ImGui::CalcTextSize(button).x + style.FramePadding.x * 2;
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - button_width - style.ItemInnerSpacing.x);
    ImGui::PushID(&seed);
    ImGui::DragFloat("##seed", &seed, 0.1f, 0.0f, 999.0f, "%.2f", typed_in_range);
    ImGui::PopID();
    ImGui::SameLine(0, style.ItemInnerSpacing.x);
    if (ImGui::Button(button)) seed = randomized_seed(std::chrono::system_clock::now());
}

void motion_rows(std::uint32_t effect, Params& look) {
    generic_slider(effect, G::Flow, look.flow, 0, 4);
    param_slider("Flicker", look.flicker, 0, 1);
    param_slider("Loop (s)", look.loop_len, 0.25f, 8);
}

void shape_rows(std::uint32_t effect, Params& look) {
    generic_slider(effect, G::Width, look.width, 0.05f, 1);
    generic_slider(effect, G::Height, look.height, 0, 1);
    generic_slider(effect, G::Distortion, look.distortion, 0, 1.5f);
    generic_slider(effect, G::Wisps, look.wisps, 0, 1);
    generic_slider(effect, G::Softness, look.softness, 0, 1);
    if (!is(effect, EffectKind::Flame)) return;
    param_slider("Tongues", look.tongues, 1, 5);
    param_slider("Lean", look.lean, -1, 1);
    param_slider("Taper", look.taper, 0.4f, 3);
    param_slider("Variation", look.variation, 0, 1);
    param_slider("Hook", look.hook, -1, 1);
    param_slider("Sway", look.sway, 0, 1);
    param_slider("Merge", look.merge, 0, 1);
    param_slider("Root Fade", look.root_fade, 0, 1);
}

void glow_rows(Params& look) {
    param_slider("Halo Size", look.halo_size, 0.02f, 1);
    param_slider("Halo Strength", look.halo_strength, 0, 2);
    param_slider("Dark Core", look.dark_core, 0, 1);
}

void wisps_rows(Params& look) {
    param_slider("Count", look.wisp_count, 0, 8);
    param_slider("Length", look.wisp_length, 0, 1);
    param_slider("Curl", look.wisp_curl, 0, 1);
}

void explosion_rows(Params& look) {
    // The same field as Shape's "Skirt": both sliders move together.
    param_slider("Skirt (0 = none)", look.wisps, 0, 1);
    param_slider("Skirt Height", look.skirt_height, 0.2f, 0.9f);
    param_slider("Skirt Size", look.skirt_size, 0, 1);
    param_slider("Skirt Thickness", look.skirt_thick, 0, 1);
    param_slider("Skirt Noise", look.skirt_noise, 0, 1.5f);
}

void slash_rows(Params& look) {
    param_slider("Span (deg)", look.slash_span, 30, 330);
    param_slider("Angle (deg)", look.slash_angle, -180, 180);
    param_slider("Squash", look.slash_squash, 0.2f, 1);
    checkbox_row("Direction", "flip", look.slash_flip);
    param_slider("Sweep", look.slash_sweep, 0.05f, 0.9f);
    param_slider("Blade Taper", look.slash_taper, 0.1f, 3);
    param_slider("Inner Fade", look.slash_inner, 0, 1);
    param_slider("Dissolve", look.slash_dissolve, 0, 1);
    param_slider("Echoes", look.slash_echoes, 0, 4);
    param_slider("Echo Gap", look.slash_gap, 0.2f, 2);
}

void look_rows(std::uint32_t effect, Params& look) {
    generic_slider(effect, G::Body, look.body, 0, 1.5f);
    generic_slider(effect, G::Rim, look.rim, 0, 2);
    generic_slider(effect, G::Streaks, look.streaks, 0, 1.5f);
    generic_slider(effect, G::Core, look.core, 0, 1.5f);
    param_slider("Glow", look.glow, 0.1f, 3);
}

void style_rows(Params& look) {
    checkbox_row("Cartoon", "flat bands + outline", look.toon);
    if (!look.toon) return;  // read after this frame's click: ticking shows the rows at once
    param_slider("Bands", look.bands, 1, 6);
    param_slider("Outline", look.outline, 0, 8);
    colour_row("Outline colour", look.outline_color);
}

void colour_ramp_rows(Params& look) {
    colour_row("Dark", look.colors[0]);
    colour_row("Mid", look.colors[1]);
    colour_row("Bright", look.colors[2]);
    colour_row("Core", look.colors[3]);
    seed_row(look.seed);
}

// A section whose grid takes its id from the section's name.
template <class Rows>
void section(const char* name, Rows&& rows) {
    if (section_header(name)) section_grid(name, rows);
}

}  // namespace

void parameter_sections(Params& look) {
    const std::uint32_t effect = look.effect;
    section("Motion", [&] { motion_rows(effect, look); });
    section("Shape", [&] { shape_rows(effect, look); });
    if (has_glow(effect)) section("Glow", [&] { glow_rows(look); });
    if (is(effect, EffectKind::Flame)) section("Wisps", [&] { wisps_rows(look); });
    if (is(effect, EffectKind::Explosion)) section("Explosion", [&] { explosion_rows(look); });
    if (is(effect, EffectKind::Slash)) section("Slash", [&] { slash_rows(look); });
    section("Look", [&] { look_rows(effect, look); });
    section("Style", [&] { style_rows(look); });
    section("Colour ramp", [&] { colour_ramp_rows(look); });
}
