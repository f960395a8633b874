/*
 * Converts between UTF-8 text and paths: on Windows through UTF-16 for the wide native form;
 * elsewhere the native narrow form takes the UTF-8 bytes unchanged.
 */
#include "platform/path_utf8.h"

#include "platform/utf8.h"

std::filesystem::path path_from_utf8(std::string_view text) {
#ifdef _WIN32
    const std::u16string wide = utf16_from_utf8(text);
    return std::filesystem::path(std::wstring(wide.begin(), wide.end()));
#else
    return std::filesystem::path(text);
#endif
}

std::string path_to_utf8(const std::filesystem::path& path) {
#ifdef _WIN32
    const std::wstring& wide = path.native();
    return *utf8_from_utf16(std::u16string(wide.begin(), wide.end()), true);
#else
    return path.native();
#endif
}
