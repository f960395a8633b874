#pragma once
// Loopback TCP sockets, just what the Studio link and its clients need: POSIX sockets
// here, Winsock on Windows. Failures carry the system's error text
// ("<description> (os error <code>)").
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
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

// A non-blocking listener on 127.0.0.1:`port` (0 lets the system pick one), whose
// connections are taken with try_accept. A port that another socket listens on is an
// error, never shared; connections closed a moment ago do not keep the port busy.
std::expected<TcpSocket, std::string> listen_loopback(std::uint16_t port, int backlog);

// The largest listen backlog the system takes (SOMAXCONN).
int largest_listen_backlog();

// The port a socket is bound to.
std::expected<std::uint16_t, std::string> local_port(const TcpSocket& socket);

// A connection to 127.0.0.1:`port`.
std::expected<TcpSocket, std::string> connect_loopback(std::uint16_t port);

// Later receives fail once they have waited `timeout` (which must be at least 1 ms).
std::expected<void, std::string> set_receive_timeout(const TcpSocket& socket,
                                                     std::chrono::milliseconds timeout);

// One receive of up to buffer.size() bytes. 0 means the peer closed its side, or the
// connection was shut down for reading; a time-out is an error.
std::expected<std::size_t, std::string> receive_some(const TcpSocket& socket, std::span<char> buffer);

// Sends every byte, in as many sends as it takes. A peer that went away is an error,
// never a signal that ends the process.
std::expected<void, std::string> send_all(const TcpSocket& socket, std::string_view bytes);

// Tells the peer nothing more will be sent (a half-close); receiving goes on.
std::expected<void, std::string> shutdown_sending(const TcpSocket& socket);

// ---- Non-blocking use, for one thread that serves many sockets (socket_wait.h) ----
// Each call below returns at once: what is not ready yet is "none", never a wait.

struct AcceptedConnection {
    TcpSocket socket;         // non-blocking
    bool peer_is_ip = false;  // the peer's address is IPv4 or IPv6
};
struct AcceptFailure {
    std::string text;                 // the system's error text
    bool out_of_descriptors = false;  // no descriptor or buffer memory for one more socket
};
// The next connection waiting on a non-blocking listener; none when none waits.
std::expected<std::optional<AcceptedConnection>, AcceptFailure> try_accept(const TcpSocket& listener);

// One receive of up to buffer.size() bytes that have arrived; none when nothing has yet.
// 0 means the peer closed its side, or the connection was shut down for reading.
std::expected<std::optional<std::size_t>, std::string> try_receive(const TcpSocket& socket,
                                                                   std::span<char> buffer);

// One send of as much of `first` then `second` as the system takes now; 0 when it takes
// nothing yet. A peer that went away is an error, never a signal.
std::expected<std::size_t, std::string> try_send(const TcpSocket& socket, std::string_view first,
                                                 std::string_view second);

// Closes with a reset: whatever the peer has not taken yet is thrown away at once,
// instead of lingering in the system's buffers for a peer that stopped reading.
void close_with_reset(TcpSocket& socket);
