#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "presets/builtin_presets.h"
#include "app/panels.h"
#include "app/preview_rules.h"
#include "app/ui_text.h"
#include "app/widgets.h"

namespace {

constexpr std::array<const char*, 11> effect_labels = {
    "Flame", "Shockwave", "Orb", "Sparks", "Smoke", "Slash",
    "Lightning", "Bubbles", "Water", "Explosion", "Breath",
};

struct GridChoice {
    std::uint32_t side;
    const char* label;
};
constexpr std::array<GridChoice, 4> grid_choices = {{{1, "Still"}, {2, "2x2"}, {4, "4x4"}, {8, "8x8"}}};

void space(float points) { ImGui::Dummy(ImVec2(0, points)); }

constexpr float status_gap = 4.0f;  // points of space above the status line

// Selectable entries, one per look, each under its own id (names may repeat).
void preset_entries(const std::vector<Params>& looks, int id_base, std::optional<Params>& picked) {
    for (std::size_t i = 0; i < looks.size(); ++i) {
        ImGui::PushID(id_base + int(i));
        if (text_selectable("##entry", looks[i].name)) picked = looks[i];
        ImGui::PopID();
    }
}

void studio_area(App& app) {
    strong_text("Roblox Studio");
    if (app.studio_link) {
        studio_row(app);
        weak_text("In Studio: Quorvane VFX, Tavrelin Link on");
    } else {
        weak_text(app.studio_link.error().c_str());
    }
}

// The preset box's list: the built-in presets, then (after a separator) the user's. Returns
// the look picked this frame, if any (the later of two).
std::optional<Params> presets_menu(const std::vector<Params>& user_presets) {
    std::optional<Params> picked;
    preset_entries(builtin_presets(), 0, picked);
    if (!user_presets.empty()) {
        ImGui::Separator();
        preset_entries(user_presets, 1000, picked);
    }
    return picked;
}

// "Preset": a 190-point box showing the look's name; a pick replaces the look whole and
// restarts the clock.
void preset_combo(Params& look, const std::vector<Params>& user_presets, float& play_time) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Preset");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(190);
    if (ImGui::BeginCombo("##preset", "", ImGuiComboFlags_HeightLargest)) {
        if (auto picked = presets_menu(user_presets)) {
            look = std::move(*picked);
            play_time = 0.0f;
        }
        ImGui::EndCombo();
    }
    show_combo_face(look.name);  // after a pick: the picked name
}

// "Effect" and the eleven effect names; `shown` is the effect before the row.
void effect_row(std::uint32_t shown, std::uint32_t& effect) {
    WrapRow row;
    row.next(ImGui::CalcTextSize("Effect").x);
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Effect");
    for (std::uint32_t i = 0; i < effect_labels.size(); ++i) {
        row.next(chip_width(effect_labels[i]));
        if (chip(effect_labels[i], shown == i)) effect = i;
    }
}

// "Flipbook": Still, 2x2, 4x4, 8x8.
void flipbook_grid_row(std::uint32_t& grid) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Flipbook");
    for (const GridChoice& choice : grid_choices) {
        ImGui::SameLine();
        if (chip(choice.label, grid == choice.side)) grid = choice.side;
    }
}

}  // namespace

void side_panel(App& app) {
    space(6);
    preset_combo(app.look, app.user_presets, app.play_time);
    user_preset_row(app.look, app.user_presets, app.preset_file, app.status);
    document_row(app);
    ImGui::Separator();
    effect_row(app.look.effect, app.look.effect);
    parameter_sections(app.look);
    if (app.mesh_tab) mesh_sections(app.look.mesh);

    ImGui::Separator();
    strong_text("Export");
    flipbook_grid_row(app.grid);
    weak_text(export_size_text(app.grid).c_str());
    export_buttons(app);
    if (app.mesh_tab) export_mesh_button(app);

    space(6);
    studio_area(app);
}

float status_footer_height(const std::string& status) {
    if (status.empty()) return 0;
    const ImVec2 room = ImGui::GetContentRegionAvail();
    // The rows keep most of the panel: a status longer than a third of it scrolls.
    const float text =
        std::max(std::min(std::ceil(small_text_height(status.c_str(), room.x)), std::floor(room.y / 3)), 1.0f);
    // The gaps before the space and before the line; whole points, as a child's height is.
    return 2 * ImGui::GetStyle().ItemSpacing.y + status_gap + text;
}

void status_footer(const std::string& status, float height) {
    if (height <= 0) return;
    space(status_gap);
    ImGui::BeginChild("status", ImVec2(0, height - status_gap - 2 * ImGui::GetStyle().ItemSpacing.y));
    small_text(status.c_str());
    ImGui::EndChild();
}
