#include "app/extra_glyphs.h"

#include <algorithm>
#include <cstdint>
#include <fstream>

#include "app/app.h"
#include "app/builtin_fonts.h"
#include "platform/utf8.h"

// stb_truetype as ImGui ships it, private to this file: it tells which characters a face
// has and whether a file is a font at all, before ImGui's atlas builder (which stops the
// program on a file it cannot read) ever sees it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <imstb_truetype.h>
#pragma GCC diagnostic pop

namespace {

// What the faces always hold: Latin with Latin-1 and Latin Extended, Greek, Cyrillic and
// the few symbols the editor prints itself ("·", "…").
constexpr ImWchar fixed_ranges[] = {0x0020, 0x024F, 0x0370, 0x03FF, 0x0400, 0x04FF, 0x2010, 0x2027, 0};

bool in_fixed_ranges(char32_t c) {
    for (const ImWchar* r = fixed_ranges; r[0]; r += 2)
        if (c >= r[0] && c <= r[1]) return true;
    return false;
}

// Characters that draw nothing (controls) or that ImGui cannot hold (beyond its 16-bit
// characters) never need a glyph. Nor does U+FFFD: with it in a face, ImGui would draw it
// in place of every missing glyph instead of "?".
bool wanted(char32_t c) {
    return c >= 0x20 && !(c >= 0x7F && c < 0xA0) && c <= IM_UNICODE_CODEPOINT_MAX && c != IM_UNICODE_CODEPOINT_INVALID;
}

ImVector<ImWchar> ranges_of(const ImWchar* base, const std::vector<ImWchar>& chars) {
    ImFontGlyphRangesBuilder builder;
    if (base) builder.AddRanges(base);
    for (const ImWchar c : chars) builder.AddChar(c);
    ImVector<ImWchar> ranges;
    builder.BuildRanges(&ranges);
    return ranges;
}

// The face `face_index` of font data, or nothing when the data holds no such face.
std::optional<stbtt_fontinfo> open_face(std::span<const unsigned char> data, int face_index) {
    constexpr std::size_t smallest_font = 12;  // the table directory's header
    if (data.size() < smallest_font) return std::nullopt;
    const int offset = stbtt_GetFontOffsetForIndex(data.data(), face_index);
    stbtt_fontinfo info;
    if (offset < 0 || std::size_t(offset) >= data.size() || !stbtt_InitFont(&info, data.data(), offset))
        return std::nullopt;
    return info;
}

bool face_has(const stbtt_fontinfo& face, char32_t c) { return stbtt_FindGlyphIndex(&face, int(c)) != 0; }

const std::optional<stbtt_fontinfo>& builtin_face() {
    static const std::optional<stbtt_fontinfo> face = open_face(dejavu_sans(), 0);
    return face;
}

// CJK fonts run to tens of megabytes: read in one piece.
std::optional<std::vector<unsigned char>> read_font_file(const std::filesystem::path& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    std::ifstream in(path, std::ios::binary);
    if (error || !in) return std::nullopt;
    std::vector<unsigned char> bytes(size);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size));
    if (std::uintmax_t(in.gcount()) != size) return std::nullopt;
    return bytes;
}

}  // namespace

struct ExtraGlyphs::SystemFace {
    SystemFont font;
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info;  // points into `bytes`
    std::vector<ImWchar> chars;
    ImVector<ImWchar> ranges;

    void add(char32_t c) {
        chars.push_back(ImWchar(c));
        ranges = ranges_of(nullptr, chars);
    }
};

ExtraGlyphs::ExtraGlyphs(SystemFontLookup lookup)
    : lookup_(lookup), builtin_ranges_(ranges_of(fixed_ranges, {})) {}

ExtraGlyphs::~ExtraGlyphs() = default;

const ExtraGlyphs& ExtraGlyphs::none() {
    static const ExtraGlyphs nothing_gathered;
    return nothing_gathered;
}

bool ExtraGlyphs::need(std::string_view text) {
    // Most texts are ASCII, which the fixed ranges hold: nothing to decode.
    if (std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; })) return false;
    bool found = false;
    for (const char32_t c : decode_utf8_lossy(text)) found |= find(c);
    return found;
}

std::vector<GlyphSource> ExtraGlyphs::system_sources() const {
    std::vector<GlyphSource> sources;
    for (const auto& face : system_faces_)
        sources.push_back({face->bytes, face->font.face_index, face->ranges.Data});
    return sources;
}

void ExtraGlyphs::add_builtin(char32_t c) {
    builtin_finds_.push_back(ImWchar(c));
    builtin_ranges_ = ranges_of(fixed_ranges, builtin_finds_);
}

bool ExtraGlyphs::find(char32_t c) {
    if (!wanted(c) || in_fixed_ranges(c) || !looked_for_.insert(c).second) return false;
    if (builtin_face() && face_has(*builtin_face(), c)) {
        add_builtin(c);
        return true;
    }
    for (const auto& face : system_faces_)
        if (face_has(face->info, c)) {
            face->add(c);
            return true;
        }
    const std::optional<SystemFont> font = lookup_(c);
    if (!font) return false;
    // A face already read lacks it (asked above): the lookup and the file disagree.
    for (const auto& face : system_faces_)
        if (face->font.file == font->file && face->font.face_index == font->face_index) return false;
    auto face = std::make_unique<SystemFace>();
    face->font = *font;
    auto bytes = read_font_file(font->file);
    if (!bytes) return false;
    face->bytes = std::move(*bytes);
    const auto info = open_face(face->bytes, font->face_index);
    if (!info || !face_has(*info, c)) return false;
    face->info = *info;
    face->add(c);
    system_faces_.push_back(std::move(face));
    return true;
}

bool need_glyphs_for(ExtraGlyphs& glyphs, const App& app) {
    bool found = glyphs.need(app.look.name);
    for (const Params& preset : app.user_presets) found |= glyphs.need(preset.name);
    found |= glyphs.need(app.status);
    if (!app.studio_link) found |= glyphs.need(app.studio_link.error());
    return found;
}
