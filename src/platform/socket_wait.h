#pragma once
// Waiting on many sockets at once from one thread: poll() here, WSAPoll() on Windows.
#include <chrono>
#include <expected>
#include <span>
#include <string>

#include "platform/tcp_socket.h"

// One socket to wait on: for a connection to accept or bytes to receive, or for room to
// send. wait_for_sockets sets `ready` when the call it waits for would not wait now; a
// failed or closed connection counts as ready, so that call reports it.
struct SocketWait {
    SocketHandle handle{};
    bool to_send = false;
    bool ready = false;
};

// Waits until at least one socket is ready or `timeout` has passed (0 only looks), and
// marks the ready ones. With no sockets it sleeps out the time-out. A wait that a signal
// interrupts returns early with nothing marked. Fails only on a fault of the call itself.
std::expected<void, std::string> wait_for_sockets(std::span<SocketWait> sockets, std::chrono::milliseconds timeout);
