/*
 * Reads a file of bounded size as UTF-8 text. It opens without blocking, refuses folders and
 * anything that is not a regular file, switches back to blocking reads, and then reads in 64 KiB
 * chunks. The OpenFile guard closes the descriptor on every return path. A file over the limit,
 * whether measured before or during the read, gives an empty optional rather than an error.
 */
#include "platform/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/os_error.h"
#include "platform/utf8.h"

namespace {

// Owns one descriptor and closes it on destruction; a negative one, from a failed open, is left
// alone. Copying is deleted so that the descriptor is closed only once.
class OpenFile {
public:
    explicit OpenFile(int fd) : fd_(fd) {}
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    int fd() const { return fd_; }

private:
    int fd_;
};

}  // namespace

std::expected<std::optional<std::string>, std::string> read_text_file_within(const std::filesystem::path& path,
                                                                              std::size_t max_bytes) {
    const auto fail = [&](std::string_view reason) { return std::unexpected(file_error(path.string(), reason)); };
    // Without O_NONBLOCK, opening a pipe would wait for a writer, maybe forever.
    const OpenFile file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.fd() < 0) return fail(last_os_error_text());
    struct stat info {};
    if (::fstat(file.fd(), &info) != 0) return fail(last_os_error_text());
    // A folder gets the system's own "is a directory" text rather than "not a regular file".
    if (S_ISDIR(info.st_mode)) return fail(os_error_text(EISDIR));
    // A device or a pipe may hand out bytes without end, or none ever.
    if (!S_ISREG(info.st_mode)) return fail("not a regular file");
    const int flags = ::fcntl(file.fd(), F_GETFL);
    // The nonblocking flag served only the open, so it is cleared before any read.
    if (flags < 0 || ::fcntl(file.fd(), F_SETFL, flags & ~O_NONBLOCK) != 0) return fail(last_os_error_text());
    if (std::uint64_t(info.st_size) > max_bytes) return std::nullopt;

    std::string text;
    text.reserve(std::size_t(info.st_size));
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(file.fd(), chunk, sizeof chunk);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(last_os_error_text());
        }
        // The file may have grown since it was measured.
        if (std::size_t(n) > max_bytes - text.size()) return std::nullopt;
        text.append(chunk, std::size_t(n));
    }
    if (!is_valid_utf8(text)) return fail("stream did not contain valid UTF-8");
    return text;
}
