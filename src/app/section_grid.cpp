#include "app/section_grid.h"

#include <algorithm>
#include <cfloat>

#include "app/ui_text.h"

namespace {

// Cell padding applies on both sides of a cell: half the gap between columns and rows.
const ImVec2 half_gap(10.0f / 2, 6.0f / 2);

// Enough decimals to tell neighbouring slider positions apart, and no more.
const char* float_format(float min, float max) {
    const float span = max - min;
    if (span <= 2.0f) return "%.3f";
    if (span <= 20.0f) return "%.2f";
    if (span <= 200.0f) return "%.1f";
    return "%.0f";
}

template <class T>
void clamp_into(T& value, T min, T max) {
    if (value < min) value = min;
    else if (value > max) value = max;
}

}  // namespace

bool section_header(const char* name) {
    // Kept apart from equal labels elsewhere in the panel ("Slash" is an effect, too).
    ImGui::PushID("section");
    push_strong_font();
    const bool open = ImGui::CollapsingHeader(name, ImGuiTreeNodeFlags_DefaultOpen);
    pop_font();
    ImGui::PopID();
    return open;
}

bool begin_section_grid(const char* id, const char* widest_label) {
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, half_gap);
    if (!ImGui::BeginTable(id, 2, ImGuiTableFlags_None)) {
        ImGui::PopStyleVar();
        return false;
    }
    // A fixed width rather than fitting the content: a fitted column is measured on the
    // grid's first frame and would clip its labels for that frame.
    ImGui::TableSetupColumn("label", ImGuiTableColumnFlags_WidthFixed, ImGui::CalcTextSize(widest_label).x);
    ImGui::TableSetupColumn("control", ImGuiTableColumnFlags_WidthStretch);
    return true;
}

void end_section_grid() {
    ImGui::EndTable();
    ImGui::PopStyleVar();
}

void grid_label(const char* label) {
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(label);
    ImGui::TableNextColumn();
    ImGui::SetNextItemWidth(-FLT_MIN);
}

void param_slider(const char* label, float& value, float min, float max) {
    clamp_into(value, min, max);
    grid_label(label);
    ImGui::PushID(&value);
    ImGui::SliderFloat("##slider", &value, min, max, float_format(min, max), typed_in_range);
    ImGui::PopID();
}

void param_slider(const char* label, std::uint32_t& value, std::uint32_t min, std::uint32_t max) {
    clamp_into(value, min, max);
    grid_label(label);
    ImGui::PushID(&value);
    ImGui::SliderScalar("##slider", ImGuiDataType_U32, &value, &min, &max, "%u", typed_in_range);
    ImGui::PopID();
}

void checkbox_row(const char* label, const char* text, bool& value) {
    grid_label(label);
    ImGui::PushID(&value);
    ImGui::Checkbox(text, &value);
    ImGui::PopID();
}
