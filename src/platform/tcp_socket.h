#pragma once
// Loopback TCP sockets, just what the Studio link and its clients need: POSIX sockets
// here, Winsock on Windows. Failures carry the system's error text
// ("<description> (os error <code>)").
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>

#ifdef _WIN32
using SocketHandle = std::uintptr_t;  // SOCKET
#else
using SocketHandle = int;
#endif

// Owns one socket and closes it when destroyed or overwritten. Move-only.
class TcpSocket {
public:
    TcpSocket() = default;
    explicit TcpSocket(SocketHandle handle) : handle_(handle) {}
    TcpSocket(TcpSocket&& other) noexcept;
    TcpSocket& operator=(TcpSocket&& other) noexcept;
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;
    ~TcpSocket();

    bool is_open() const;
    SocketHandle handle() const { return handle_; }

private:
    SocketHandle handle_ = invalid_handle();
    static SocketHandle invalid_handle();
};

// A listener on 127.0.0.1:`port` (0 lets the system pick one). A port that another
// socket listens on is an error, never shared; connections closed a moment ago do not
// keep the port busy.
std::expected<TcpSocket, std::string> listen_loopback(std::uint16_t port, int backlog);

// The port a socket is bound to.
std::expected<std::uint16_t, std::string> local_port(const TcpSocket& socket);

struct AcceptedConnection {
    TcpSocket socket;
    bool peer_is_ip = false;  // the peer's address is IPv4 or IPv6
};
// Waits for the next connection on a listener.
std::expected<AcceptedConnection, std::string> accept_connection(const TcpSocket& listener);

// A connection to 127.0.0.1:`port`.
std::expected<TcpSocket, std::string> connect_loopback(std::uint16_t port);

// Later receives fail once they have waited `timeout` (which must be at least 1 ms).
std::expected<void, std::string> set_receive_timeout(const TcpSocket& socket,
                                                     std::chrono::milliseconds timeout);

// Later sends fail once the peer has stopped taking bytes for about `timeout` (at least
// 1 ms; at most twice that, as a stall may begin part-way through one send).
std::expected<void, std::string> set_send_timeout(const TcpSocket& socket, std::chrono::milliseconds timeout);

// One receive of up to buffer.size() bytes. 0 means the peer closed its side, or the
// connection was shut down for reading; a time-out is an error.
std::expected<std::size_t, std::string> receive_some(const TcpSocket& socket, std::span<char> buffer);

// Sends every byte, in as many sends as it takes. A peer that went away, or one that
// stops reading past the send time-out, is an error, never a signal that ends the process.
std::expected<void, std::string> send_all(const TcpSocket& socket, std::string_view bytes);

// Tells the peer nothing more will be sent (a half-close); receiving goes on.
std::expected<void, std::string> shutdown_sending(const TcpSocket& socket);
