#pragma once
// The Studio link: a tiny HTTP/1.1 server on 127.0.0.1:7831 from which the Roblox Studio
// plugin polls "/tavrelin/id" and "/tavrelin/latest". One request per connection, one
// reply, then the connection closes.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <string>

#include "link/link_state.h"
#include "platform/tcp_socket.h"

inline constexpr std::uint16_t link_port = 7831;

// Raises the process's descriptor limit to the most the system allows, binds
// 127.0.0.1:7831 with the system's largest backlog (a port another socket listens on is
// never shared) and starts the detached thread of the link's event loop, which runs until
// the process ends. Returns the fresh shared state (empty text, counter 0), or an error
// text, and then nothing was started: "Studio link: port 7831 is busy (<system error>)"
// when the port cannot be had, "Studio link: cannot start its thread (<system error>)"
// when the system refuses the thread (the port is let go again).
std::expected<std::shared_ptr<LinkState>, std::string> start_link_server();

// What clients may hold of the link. The defaults are the real link's; tests shorten the
// time-out so that they run in seconds, and lower the cap to reach it.
struct LinkLimits {
    // A client that takes nothing of its reply for this long is dropped; a reading client
    // never meets it.
    std::chrono::milliseconds send_timeout{15000};
    // Connections open at once. A new one beyond them, like one that finds no descriptor
    // free, takes the place of the connection that has got nowhere for longest.
    std::size_t connections = 4096;
};

// The link's event loop, on the calling thread, for a listener from listen_loopback:
// accepts every connection at once and serves all of them from here, each through its
// one request, its reply and its close (link_connection.h). A connection costs a
// descriptor and a few words, never a thread: one without a whole request 5 s after it
// opened is closed without a reply, a reply that gets nowhere for `limits.send_timeout`
// is dropped, and when descriptors run out or the cap is reached the connection that has
// got nowhere for longest is closed, so that a new client is always served. Other failed
// accepts are skipped. Never returns.
[[noreturn]] void run_link_accept_loop(TcpSocket listener, std::shared_ptr<LinkState> state, LinkLimits limits);
