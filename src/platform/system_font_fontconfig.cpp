// The system's fonts on Linux, through fontconfig. The library is loaded on the first
// question, not linked: most runs never ask (the batch modes, an editor showing only
// Latin, Greek and Cyrillic text) and should not pay for loading it and its caches.
#include <dlfcn.h>
#include <fontconfig/fontconfig.h>

#include <string_view>

#include "platform/system_font.h"
#include "platform/library_symbol_posix.h"

namespace {

// The fontconfig functions the lookup calls, with fontconfig's own prototypes.
struct Fontconfig {
    decltype(&FcInit) init;
    decltype(&FcPatternCreate) pattern_create;
    decltype(&FcPatternDestroy) pattern_destroy;
    decltype(&FcPatternAddCharSet) pattern_add_char_set;
    decltype(&FcPatternAddString) pattern_add_string;
    decltype(&FcPatternAddBool) pattern_add_bool;
    decltype(&FcPatternGetCharSet) pattern_get_char_set;
    decltype(&FcPatternGetString) pattern_get_string;
    decltype(&FcPatternGetInteger) pattern_get_integer;
    decltype(&FcCharSetCreate) char_set_create;
    decltype(&FcCharSetDestroy) char_set_destroy;
    decltype(&FcCharSetAddChar) char_set_add_char;
    decltype(&FcCharSetHasChar) char_set_has_char;
    decltype(&FcConfigSubstitute) config_substitute;
    decltype(&FcDefaultSubstitute) default_substitute;
    decltype(&FcFontSort) font_sort;
    decltype(&FcFontSetDestroy) font_set_destroy;
};

// Fontconfig loaded and started once; nothing when the library is missing or will not start.
const Fontconfig* fontconfig() {
    static const std::optional<Fontconfig> loaded = []() -> std::optional<Fontconfig> {
        void* library = dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
        if (!library) return std::nullopt;
        Fontconfig fc{};
        const bool bound =
            bind(library, "FcInit", fc.init) && bind(library, "FcPatternCreate", fc.pattern_create) &&
            bind(library, "FcPatternDestroy", fc.pattern_destroy) &&
            bind(library, "FcPatternAddCharSet", fc.pattern_add_char_set) &&
            bind(library, "FcPatternAddString", fc.pattern_add_string) &&
            bind(library, "FcPatternAddBool", fc.pattern_add_bool) &&
            bind(library, "FcPatternGetCharSet", fc.pattern_get_char_set) &&
            bind(library, "FcPatternGetString", fc.pattern_get_string) &&
            bind(library, "FcPatternGetInteger", fc.pattern_get_integer) &&
            bind(library, "FcCharSetCreate", fc.char_set_create) &&
            bind(library, "FcCharSetDestroy", fc.char_set_destroy) &&
            bind(library, "FcCharSetAddChar", fc.char_set_add_char) &&
            bind(library, "FcCharSetHasChar", fc.char_set_has_char) &&
            bind(library, "FcConfigSubstitute", fc.config_substitute) &&
            bind(library, "FcDefaultSubstitute", fc.default_substitute) &&
            bind(library, "FcFontSort", fc.font_sort) && bind(library, "FcFontSetDestroy", fc.font_set_destroy);
        if (!bound || !fc.init()) return std::nullopt;
        return fc;
    }();
    return loaded ? &*loaded : nullptr;
}

// The face as a file the program can draw from: scalable outlines (not bitmaps), with a
// glyph for the character.
std::optional<SystemFont> usable_face(const Fontconfig& fc, FcPattern* font, char32_t code_point) {
    FcCharSet* chars = nullptr;
    FcChar8* format = nullptr;
    FcChar8* file = nullptr;
    if (fc.pattern_get_char_set(font, FC_CHARSET, 0, &chars) != FcResultMatch ||
        !fc.char_set_has_char(chars, code_point))
        return std::nullopt;
    if (fc.pattern_get_string(font, FC_FONTFORMAT, 0, &format) != FcResultMatch) return std::nullopt;
    const std::string_view kind(reinterpret_cast<const char*>(format));
    if (kind != "TrueType" && kind != "CFF") return std::nullopt;
    if (fc.pattern_get_string(font, FC_FILE, 0, &file) != FcResultMatch) return std::nullopt;
    int index = 0;
    fc.pattern_get_integer(font, FC_INDEX, 0, &index);
    // The high bits number a variable font's named instance; the face is the low ones.
    return SystemFont{std::filesystem::path(reinterpret_cast<const char*>(file)), index & 0xFFFF};
}

}  // namespace

std::optional<SystemFont> system_font_for(char32_t code_point) {
    const Fontconfig* fc = fontconfig();
    if (!fc) return std::nullopt;
    FcPattern* pattern = fc->pattern_create();
    FcCharSet* wanted = fc->char_set_create();
    fc->char_set_add_char(wanted, code_point);
    fc->pattern_add_char_set(pattern, FC_CHARSET, wanted);
    fc->pattern_add_bool(pattern, FC_SCALABLE, FcTrue);
    // Among the fonts that have it, one like the editor's own sans-serif face.
    fc->pattern_add_string(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    fc->config_substitute(nullptr, pattern, FcMatchPattern);
    fc->default_substitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet* fonts = fc->font_sort(nullptr, pattern, FcFalse, nullptr, &result);
    std::optional<SystemFont> found;
    for (int i = 0; fonts && i < fonts->nfont && !found; ++i) found = usable_face(*fc, fonts->fonts[i], code_point);
    if (fonts) fc->font_set_destroy(fonts);
    fc->char_set_destroy(wanted);
    fc->pattern_destroy(pattern);
    return found;
}
