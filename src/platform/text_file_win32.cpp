// Reading a whole file on Windows: a UTF-16 name, Windows error codes.
#include "platform/text_file.h"

#include <windows.h>


#include "platform/os_error.h"
#include "platform/path_utf8.h"
#include "platform/utf8.h"

namespace {

class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    HANDLE handle() const { return handle_; }

private:
    HANDLE handle_;
};

}  // namespace

std::expected<std::optional<std::string>, std::string> read_text_file_within(const std::filesystem::path& path,
                                                                              std::size_t max_bytes) {
    const auto fail = [&](std::string_view reason) { return std::unexpected(file_error(path_to_utf8(path), reason)); };
    // Others may go on reading, writing or replacing the file meanwhile, as on POSIX.
    // A folder does not open without backup semantics: "Access is denied".
    const FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.handle() == INVALID_HANDLE_VALUE) return fail(last_os_error_text());
    // A pipe or a console may hand out bytes without end, or none ever.
    if (GetFileType(file.handle()) != FILE_TYPE_DISK) return fail("not a regular file");
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.handle(), &size)) return fail(last_os_error_text());
    if (std::uint64_t(size.QuadPart) > max_bytes) return std::nullopt;

    std::string text;
    text.reserve(std::size_t(size.QuadPart));
    char chunk[65536];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.handle(), chunk, sizeof chunk, &got, nullptr)) return fail(last_os_error_text());
        if (got == 0) break;
        // The file may have grown since it was measured.
        if (std::size_t(got) > max_bytes - text.size()) return std::nullopt;
        text.append(chunk, got);
    }
    if (!is_valid_utf8(text)) return fail("stream did not contain valid UTF-8");
    return text;
}
