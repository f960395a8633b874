/*
 * Provides layout helpers built directly on ImGui. WrapRow decides line breaks from the cursor and
 * the window's content edge. chip draws its own rounded tab over an invisible button, so
 * chip_width predicts its size exactly. text_selectable and show_combo_face draw the user's text
 * through the draw list, so "##" in it stays visible. hover_text attaches a tooltip to the last
 * item.
 */
#include "app/widgets.h"

#include <imgui_internal.h>

#include <algorithm>

void WrapRow::next(float width) {
    // The first item never calls SameLine, so the row begins wherever the cursor already is.
    if (!first_) {
        ImGui::SameLine();
        // The half-point allowance keeps an item that ends right at the edge on the line. For
        // example, cursor 300 + width 50 = 350, which is not greater than 349.6 + 0.5.
        if (ImGui::GetCursorPosX() + width > ImGui::GetWindowContentRegionMax().x + 0.5f)
            ImGui::NewLine();
    }
    first_ = false;
}

namespace {

// Points around the text: as tall as a button, so chips line up with labels and buttons.
ImVec2 chip_padding() { return ImVec2(7, ImGui::GetStyle().FramePadding.y); }

}  // namespace

float chip_width(const char* label) {
    // The true argument stops measuring at "##", matching FindRenderedTextEnd in chip, so both
    // functions agree on the drawn width.
    return ImGui::CalcTextSize(label, nullptr, true).x + 2 * chip_padding().x;
}

bool chip(const char* label, bool selected) {
    const ImVec2 chip_padding = ::chip_padding();
    const ImVec2 text = ImGui::CalcTextSize(label, nullptr, true);
    const ImVec2 size(text.x + 2 * chip_padding.x, text.y + 2 * chip_padding.y);
    const ImVec2 corner = ImGui::GetCursorScreenPos();
    // The invisible button handles clicks and hover. The tab is then drawn over the rectangle it
    // took.
    const bool clicked = ImGui::InvisibleButton(label, size);
    const bool hovered = ImGui::IsItemHovered();
    // The selected fill wins over the hover fill.
    const ImGuiCol fill = selected ? ImGuiCol_Header : hovered ? ImGuiCol_FrameBgHovered : ImGuiCol_FrameBg;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(corner, ImVec2(corner.x + size.x, corner.y + size.y), ImGui::GetColorU32(fill),
                        ImGui::GetStyle().FrameRounding);
    draw->AddText(ImVec2(corner.x + chip_padding.x, corner.y + chip_padding.y), ImGui::GetColorU32(ImGuiCol_Text),
                  label, ImGui::FindRenderedTextEnd(label));
    return clicked;
}

bool text_selectable(const char* id, std::string_view text) {
    const ImVec2 corner = ImGui::GetCursorScreenPos();
    const char* end = text.data() + text.size();
    // As wide as the text for the list's width, its highlight spanning the row as usual.
    const bool clicked = ImGui::Selectable(id, false, ImGuiSelectableFlags_SpanAvailWidth,
                                           ImVec2(ImGui::CalcTextSize(text.data(), end).x, 0));
    // Rows that are clipped out of view skip drawing their text.
    if (ImGui::IsItemVisible())
        ImGui::GetWindowDrawList()->AddText(corner, ImGui::GetColorU32(ImGuiCol_Text), text.data(), end);
    return clicked;
}

void show_combo_face(std::string_view face) {
    if (!ImGui::IsItemVisible()) return;
    // Where the box writes its own face: inside the frame padding, left of the arrow button.
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    const ImVec2 padding = ImGui::GetStyle().FramePadding;
    // For a frame narrower than the arrow button, max keeps the clip's right edge from falling
    // left of the frame.
    const float text_right = std::max(min.x, max.x - ImGui::GetFrameHeight());
    ImGui::RenderTextClippedEx(ImGui::GetWindowDrawList(), ImVec2(min.x + padding.x, min.y + padding.y),
                               ImVec2(text_right, max.y), face.data(), face.data() + face.size(), nullptr);
}

void hover_text(const char* text) {
    // AllowWhenDisabled lets items inside BeginDisabled still show their tooltip.
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ImGui::SetTooltip("%s", text);
}
