/*
 * Client-side helpers for link tests: connect, send a whole request, and read until the peer
 * closes. They also build request and reply text and start a link loop on a free port. All reading
 * goes through read_until_closed, which bounds each receive with a timeout so a silent link cannot
 * hang a test.
 */
#include "support/link_test_client.h"

#include <chrono>
#include <stdexcept>
#include <thread>

#include "link/link_server.h"

ReadToEnd read_until_closed(const TcpSocket& socket) {
    ReadToEnd read;
    // The 30-second timeout turns a link that never closes into a failure instead of a hang.
    if (auto set = set_receive_timeout(socket, std::chrono::seconds(30)); !set) {
        read.failure = set.error();
        return read;
    }
    char buffer[65536];
    for (;;) {
        const auto got = receive_some(socket, buffer);
        if (!got) read.failure = got.error();
        // A receive of zero bytes is an orderly close.
        if (!got || *got == 0) return read;
        read.received.append(buffer, *got);
    }
}

std::string read_to_end(const TcpSocket& socket) { return read_until_closed(socket).received; }

bool closes_silently_within(const TcpSocket& socket, std::chrono::milliseconds patience) {
    if (!set_receive_timeout(socket, patience)) return false;
    char byte = 0;
    const auto got = receive_some(socket, std::span<char>(&byte, 1));
    // A timeout or any received byte gives false; only end-of-stream gives true.
    return got && *got == 0;
}

std::string http_exchange(std::uint16_t port, std::string_view request) {
    auto socket = connect_loopback(port);
    if (!socket) return "connect failed: " + socket.error();
    (void)send_all(*socket, request);
    return read_to_end(*socket);
}

std::string get_request(std::string_view path, std::string_view host) {
    return "GET " + std::string(path) + " HTTP/1.1\r\nHost: " + std::string(host) + "\r\n\r\n";
}

std::string http_reply(std::string_view status, std::string_view body) {
    // Content-Length is the byte count of the body; for example, {"id":1} gives 8.
    return "HTTP/1.1 " + std::string(status) + "\r\nContent-Type: application/json\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + std::string(body);
}

TestLink start_test_link(LinkLimits limits) {
    auto listener = listen_loopback(0, largest_listen_backlog());
    if (!listener) throw std::runtime_error("no test listener: " + listener.error());
    TestLink link{*local_port(*listener), std::make_shared<LinkState>()};
    // The loop thread is detached and never stopped; it shares `state` through the shared_ptr.
    std::thread(run_link_accept_loop, std::move(*listener), link.state, limits).detach();
    return link;
}
