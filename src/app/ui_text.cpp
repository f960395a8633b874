#include "app/ui_text.h"

#include <imgui.h>

#include <cstddef>

extern const unsigned char dejavu_sans_ttf[];
extern const std::size_t dejavu_sans_ttf_size;
extern const unsigned char dejavu_sans_bold_ttf[];
extern const std::size_t dejavu_sans_bold_ttf_size;

namespace {

constexpr float body_size = 15.0f;   // points
constexpr float small_size = 12.5f;  // points

// The atlas holds the faces in this order.
enum FontSlot { regular_font = 0, strong_font = 1, small_font = 2 };

ImFont* font(FontSlot slot) { return ImGui::GetIO().Fonts->Fonts[slot]; }

void add_font(const unsigned char* data, std::size_t size, float points, float pixels_per_point) {
    ImFontConfig config;
    config.FontDataOwnedByAtlas = false;  // the bytes live in the program image
    config.OversampleH = 2;
    config.OversampleV = 1;
    // Latin, Latin-1 and the few symbols the editor prints ("·", "…").
    static const ImWchar ranges[] = {0x0020, 0x024F, 0x2010, 0x2027, 0};
    ImGui::GetIO().Fonts->AddFontFromMemoryTTF(const_cast<unsigned char*>(data), int(size),
                                               points * pixels_per_point, &config, ranges);
}

// Dark slate panels with a warm ember accent: the effects are fire and light, and the
// controls should frame them, not compete with them.
void set_colours(ImGuiStyle& style) {
    ImVec4* c = style.Colors;
    const ImVec4 ember(0.96f, 0.55f, 0.20f, 1.0f);
    c[ImGuiCol_Text] = ImVec4(0.92f, 0.92f, 0.94f, 1.0f);
    c[ImGuiCol_TextDisabled] = ImVec4(0.55f, 0.57f, 0.62f, 1.0f);
    c[ImGuiCol_WindowBg] = ImVec4(0.105f, 0.11f, 0.125f, 1.0f);
    c[ImGuiCol_ChildBg] = ImVec4(0, 0, 0, 0);
    c[ImGuiCol_PopupBg] = ImVec4(0.13f, 0.135f, 0.155f, 0.98f);
    c[ImGuiCol_Border] = ImVec4(0.22f, 0.23f, 0.26f, 1.0f);
    c[ImGuiCol_FrameBg] = ImVec4(0.17f, 0.18f, 0.2f, 1.0f);
    c[ImGuiCol_FrameBgHovered] = ImVec4(0.22f, 0.23f, 0.26f, 1.0f);
    c[ImGuiCol_FrameBgActive] = ImVec4(0.26f, 0.27f, 0.3f, 1.0f);
    c[ImGuiCol_TitleBg] = c[ImGuiCol_TitleBgActive] = c[ImGuiCol_WindowBg];
    c[ImGuiCol_ScrollbarBg] = ImVec4(0, 0, 0, 0);
    c[ImGuiCol_ScrollbarGrab] = ImVec4(0.25f, 0.26f, 0.29f, 1.0f);
    c[ImGuiCol_ScrollbarGrabHovered] = ImVec4(0.32f, 0.33f, 0.37f, 1.0f);
    c[ImGuiCol_ScrollbarGrabActive] = ImVec4(0.38f, 0.39f, 0.43f, 1.0f);
    c[ImGuiCol_CheckMark] = ember;
    c[ImGuiCol_SliderGrab] = ImVec4(0.85f, 0.47f, 0.17f, 1.0f);
    c[ImGuiCol_SliderGrabActive] = ember;
    c[ImGuiCol_Button] = ImVec4(0.2f, 0.21f, 0.24f, 1.0f);
    c[ImGuiCol_ButtonHovered] = ImVec4(0.28f, 0.29f, 0.33f, 1.0f);
    c[ImGuiCol_ButtonActive] = ImVec4(0.6f, 0.33f, 0.12f, 1.0f);
    c[ImGuiCol_Header] = ImVec4(0.55f, 0.3f, 0.11f, 0.55f);
    c[ImGuiCol_HeaderHovered] = ImVec4(0.62f, 0.35f, 0.13f, 0.6f);
    c[ImGuiCol_HeaderActive] = ImVec4(0.7f, 0.4f, 0.15f, 0.8f);
    c[ImGuiCol_Separator] = c[ImGuiCol_Border];
    c[ImGuiCol_TextSelectedBg] = ImVec4(0.7f, 0.4f, 0.15f, 0.45f);
    c[ImGuiCol_Tab] = c[ImGuiCol_Button];
}

}  // namespace

void load_ui_style(float pixels_per_point) {
    ImGuiIO& io = ImGui::GetIO();
    io.Fonts->Clear();
    add_font(dejavu_sans_ttf, dejavu_sans_ttf_size, body_size, pixels_per_point);
    add_font(dejavu_sans_bold_ttf, dejavu_sans_bold_ttf_size, body_size, pixels_per_point);
    add_font(dejavu_sans_ttf, dejavu_sans_ttf_size, small_size, pixels_per_point);
    // Glyphs are rasterised in pixels; the layout works in points.
    io.FontGlobalScale = 1.0f / pixels_per_point;

    ImGuiStyle style;
    ImGui::StyleColorsDark(&style);
    style.WindowPadding = ImVec2(10, 10);
    style.FramePadding = ImVec2(7, 4);
    style.ItemSpacing = ImVec2(8, 6);
    style.ItemInnerSpacing = ImVec2(6, 4);
    style.ScrollbarSize = 12;
    style.GrabMinSize = 10;
    style.WindowBorderSize = 0;
    style.FrameRounding = 4;
    style.GrabRounding = 3;
    style.PopupRounding = 4;
    style.ScrollbarRounding = 6;
    style.WindowRounding = 0;
    set_colours(style);
    ImGui::GetStyle() = style;
}

void strong_text(const char* text) {
    ImGui::PushFont(font(strong_font));
    ImGui::TextUnformatted(text);
    ImGui::PopFont();
}

void weak_text(const char* text) {
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    ImGui::TextWrapped("%s", text);
    ImGui::PopStyleColor();
}

void small_text(const char* text) {
    ImGui::PushFont(font(small_font));
    ImGui::TextWrapped("%s", text);
    ImGui::PopFont();
}

void push_strong_font() { ImGui::PushFont(font(strong_font)); }
void pop_font() { ImGui::PopFont(); }
