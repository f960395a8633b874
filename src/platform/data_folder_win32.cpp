// The per-user data folder on Windows: %APPDATA%\Quorvane\Tavrelin, read as UTF-16.
#include "platform/data_folder.h"

#include <windows.h>

#include <string>

std::optional<std::filesystem::path> user_data_folder() {
    // The process environment itself, not the C library's copy: it keeps an empty value
    // apart from a missing one, and holds names that no code page can spell.
    const DWORD size = GetEnvironmentVariableW(L"APPDATA", nullptr, 0);  // with the terminator
    if (size == 0) return std::nullopt;
    std::wstring value(size, L'\0');
    const DWORD length = GetEnvironmentVariableW(L"APPDATA", value.data(), size);
    value.resize(length < size ? length : 0);
    return std::filesystem::path(value) / L"Quorvane" / L"Tavrelin";
}
