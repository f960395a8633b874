#include "link/link_server.h"

#include <array>
#include <chrono>
#include <exception>
#include <memory>
#include <semaphore>
#include <system_error>
#include <thread>

#include "link/link_reply.h"
#include "platform/os_error.h"

namespace {

constexpr int backlog = 128;
constexpr std::size_t request_limit = 2048;
constexpr std::chrono::milliseconds receive_timeout{5000};
constexpr std::chrono::milliseconds drain_time{1000};

// Closing with request bytes still unread would reset the connection, and the client
// could lose the part of the reply it has not read yet. So the sending side is shut
// first, and whatever the client still sends is read and dropped until it closes its
// side, for a second at most.
void finish_connection(const TcpSocket& socket) {
    if (!shutdown_sending(socket)) return;
    const auto deadline = std::chrono::steady_clock::now() + drain_time;
    std::array<char, 4096> dropped;
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !set_receive_timeout(socket, left)) return;
        const auto received = receive_some(socket, dropped);
        if (!received || *received == 0) return;
    }
}

using Places = std::counting_semaphore<>;

// Accepts one connection and starts its thread, which gives its place back once the
// connection is closed. False when no thread took the place.
bool serve_next_connection(const TcpSocket& listener, const std::shared_ptr<LinkState>& state,
                           const std::shared_ptr<Places>& places, std::chrono::milliseconds send_timeout) {
    auto accepted = accept_connection(listener);
    if (!accepted) {
        // Mostly out of descriptors: give the open connections a moment to end
        // instead of spinning on the same failure.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return false;
    }
    if (!accepted->peer_is_ip) return false;  // closed as it goes out of scope
    try {
        std::thread(
            [places, send_timeout](TcpSocket socket, std::shared_ptr<LinkState> state) {
                serve_link_connection(std::move(socket), std::move(state), send_timeout);
                places->release();  // the socket is closed by now
            },
            std::move(accepted->socket), state)
            .detach();
        return true;
    } catch (const std::exception&) {
        // No thread to be had: the socket went down with the thread's arguments, or
        // still sits in `accepted` and closes with it.
        return false;
    }
}

}  // namespace

std::expected<std::shared_ptr<LinkState>, std::string> start_link_server() {
    auto listener = listen_loopback(link_port, backlog);
    if (!listener)
        return std::unexpected("Studio link: port " + std::to_string(link_port) + " is busy (" +
                               listener.error() + ")");
    auto state = std::make_shared<LinkState>();
    try {
        std::thread(run_link_accept_loop, std::move(*listener), state, LinkLimits{}).detach();
    } catch (const std::system_error& e) {
        // The listener closed with the thread's arguments: nothing runs, as with a busy port.
        return std::unexpected("Studio link: cannot start its thread (" + error_code_text(e.code()) + ")");
    }
    return state;
}

void run_link_accept_loop(TcpSocket listener, std::shared_ptr<LinkState> state, LinkLimits limits) {
    // Shared with the connection threads, which give their places back as they end.
    const auto places = std::make_shared<Places>(limits.connections);
    for (;;) {
        // A place first: until one frees, new connections wait in the listen queue,
        // which costs this process neither a thread nor a descriptor.
        places->acquire();
        if (!serve_next_connection(listener, state, places, limits.send_timeout)) places->release();
    }
}

void serve_link_connection(TcpSocket socket, std::shared_ptr<LinkState> state,
                           std::chrono::milliseconds send_timeout) {
    if (!set_receive_timeout(socket, receive_timeout) || !set_send_timeout(socket, send_timeout)) return;
    std::array<char, request_limit> buffer{};
    const auto received = receive_some(socket, buffer);
    if (!received) return;
    const LinkReply reply = answer_link_request(std::string_view(buffer.data(), *received), *state);
    // A client that stopped reading gains nothing from a graceful close: drop it now.
    if (send_all(socket, reply.header) && send_all(socket, *reply.body)) finish_connection(socket);
}
