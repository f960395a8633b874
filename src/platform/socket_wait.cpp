/*
 * Waits on a set of sockets with poll or WSAPoll, behind small per-platform wrappers for the call,
 * its error code and the interruption test. Each call rebuilds a reused entry array from the
 * SocketWait list, waits once, and copies the readiness back by index.
 */
#include "platform/socket_wait.h"

#include <algorithm>
#include <climits>
#include <thread>
#include <vector>

#include "platform/os_error.h"

#ifdef _WIN32
#include <winsock2.h>
using PollEntry = WSAPOLLFD;
#else
#include <poll.h>

#include <cerrno>
using PollEntry = pollfd;
#endif

namespace {

#ifdef _WIN32
int poll_entries(PollEntry* entries, std::size_t count, int timeout_ms) {
    return ::WSAPoll(entries, static_cast<ULONG>(count), timeout_ms);
}
int last_wait_error() { return WSAGetLastError(); }
bool interrupted(int code) { return code == WSAEINTR; }
#else
int poll_entries(PollEntry* entries, std::size_t count, int timeout_ms) {
    return ::poll(entries, static_cast<nfds_t>(count), timeout_ms);
}
int last_wait_error() { return errno; }
bool interrupted(int code) { return code == EINTR; }
#endif

}  // namespace

std::expected<void, std::string> wait_for_sockets(std::span<SocketWait> sockets, std::chrono::milliseconds timeout) {
    // Clamped into poll's int range: -5 ms becomes 0 (only look), and 3,000,000,000 ms becomes
    // INT_MAX.
    const int timeout_ms = static_cast<int>(std::clamp<long long>(timeout.count(), 0, INT_MAX));
    // Cleared first, so every early return leaves nothing marked.
    for (SocketWait& s : sockets) s.ready = false;
    if (sockets.empty()) {
        // WSAPoll refuses an empty set.
        std::this_thread::sleep_for(std::chrono::milliseconds(timeout_ms));
        return {};
    }
    // Kept between calls: the loop that calls this waits on about as many sockets each time.
    thread_local std::vector<PollEntry> entries;
    // Resizing keeps the capacity, so a steady socket count allocates nothing after the first
    // call.
    entries.resize(sockets.size());
    for (std::size_t i = 0; i < sockets.size(); ++i) {
        // Reset so that no revents from the previous call survives.
        entries[i] = PollEntry{};
        entries[i].fd = sockets[i].handle;
        // Each socket waits for one direction only: room to send, or else something to accept or
        // receive.
        entries[i].events = sockets[i].to_send ? POLLOUT : POLLIN;
    }
    if (poll_entries(entries.data(), entries.size(), timeout_ms) < 0) {
        const int code = last_wait_error();
        // An interrupted wait is no failure; the caller simply waits again.
        if (interrupted(code)) return {};
        return std::unexpected(os_error_text(code));
    }
    // Any returned event counts, error and hang-up included, so the next call on that socket
    // reports them.
    for (std::size_t i = 0; i < sockets.size(); ++i) sockets[i].ready = entries[i].revents != 0;
    return {};
}
