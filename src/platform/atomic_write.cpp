/*
 * Replaces a file's content by writing a fresh temporary beside it, flushing it to disk, then
 * renaming it over the target in one step. On any failure the temporary is unlinked and the
 * target's path is reported.
 */
#include "atomic_write.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "os_error.h"

namespace {

std::unexpected<std::string> failed(const std::filesystem::path& path, int code) {
    return std::unexpected(file_error(path.string(), os_error_text(code)));
}

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(std::size_t(n));
    }
    return true;
}

}  // namespace

std::expected<void, std::string> write_file_atomic(const std::filesystem::path& path, std::string_view bytes) {
    // Shared by all calls in the process; with the process id, it gives each call and thread its
    // own temporary name.
    static std::atomic<unsigned> counter{0};
    // A name of our own beside the target: same folder, so the rename cannot cross devices.
    std::string temp;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        temp = path.string() + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        // O_EXCL fails on a name that already exists rather than reusing it; EEXIST retries with
        // the next number, up to 101 opens.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt == 100)) return failed(path, errno);
    }
    const bool written = write_all(fd, bytes) && ::fsync(fd) == 0;
    // Saved before close, which may overwrite errno.
    const int write_errno = errno;
    if (::close(fd) != 0 && written) {
        const int close_errno = errno;
        ::unlink(temp.c_str());
        return failed(path, close_errno);
    }
    if (!written) {
        ::unlink(temp.c_str());
        return failed(path, write_errno);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int rename_errno = errno;
        ::unlink(temp.c_str());
        return failed(path, rename_errno);
    }
    return {};
}
