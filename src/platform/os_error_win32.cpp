// The system's error texts on Windows: FormatMessageW's description of a Windows error
// code (GetLastError, WSAGetLastError), in UTF-8.
#include "platform/os_error.h"

#include <windows.h>

#include "platform/utf8.h"

std::string os_error_text(int code) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string text;
    if (length > 0)
        text = *utf8_from_utf16(std::u16string_view(reinterpret_cast<const char16_t*>(buffer), length), true);
    LocalFree(buffer);
    // Descriptions end in a line break; the message goes on after them.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    if (text.empty()) text = "Unknown error";
    return text + " (os error " + std::to_string(code) + ")";
}

std::string last_os_error_text() { return os_error_text(static_cast<int>(GetLastError())); }

// The library reports Windows codes in the system category and errno values (from the C
// runtime, or its own checks) in the generic one, which FormatMessageW cannot describe.
std::string error_code_text(const std::error_code& code) {
    if (code.category() == std::system_category()) return os_error_text(code.value());
    return code.message() + " (os error " + std::to_string(code.value()) + ")";
}
