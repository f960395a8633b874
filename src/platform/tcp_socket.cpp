/*
 * Implements the loopback TCP calls over a set of small per-platform helpers (error codes,
 * non-blocking mode, two-piece send, linger, timeouts), chosen at compile time for Winsock or
 * POSIX. The public calls build on receive_once and send_once, which retry after a signal and
 * return raw error codes. The blocking calls turn every code into text, while the try_ calls first
 * map the would-block code to none or 0. TcpSocket owns each handle from creation, so an early
 * error return from listen_loopback or connect_loopback closes the half-made socket. On Windows,
 * Winsock is started by the first new socket.
 */
#include "platform/tcp_socket.h"

#include <array>
#include <utility>

#include "platform/os_error.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace {

#ifdef _WIN32
using IoLength = int;
// The shutdown direction that ends sending only, for shutdown_sending.
constexpr int shut_send = SD_SEND;

int last_socket_error() { return WSAGetLastError(); }
// Winsock reports no signal interruption, so the retry loops in receive_once, send_once and
// try_accept never repeat here.
bool interrupted(int) { return false; }
bool shut_down(int code) { return code == WSAESHUTDOWN; }
bool not_ready(int code) { return code == WSAEWOULDBLOCK; }
// Either code counts as having no room for one more socket.
bool out_of_descriptors(int code) { return code == WSAEMFILE || code == WSAENOBUFS; }
void close_handle(SocketHandle h) { closesocket(static_cast<SOCKET>(h)); }

// Winsock must be started once per process before the first socket call.
bool start_sockets() {
    // Runs once; a failed start is remembered, so every later new socket fails without trying
    // again.
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}
SocketHandle new_tcp_socket() {
    // Without Winsock started no socket can be made, so the invalid handle reports the failure.
    if (!start_sockets()) return INVALID_SOCKET;
    return ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
}
bool make_nonblocking(SocketHandle h) {
    u_long on = 1;
    return ::ioctlsocket(static_cast<SOCKET>(h), FIONBIO, &on) == 0;
}
// Accepted sockets inherit the listener's mode; it is set again rather than relied on.
SocketHandle accept_nonblocking(SocketHandle listener, sockaddr* peer, socklen_t* length) {
    const SOCKET h = ::accept(static_cast<SOCKET>(listener), peer, length);
    if (h != INVALID_SOCKET && !make_nonblocking(h)) {
        // Saved before closesocket, which may overwrite it, and restored so that try_accept
        // reports the mode change's error.
        const int code = WSAGetLastError();
        closesocket(h);
        WSASetLastError(code);
        return INVALID_SOCKET;
    }
    return h;
}
// Returns the bytes sent, or -1 with the error in last_socket_error().
long long send_pieces(SocketHandle h, std::string_view first, std::string_view second) {
    // WSABUF takes non-const pointers, though WSASend only reads them; an empty `second` is a
    // zero-length buffer, so send_all can pass {}.
    std::array<WSABUF, 2> buffers{WSABUF{static_cast<ULONG>(first.size()), const_cast<char*>(first.data())},
                                  WSABUF{static_cast<ULONG>(second.size()), const_cast<char*>(second.data())}};
    DWORD sent = 0;
    // A non-zero return means failure, with the cause left in WSAGetLastError.
    if (::WSASend(static_cast<SOCKET>(h), buffers.data(), 2, &sent, 0, nullptr, nullptr) != 0) return -1;
    return sent;
}
bool set_reset_on_close(SocketHandle h) {
    // Linger on with a zero time: closing then drops unsent data and resets the connection.
    const LINGER reset{1, 0};
    return ::setsockopt(static_cast<SOCKET>(h), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&reset),
                        sizeof reset) == 0;
}
// No address reuse here: on Windows it would let a second socket share the port.
bool allow_rebinding(SocketHandle) { return true; }
bool set_timeout_option(SocketHandle h, int option, std::chrono::milliseconds timeout) {
    // The option takes a DWORD of milliseconds, so the count is passed as is.
    const DWORD ms = static_cast<DWORD>(timeout.count());
    return ::setsockopt(static_cast<SOCKET>(h), SOL_SOCKET, option, reinterpret_cast<const char*>(&ms),
                        sizeof ms) == 0;
}
#else
using IoLength = std::size_t;
// A peer that went away must give an error, not SIGPIPE.
constexpr int send_flags = MSG_NOSIGNAL;
// The shutdown direction that ends sending only, for shutdown_sending.
constexpr int shut_send = SHUT_WR;

int last_socket_error() { return errno; }
bool interrupted(int code) { return code == EINTR; }
bool shut_down(int code) { return code == ESHUTDOWN; }
bool not_ready(int code) { return code == EAGAIN || code == EWOULDBLOCK; }
// Full per-process or system-wide descriptor tables, or no buffer or kernel memory, all mean no
// room for another socket.
bool out_of_descriptors(int code) {
    return code == EMFILE || code == ENFILE || code == ENOBUFS || code == ENOMEM;
}
void close_handle(SocketHandle h) { ::close(h); }

// Sockets are not handed to programs this process starts.
SocketHandle new_tcp_socket() { return ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0); }
bool make_nonblocking(SocketHandle h) {
    // The current flags are read first so that adding O_NONBLOCK keeps the others; a failed read
    // returns false before any write.
    const int flags = ::fcntl(h, F_GETFL);
    return flags != -1 && ::fcntl(h, F_SETFL, flags | O_NONBLOCK) == 0;
}
SocketHandle accept_nonblocking(SocketHandle listener, sockaddr* peer, socklen_t* length) {
    // Both flags come with the accept itself, so the new socket is never blocking or inheritable,
    // even for a moment.
    return ::accept4(listener, peer, length, SOCK_CLOEXEC | SOCK_NONBLOCK);
}
// Returns the bytes sent, or -1 with the error in last_socket_error().
long long send_pieces(SocketHandle h, std::string_view first, std::string_view second) {
    // iovec wants a non-const base though sendmsg only reads it; a zero-length second piece is
    // allowed.
    std::array<iovec, 2> pieces{iovec{const_cast<char*>(first.data()), first.size()},
                                iovec{const_cast<char*>(second.data()), second.size()}};
    msghdr message{};
    message.msg_iov = pieces.data();
    message.msg_iovlen = pieces.size();
    // One call takes as much of `first` as fits, then `second`; MSG_NOSIGNAL turns a vanished peer
    // into EPIPE.
    return ::sendmsg(h, &message, send_flags);
}
bool set_reset_on_close(SocketHandle h) {
    const linger reset{1, 0};
    return ::setsockopt(h, SOL_SOCKET, SO_LINGER, &reset, sizeof reset) == 0;
}
// Connections this side closed linger in TIME_WAIT for a minute and would keep a new
// listener off the port; SO_REUSEADDR lets it bind, while a port that another socket
// listens on stays an error.
bool allow_rebinding(SocketHandle h) {
    const int on = 1;
    return ::setsockopt(h, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0;
}
bool set_timeout_option(SocketHandle h, int option, std::chrono::milliseconds timeout) {
    timeval tv{};
    // Milliseconds are split for timeval: 1500 ms becomes 1 s and 500 × 1000 = 500000 µs.
    tv.tv_sec = static_cast<time_t>(timeout.count() / 1000);
    tv.tv_usec = static_cast<suseconds_t>(timeout.count() % 1000 * 1000);
    return ::setsockopt(h, SOL_SOCKET, option, &tv, sizeof tv) == 0;
}
#endif

// The error is read at once, before another system call can replace it.
std::string socket_error_text() { return os_error_text(last_socket_error()); }

// One receive, made again when a signal interrupts it: the bytes received (0 for a peer
// that closed, or a connection shut down for reading), or the system's error code.
std::expected<std::size_t, int> receive_once(SocketHandle h, std::span<char> buffer) {
    for (;;) {
        // The result is the byte count, 0 at end of stream, or negative on error.
        const auto got = ::recv(h, buffer.data(), static_cast<IoLength>(buffer.size()), 0);
        if (got >= 0) return static_cast<std::size_t>(got);
        const int code = last_socket_error();
        // A connection already shut down reads as its end, 0 bytes, like an orderly close.
        if (shut_down(code)) return 0;
        if (!interrupted(code)) return std::unexpected(code);
    }
}

// One send of as much of `first` then `second` as the system takes, made again when a
// signal interrupts it: the bytes sent, or the system's error code.
std::expected<std::size_t, int> send_once(SocketHandle h, std::string_view first, std::string_view second) {
    for (;;) {
        const long long sent = send_pieces(h, first, second);
        if (sent >= 0) return static_cast<std::size_t>(sent);
        const int code = last_socket_error();
        if (!interrupted(code)) return std::unexpected(code);
    }
}

sockaddr_in loopback_address(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

}  // namespace

SocketHandle TcpSocket::invalid_handle() {
#ifdef _WIN32
    return INVALID_SOCKET;
#else
    return -1;
#endif
}

// Takes the handle and leaves the source invalid, so only one object ever closes it.
TcpSocket::TcpSocket(TcpSocket&& other) noexcept : handle_(std::exchange(other.handle_, invalid_handle())) {}

TcpSocket& TcpSocket::operator=(TcpSocket&& other) noexcept {
    // A self-move changes nothing; otherwise the old handle is closed before the new one is taken,
    // so none leaks.
    if (this != &other) {
        if (is_open()) close_handle(handle_);
        handle_ = std::exchange(other.handle_, invalid_handle());
    }
    return *this;
}

TcpSocket::~TcpSocket() {
    if (is_open()) close_handle(handle_);
}

// A default-made or moved-from socket holds the invalid handle and so is not open.
bool TcpSocket::is_open() const { return handle_ != invalid_handle(); }

std::expected<TcpSocket, std::string> listen_loopback(std::uint16_t port, int backlog) {
    // Owned from the start, so each failed step below closes the socket as it returns.
    TcpSocket socket(new_tcp_socket());
    if (!socket.is_open()) return std::unexpected(socket_error_text());
    const sockaddr_in address = loopback_address(port);
    // The order is needed: SO_REUSEADDR must come before bind, and the socket turns non-blocking
    // only once it listens; the failing step's error text is read right after it.
    if (!allow_rebinding(socket.handle()) ||
        ::bind(socket.handle(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(socket.handle(), backlog) != 0 || !make_nonblocking(socket.handle()))
        return std::unexpected(socket_error_text());
    return socket;
}

int largest_listen_backlog() { return SOMAXCONN; }

std::expected<std::uint16_t, std::string> local_port(const TcpSocket& socket) {
    sockaddr_in address{};
    // getsockname fills the address and may shorten `length` to the size it wrote.
    socklen_t length = sizeof address;
    if (::getsockname(socket.handle(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return std::unexpected(socket_error_text());
    // The port is stored in network byte order, so it is turned into host order.
    return ntohs(address.sin_port);
}

std::expected<TcpSocket, std::string> connect_loopback(std::uint16_t port) {
    TcpSocket socket(new_tcp_socket());
    if (!socket.is_open()) return std::unexpected(socket_error_text());
    const sockaddr_in address = loopback_address(port);
    // The socket is still blocking here, so connect returns only once the connection is made or
    // refused.
    if (::connect(socket.handle(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return std::unexpected(socket_error_text());
    return socket;
}

std::expected<void, std::string> set_receive_timeout(const TcpSocket& socket,
                                                     std::chrono::milliseconds timeout) {
    // SO_RCVTIMEO bounds each later receive; one that runs out fails with the system's time-out
    // code, which receive_some reports as text.
    if (!set_timeout_option(socket.handle(), SO_RCVTIMEO, timeout)) return std::unexpected(socket_error_text());
    return {};
}

std::expected<std::size_t, std::string> receive_some(const TcpSocket& socket, std::span<char> buffer) {
    // Blocking use: every error code, a time-out included, becomes text.
    const auto got = receive_once(socket.handle(), buffer);
    if (!got) return std::unexpected(os_error_text(got.error()));
    return *got;
}

std::expected<void, std::string> send_all(const TcpSocket& socket, std::string_view bytes) {
    while (!bytes.empty()) {
        const auto sent = send_once(socket.handle(), bytes, {});
        if (!sent) return std::unexpected(os_error_text(sent.error()));
        // A partial send leaves the rest for the next pass: of 10000 bytes, 6000 taken drops them
        // and the next send tries the last 4000.
        bytes.remove_prefix(*sent);
    }
    return {};
}

std::expected<void, std::string> shutdown_sending(const TcpSocket& socket) {
    // Only the sending direction closes; the socket stays open for receiving.
    if (::shutdown(socket.handle(), shut_send) != 0) return std::unexpected(socket_error_text());
    return {};
}

std::expected<std::optional<AcceptedConnection>, AcceptFailure> try_accept(const TcpSocket& listener) {
    for (;;) {
        // Made fresh on each pass, since accept writes the peer's address and shrinks `length` to
        // its size.
        sockaddr_storage peer{};
        socklen_t length = sizeof peer;
        TcpSocket socket(accept_nonblocking(listener.handle(), reinterpret_cast<sockaddr*>(&peer), &length));
        if (socket.is_open()) {
            // Only the peer's address family is kept, as a flag; the address itself is dropped.
            const bool ip = peer.ss_family == AF_INET || peer.ss_family == AF_INET6;
            return AcceptedConnection{std::move(socket), ip};
        }
        const int code = last_socket_error();
        // A signal retries, and an empty queue is none, not an error.
        if (interrupted(code)) continue;
        if (not_ready(code)) return std::nullopt;
        // Any other failure says whether it was a lack of descriptors or memory, so the caller can
        // tell that from other faults.
        return std::unexpected(AcceptFailure{os_error_text(code), out_of_descriptors(code)});
    }
}

std::expected<std::optional<std::size_t>, std::string> try_receive(const TcpSocket& socket,
                                                                   std::span<char> buffer) {
    const auto got = receive_once(socket.handle(), buffer);
    if (got) return *got;
    // Nothing arrived yet shows as none, while a closed peer's 0 stays a real 0.
    if (not_ready(got.error())) return std::nullopt;
    return std::unexpected(os_error_text(got.error()));
}

std::expected<std::size_t, std::string> try_send(const TcpSocket& socket, std::string_view first,
                                                 std::string_view second) {
    const auto sent = send_once(socket.handle(), first, second);
    if (sent) return *sent;
    // A full send buffer takes nothing now, so it returns 0 and the caller can wait for room with
    // wait_for_sockets.
    if (not_ready(sent.error())) return 0;
    return std::unexpected(os_error_text(sent.error()));
}

void close_with_reset(TcpSocket& socket) {
    // Should the option not take, an ordinary close still ends the connection.
    if (socket.is_open()) (void)set_reset_on_close(socket.handle());
    // Assigning an empty socket closes the old handle through the move assignment and leaves
    // `socket` not open.
    socket = TcpSocket();
}
