/*
 * Reads a whole file into one string through POSIX calls, 64 KiB at a time, and returns it only if
 * the bytes are valid UTF-8; any failure gives "<path>: <reason>" instead.
 */
#include "text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "os_error.h"
#include "utf8.h"

std::expected<std::string, std::string> read_text_file(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::unexpected(file_error(path.string(), last_os_error_text()));
    std::string text;
    struct stat info {};
    // The size only presizes the buffer, and reading still runs to end of file, so a zero size or
    // a failed fstat costs only reallocations.
    if (::fstat(fd, &info) == 0 && info.st_size > 0) text.reserve(std::size_t(info.st_size));
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            // The text is taken before close, which may change errno.
            const std::string reason = last_os_error_text();
            ::close(fd);
            return std::unexpected(file_error(path.string(), reason));
        }
        text.append(chunk, std::size_t(n));
    }
    ::close(fd);
    if (!is_valid_utf8(text)) return std::unexpected(file_error(path.string(), "stream did not contain valid UTF-8"));
    return text;
}
