// The system's fonts on Windows: its own UI fonts in the Fonts folder, asked in turn
// whether they have the character. GDI answers for the face it has installed; the file
// must be there too, since that is what the editor reads its glyphs from.
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include "platform/system_font.h"

namespace {

struct UiFont {
    const wchar_t* file;
    const wchar_t* face;  // its first face's name, as GDI knows it
};

// Windows' UI fonts for the scripts the built-in fonts lack, in the order they are asked.
constexpr UiFont ui_fonts[] = {
    {L"msyh.ttc", L"Microsoft YaHei"},       // Chinese (Simplified), with kana
    {L"msjh.ttc", L"Microsoft JhengHei"},    // Chinese (Traditional)
    {L"YuGothM.ttc", L"Yu Gothic Medium"},   // Japanese
    {L"meiryo.ttc", L"Meiryo"},              // Japanese, before Windows 8.1
    {L"malgun.ttf", L"Malgun Gothic"},       // Korean
    {L"segoeui.ttf", L"Segoe UI"},           // Arabic, Hebrew, Armenian, Georgian, ...
    {L"Nirmala.ttf", L"Nirmala UI"},         // the scripts of India
    {L"LeelawUI.ttf", L"Leelawadee UI"},     // Thai, Lao, Khmer
    {L"seguisym.ttf", L"Segoe UI Symbol"},   // symbols
};

std::filesystem::path fonts_folder() {
    PWSTR path = nullptr;
    std::filesystem::path folder;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Fonts, 0, nullptr, &path))) folder = path;
    CoTaskMemFree(path);
    return folder;
}

// Whether the installed face `face` has a glyph for the character (one UTF-16 unit: the
// editor draws nothing beyond the Basic Multilingual Plane).
bool face_has(HDC dc, const wchar_t* face, wchar_t character) {
    LOGFONTW wanted{};
    wanted.lfHeight = -16;
    wanted.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(wanted.lfFaceName, face, LF_FACESIZE);
    HFONT font = CreateFontIndirectW(&wanted);
    if (!font) return false;
    HGDIOBJ before = SelectObject(dc, font);
    WORD glyph = 0xFFFF;
    const bool has = GetGlyphIndicesW(dc, &character, 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS) == 1 && glyph != 0xFFFF;
    SelectObject(dc, before);
    DeleteObject(font);
    return has;
}

}  // namespace

std::optional<SystemFont> system_font_for(char32_t code_point) {
    if (code_point > 0xFFFF || (code_point >= 0xD800 && code_point <= 0xDFFF)) return std::nullopt;
    const std::filesystem::path folder = fonts_folder();
    if (folder.empty()) return std::nullopt;
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return std::nullopt;
    std::optional<SystemFont> found;
    for (const UiFont& font : ui_fonts) {
        std::error_code error;
        const std::filesystem::path file = folder / font.file;
        // Only a font that is there: GDI would answer for a stand-in it picked instead.
        if (std::filesystem::is_regular_file(file, error) && face_has(dc, font.face, wchar_t(code_point))) {
            found = SystemFont{file, 0};
            break;
        }
    }
    DeleteDC(dc);
    return found;
}
