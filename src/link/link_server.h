#pragma once
// The Studio link: a tiny HTTP/1.1 server on 127.0.0.1:7831 from which the Roblox Studio
// plugin polls "/tavrelin/id" and "/tavrelin/latest". One request per connection, one
// reply, then the connection closes.
#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <string>

#include "link/link_state.h"
#include "platform/tcp_socket.h"

inline constexpr std::uint16_t link_port = 7831;

// Binds 127.0.0.1:7831 (backlog 128; a port another socket listens on is never shared)
// and starts the detached accept thread, which runs until the process ends. Returns the
// fresh shared state (empty text, counter 0), or an error text, and then nothing was
// started: "Studio link: port 7831 is busy (<system error>)" when the port cannot be
// had, "Studio link: cannot start its thread (<system error>)" when the system refuses
// the accept thread (the port is let go again).
std::expected<std::shared_ptr<LinkState>, std::string> start_link_server();

// What a client may hold of the link. The defaults are the real link's; tests shorten the
// time-out so that they run in seconds.
struct LinkLimits {
    // A client that stops reading its reply for this long (up to twice as long) is
    // dropped; a reading client never meets it.
    std::chrono::milliseconds send_timeout{15000};
    // Connections served at once. Further ones wait in the system's queue until one ends,
    // so that clients which stall cannot use up the process's threads and descriptors.
    int connections = 64;
};

// The accept thread's body: each connection gets a detached thread running
// serve_link_connection, at most `limits.connections` at a time. Failed accepts are
// skipped; a connection whose thread the system refuses is closed, and accepting goes on.
// Never returns.
[[noreturn]] void run_link_accept_loop(TcpSocket listener, std::shared_ptr<LinkState> state, LinkLimits limits);

// One connection: a single receive of at most 2048 bytes with a 5-second time-out, then
// the reply of answer_link_request, then close. A failed receive (a time-out included)
// closes without a reply; an orderly close by the peer counts as an empty request. A
// reply the client stops taking for `send_timeout` is given up and the connection closed.
// After a whole reply the server shuts its sending side and drops what the client still
// sends until the client closes, for at most a second, so that the close never resets
// the connection under a reply the client has not read yet.
void serve_link_connection(TcpSocket socket, std::shared_ptr<LinkState> state,
                           std::chrono::milliseconds send_timeout);
