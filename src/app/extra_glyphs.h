#pragma once
// Glyphs beyond the faces' fixed ranges (Latin, Greek, Cyrillic and a few symbols),
// gathered when a text first needs them: from the built-in faces when they have the
// character, else from a font of the system (platform/system_font.h). The font atlas is
// then built again between frames (load_ui_style). A character that no font has stays
// the "?" that ImGui draws for every missing glyph.
#include <imgui.h>

#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/system_font.h"

struct App;

// Where system fonts are looked up; tests put a double in its place.
using SystemFontLookup = std::optional<SystemFont> (*)(char32_t);

// A font file's face and the characters to take from it.
struct GlyphSource {
    std::span<const unsigned char> data;
    int face_index = 0;
    const ImWchar* ranges = nullptr;  // ImGui's form: pairs of first and last, ending in 0
};

class ExtraGlyphs {
public:
    explicit ExtraGlyphs(SystemFontLookup lookup = system_font_for);
    ~ExtraGlyphs();
    ExtraGlyphs(const ExtraGlyphs&) = delete;
    ExtraGlyphs& operator=(const ExtraGlyphs&) = delete;

    // A set that gathers nothing: the fixed ranges alone.
    static const ExtraGlyphs& none();

    // Looks for a font for each character of `text` that the faces cannot draw yet and
    // that was not looked for before. True when one was found: the atlas must then be
    // built again, between frames. A font that cannot be read counts as none.
    bool need(std::string_view text);

    // What the built-in faces rasterise: the fixed ranges and the characters found in
    // them since. Both stay valid until the next `need`.
    const ImWchar* builtin_ranges() const { return builtin_ranges_.Data; }
    // The system fonts' faces, to be merged into each built-in face.
    std::vector<GlyphSource> system_sources() const;

private:
    struct SystemFace;
    bool find(char32_t c);
    void add_builtin(char32_t c);

    SystemFontLookup lookup_;
    std::unordered_set<char32_t> looked_for_;
    std::vector<ImWchar> builtin_finds_;
    ImVector<ImWchar> builtin_ranges_;
    std::vector<std::unique_ptr<SystemFace>> system_faces_;
};

// Asks `glyphs` for the App's texts that come from the user or the system and so may
// hold any character: the look's name, the user presets' names, the status line and the
// Studio link's error. True when the atlas must be built again.
bool need_glyphs_for(ExtraGlyphs& glyphs, const App& app);
