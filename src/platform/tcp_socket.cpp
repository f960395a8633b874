#include "platform/tcp_socket.h"

#include <algorithm>
#include <utility>

#include "platform/os_error.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
using IoLength = int;
constexpr int send_flags = 0;
constexpr int shut_send = SD_SEND;

int last_socket_error() { return WSAGetLastError(); }
bool interrupted(int) { return false; }
bool shut_down(int code) { return code == WSAESHUTDOWN; }
void close_handle(SocketHandle h) { closesocket(static_cast<SOCKET>(h)); }

// Winsock must be started once per process before the first socket call.
bool start_sockets() {
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}
SocketHandle new_tcp_socket() {
    if (!start_sockets()) return INVALID_SOCKET;
    return ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
}
SocketHandle accept_handle(SocketHandle listener, sockaddr* peer, socklen_t* length) {
    return ::accept(static_cast<SOCKET>(listener), peer, length);
}
// No address reuse here: on Windows it would let a second socket share the port.
bool allow_rebinding(SocketHandle) { return true; }
bool set_timeout_option(SocketHandle h, int option, std::chrono::milliseconds timeout) {
    const DWORD ms = static_cast<DWORD>(timeout.count());
    return ::setsockopt(static_cast<SOCKET>(h), SOL_SOCKET, option, reinterpret_cast<const char*>(&ms),
                        sizeof ms) == 0;
}
#else
using IoLength = std::size_t;
// A peer that went away must give an error, not SIGPIPE.
constexpr int send_flags = MSG_NOSIGNAL;
constexpr int shut_send = SHUT_WR;

int last_socket_error() { return errno; }
bool interrupted(int code) { return code == EINTR; }
bool shut_down(int code) { return code == ESHUTDOWN; }
void close_handle(SocketHandle h) { ::close(h); }

// Sockets are not handed to programs this process starts.
SocketHandle new_tcp_socket() { return ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0); }
SocketHandle accept_handle(SocketHandle listener, sockaddr* peer, socklen_t* length) {
    return ::accept4(listener, peer, length, SOCK_CLOEXEC);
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
    tv.tv_sec = static_cast<time_t>(timeout.count() / 1000);
    tv.tv_usec = static_cast<suseconds_t>(timeout.count() % 1000 * 1000);
    return ::setsockopt(h, SOL_SOCKET, option, &tv, sizeof tv) == 0;
}
#endif

constexpr std::size_t send_piece = 64 * 1024;

std::string socket_error_text() { return os_error_text(last_socket_error()); }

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

TcpSocket::TcpSocket(TcpSocket&& other) noexcept : handle_(std::exchange(other.handle_, invalid_handle())) {}

TcpSocket& TcpSocket::operator=(TcpSocket&& other) noexcept {
    if (this != &other) {
        if (is_open()) close_handle(handle_);
        handle_ = std::exchange(other.handle_, invalid_handle());
    }
    return *this;
}

TcpSocket::~TcpSocket() {
    if (is_open()) close_handle(handle_);
}

bool TcpSocket::is_open() const { return handle_ != invalid_handle(); }

std::expected<TcpSocket, std::string> listen_loopback(std::uint16_t port, int backlog) {
    TcpSocket socket(new_tcp_socket());
    if (!socket.is_open()) return std::unexpected(socket_error_text());
    const sockaddr_in address = loopback_address(port);
    if (!allow_rebinding(socket.handle()) ||
        ::bind(socket.handle(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(socket.handle(), backlog) != 0)
        return std::unexpected(socket_error_text());
    return socket;
}

std::expected<std::uint16_t, std::string> local_port(const TcpSocket& socket) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (::getsockname(socket.handle(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return std::unexpected(socket_error_text());
    return ntohs(address.sin_port);
}

std::expected<AcceptedConnection, std::string> accept_connection(const TcpSocket& listener) {
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    TcpSocket socket(accept_handle(listener.handle(), reinterpret_cast<sockaddr*>(&peer), &length));
    if (!socket.is_open()) return std::unexpected(socket_error_text());
    const bool ip = peer.ss_family == AF_INET || peer.ss_family == AF_INET6;
    return AcceptedConnection{std::move(socket), ip};
}

std::expected<TcpSocket, std::string> connect_loopback(std::uint16_t port) {
    TcpSocket socket(new_tcp_socket());
    if (!socket.is_open()) return std::unexpected(socket_error_text());
    const sockaddr_in address = loopback_address(port);
    if (::connect(socket.handle(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return std::unexpected(socket_error_text());
    return socket;
}

std::expected<void, std::string> set_receive_timeout(const TcpSocket& socket,
                                                     std::chrono::milliseconds timeout) {
    if (!set_timeout_option(socket.handle(), SO_RCVTIMEO, timeout)) return std::unexpected(socket_error_text());
    return {};
}

std::expected<void, std::string> set_send_timeout(const TcpSocket& socket, std::chrono::milliseconds timeout) {
    if (!set_timeout_option(socket.handle(), SO_SNDTIMEO, timeout)) return std::unexpected(socket_error_text());
    return {};
}

std::expected<std::size_t, std::string> receive_some(const TcpSocket& socket, std::span<char> buffer) {
    for (;;) {
        const auto got = ::recv(socket.handle(), buffer.data(), static_cast<IoLength>(buffer.size()), 0);
        if (got >= 0) return static_cast<std::size_t>(got);
        const int code = last_socket_error();
        if (shut_down(code)) return 0;
        if (!interrupted(code)) return std::unexpected(os_error_text(code));
    }
}

std::expected<void, std::string> send_all(const TcpSocket& socket, std::string_view bytes) {
    while (!bytes.empty()) {
        // Small pieces, so that a send time-out measures a stall rather than the time a
        // whole large text takes: Winsock times out a send that has not finished.
        const std::size_t piece = std::min(bytes.size(), send_piece);
        const auto sent = ::send(socket.handle(), bytes.data(), static_cast<IoLength>(piece), send_flags);
        if (sent < 0) {
            const int code = last_socket_error();
            if (interrupted(code)) continue;
            return std::unexpected(os_error_text(code));
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return {};
}

std::expected<void, std::string> shutdown_sending(const TcpSocket& socket) {
    if (::shutdown(socket.handle(), shut_send) != 0) return std::unexpected(socket_error_text());
    return {};
}
