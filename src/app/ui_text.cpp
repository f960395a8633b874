#include "app/ui_text.h"

#include <imgui.h>

#include "app/builtin_fonts.h"

namespace {

constexpr float body_size = 15.0f;   // points
constexpr float small_size = 12.5f;  // points

// The atlas holds the faces in this order.
enum FontSlot { regular_font = 0, strong_font = 1, small_font = 2 };

ImFont* font(FontSlot slot) { return ImGui::GetIO().Fonts->Fonts[slot]; }

// One face of font data into the atlas, or merged into the face added last.
void add_face(const GlyphSource& source, float pixels, bool merge) {
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    ImFontConfig config;
    config.FontNo = source.face_index;
    config.MergeMode = merge;
    config.OversampleH = 2;
    config.OversampleV = 1;
    // The program image or ExtraGlyphs keeps the bytes. ImGui copies bytes it is told it
    // does not own, for each face and each build: tens of megabytes for a CJK font. So
    // it is handed them as its own, and then told that they are not, so it never frees them.
    config.FontDataOwnedByAtlas = true;
    atlas->AddFontFromMemoryTTF(const_cast<unsigned char*>(source.data.data()), int(source.data.size()), pixels,
                                &config, source.ranges);
    atlas->ConfigData.back().FontDataOwnedByAtlas = false;
}

// A built-in face with the extra glyphs: its own and those of the system's fonts.
void add_font(std::span<const unsigned char> data, float points, float pixels_per_point,
              const ExtraGlyphs& extra) {
    const float pixels = points * pixels_per_point;
    add_face({data, 0, extra.builtin_ranges()}, pixels, false);
    for (const GlyphSource& source : extra.system_sources()) add_face(source, pixels, true);
}

// The three faces in slot order.
bool build_fonts(float pixels_per_point, const ExtraGlyphs& extra) {
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    atlas->Clear();
    add_font(dejavu_sans(), body_size, pixels_per_point, extra);
    add_font(dejavu_sans_bold(), body_size, pixels_per_point, extra);
    add_font(dejavu_sans(), small_size, pixels_per_point, extra);
    return atlas->Build();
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

void load_ui_style(float pixels_per_point, const ExtraGlyphs& extra) {
    ImGuiIO& io = ImGui::GetIO();
    // Should a system font defeat the atlas builder after all, the built-in faces still
    // draw everything they have.
    if (!build_fonts(pixels_per_point, extra)) build_fonts(pixels_per_point, ExtraGlyphs::none());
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

float small_text_height(const char* text, float wrap_width) {
    ImGui::PushFont(font(small_font));
    const float height = ImGui::CalcTextSize(text, nullptr, false, wrap_width).y;
    ImGui::PopFont();
    return height;
}

void push_strong_font() { ImGui::PushFont(font(strong_font)); }
void pop_font() { ImGui::PopFont(); }
