#include "widgets.h"

void WrapRow::next(float width) {
    if (!first_) {
        ImGui::SameLine();
        if (ImGui::GetCursorPosX() + width > ImGui::GetWindowContentRegionMax().x + 0.5f)
            ImGui::NewLine();
    }
    first_ = false;
}

bool chip(const char* label, bool selected) {
    const ImVec2 size = ImGui::CalcTextSize(label, nullptr, true);
    return ImGui::Selectable(label, selected, ImGuiSelectableFlags_None, size);
}

void hover_text(const char* text) {
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ImGui::SetTooltip("%s", text);
}
