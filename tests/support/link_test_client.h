#pragma once
// Test helpers: raw HTTP exchanges with a Studio link, and links on spare ports.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "link/link_server.h"
#include "link/link_state.h"
#include "platform/tcp_socket.h"

// Everything the peer writes until it closes the connection, and how the reading ended:
// no failure for an orderly close, else the receive's error (a reset, or a 30-second
// silence), with what arrived before it.
struct ReadToEnd {
    std::string received;
    std::optional<std::string> failure;
};
ReadToEnd read_until_closed(const TcpSocket& socket);
// The bytes of read_until_closed alone.
std::string read_to_end(const TcpSocket& socket);

// True when the peer closes the connection within `patience` without sending a byte;
// false when bytes arrive, the connection fails, or the peer keeps it open.
bool closes_silently_within(const TcpSocket& socket, std::chrono::milliseconds patience);

// One connection to 127.0.0.1:`port`: sends `request` whole, returns the reply as
// read_to_end gives it, or "connect failed: <reason>".
std::string http_exchange(std::uint16_t port, std::string_view request);

// "GET <path> HTTP/1.1" with one Host line and the closing empty line.
std::string get_request(std::string_view path, std::string_view host = "127.0.0.1:7831");

// A whole reply as the link must write it: status line, the three headers with the
// body's byte count, the empty line, the body.
std::string http_reply(std::string_view status, std::string_view body);

// The link's server loop on a port the system picks, with its own fresh state, so that
// tests need not hold the real link port. It runs until the process ends, within `limits`.
struct TestLink {
    std::uint16_t port = 0;
    std::shared_ptr<LinkState> state;
};
TestLink start_test_link(LinkLimits limits = {});
