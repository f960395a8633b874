// Reading a whole file on Windows: a UTF-16 name, Windows error codes.
#include "text_file.h"

#include <windows.h>

#include "os_error.h"
#include "path_utf8.h"
#include "utf8.h"

std::expected<std::string, std::string> read_text_file(const std::filesystem::path& path) {
    // Others may go on reading, writing or replacing the file meanwhile, as on POSIX.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::unexpected(file_error(path_to_utf8(path), last_os_error_text()));
    std::string text;
    LARGE_INTEGER size{};
    if (GetFileSizeEx(file, &size) && size.QuadPart > 0) text.reserve(std::size_t(size.QuadPart));
    char chunk[65536];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file, chunk, sizeof chunk, &got, nullptr)) {
            const std::string reason = last_os_error_text();
            CloseHandle(file);
            return std::unexpected(file_error(path_to_utf8(path), reason));
        }
        if (got == 0) break;
        text.append(chunk, got);
    }
    CloseHandle(file);
    if (!is_valid_utf8(text))
        return std::unexpected(file_error(path_to_utf8(path), "stream did not contain valid UTF-8"));
    return text;
}
