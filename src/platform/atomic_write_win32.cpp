// Atomic replace on Windows: a new file beside the target, written and flushed, then
// MoveFileExW over the target in one step. Windows has no unnamed files, so the
// temporaries of writers that were killed are cleared by the next write.
#include "platform/atomic_write.h"

#include <windows.h>

#include <string>

#include "platform/os_error.h"
#include "platform/path_utf8.h"
#include "platform/temporary_names.h"

namespace {

std::unexpected<std::string> failed(const std::filesystem::path& path, DWORD code) {
    return std::unexpected(file_error(path_to_utf8(path), os_error_text(static_cast<int>(code))));
}

// The error code of the first failing step, or 0.
DWORD write_all(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        // WriteFile takes a 32-bit count.
        const DWORD piece = bytes.size() < (DWORD(1) << 30) ? DWORD(bytes.size()) : DWORD(1) << 30;
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), piece, &written, nullptr)) return GetLastError();
        bytes.remove_prefix(written);
    }
    return FlushFileBuffers(file) ? 0 : GetLastError();
}

}  // namespace

std::expected<void, std::string> write_file_atomic(const std::filesystem::path& path, std::string_view bytes) {
    remove_stale_temporaries(path);
    // A name of our own beside the target: same volume, so the move is a rename.
    std::filesystem::path temp;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; file == INVALID_HANDLE_VALUE; ++attempt) {
        temp = temporary_name(path);
        file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            const DWORD code = GetLastError();
            if (code != ERROR_FILE_EXISTS || attempt == 100) return failed(path, code);
        }
    }
    DWORD code = write_all(file, bytes);
    if (!CloseHandle(file) && code == 0) code = GetLastError();
    if (code == 0 && !MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        code = GetLastError();
    if (code != 0) {
        DeleteFileW(temp.c_str());
        return failed(path, code);
    }
    return {};
}
