#include "platform/atomic_write.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <system_error>
#include <tuple>
#include <utility>

#include "platform/os_error.h"
#include "platform/temporary_names.h"

namespace fs = std::filesystem;

namespace {

using Result = std::expected<void, std::string>;

std::unexpected<std::string> failed(const fs::path& path, int code) {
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

// The file a name finally leads to: links at its end are followed (a relative one from
// its own folder), so a save replaces the file a link points at and the link stays.
fs::path link_target(const fs::path& path) {
    fs::path target = path;
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code not_a_link;
        const fs::path next = fs::read_symlink(target, not_a_link);
        if (not_a_link) break;
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return target;
}

// A file in the target's folder that has no name yet, so it vanishes with its writer
// whenever that ends. -1 with errno set when the system or file system has none.
int open_unnamed(const fs::path& target) {
#ifdef O_TMPFILE
    // Naming it later goes through /proc.
    static const bool can_name_later = ::access("/proc/self/fd", X_OK) == 0;
    if (can_name_later) return ::open(temporary_folder(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
#endif
    (void)target;
    errno = EOPNOTSUPP;
    return -1;
}

bool unnamed_unsupported(int code) { return code == EOPNOTSUPP || code == EISDIR || code == EINVAL; }

// Gives the unnamed file a temporary name beside the target, ready for the rename.
std::expected<std::string, int> name_unnamed(int fd, const fs::path& target) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0;; ++attempt) {
        std::string temp = temporary_name(target).string();
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0) return temp;
        if (errno != EEXIST || attempt == 100) return std::unexpected(errno);
    }
}

std::expected<std::pair<int, std::string>, int> open_named(const fs::path& target) {
    for (int attempt = 0;; ++attempt) {
        std::string temp = temporary_name(target).string();
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return std::pair{fd, std::move(temp)};
        if (errno != EEXIST || attempt == 100) return std::unexpected(errno);
    }
}

// While it lives, a write to a pipe whose reader has left fails with EPIPE instead of
// ending the program with SIGPIPE (the editor would lose the unsaved look). The signal
// such a write raises for this thread is taken back before the mask is restored.
class PipeSignalHeld {
public:
    PipeSignalHeld() {
        sigemptyset(&pipe_only_);
        sigaddset(&pipe_only_, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        was_pending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe_only_, &before_);
    }
    PipeSignalHeld(const PipeSignalHeld&) = delete;
    PipeSignalHeld& operator=(const PipeSignalHeld&) = delete;
    ~PipeSignalHeld() {
        if (!was_pending_) {
            const timespec no_wait{};
            while (sigtimedwait(&pipe_only_, nullptr, &no_wait) == SIGPIPE || errno == EINTR) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &before_, nullptr);
    }

private:
    sigset_t pipe_only_;
    sigset_t before_;
    bool was_pending_ = false;
};

// Pipes and devices are written into, never replaced by a file. The open does not wait:
// a pipe that nobody reads fails at once (ENXIO) instead of holding the caller for ever;
// once open, the writes wait for the reader as usual.
Result write_in_place(const fs::path& path, const fs::path& target, std::string_view bytes) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return failed(path, errno);
    const int flags = ::fcntl(fd, F_GETFL);
    bool written = flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
    int write_errno = errno;
    if (written) {
        const PipeSignalHeld held;
        written = write_all(fd, bytes);
        write_errno = errno;  // before the signal's clearing sets it
    }
    if (::close(fd) != 0 && written) return failed(path, errno);
    if (!written) return failed(path, write_errno);
    return {};
}

}  // namespace

std::expected<void, std::string> write_file_atomic(const fs::path& path, std::string_view bytes) {
    const fs::path target = link_target(path);
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode) && !S_ISDIR(existing.st_mode))
        return write_in_place(path, target, bytes);
    remove_stale_temporaries(target);

    // Unnamed where possible; otherwise a name of our own beside the target. Either way
    // in the target's folder, so the rename cannot cross devices.
    std::string temp;
    int fd = open_unnamed(target);
    if (fd < 0) {
        if (!unnamed_unsupported(errno)) return failed(path, errno);
        auto named = open_named(target);
        if (!named) return failed(path, named.error());
        std::tie(fd, temp) = std::move(*named);
    }
    // The replaced file's mode stays (a private file stays private).
    bool written = !exists || !S_ISREG(existing.st_mode) || ::fchmod(fd, existing.st_mode & 07777) == 0;
    written = written && write_all(fd, bytes) && ::fsync(fd) == 0;
    int error = errno;
    if (written && temp.empty()) {
        auto named = name_unnamed(fd, target);
        written = named.has_value();
        if (named) temp = std::move(*named);
        else error = named.error();
    }
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written && ::rename(temp.c_str(), target.c_str()) != 0) {
        written = false;
        error = errno;
    }
    if (written) return {};
    if (!temp.empty()) ::unlink(temp.c_str());
    return failed(path, error);
}
