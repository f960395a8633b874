/*
 * Builds raw HTTP GET text, sends it over a fresh loopback connection and splits the reply by
 * hand. link_probe_get chains the steps: it builds the request, exchanges it, checks the reply is
 * UTF-8 and extracts the body.
 */
#include "selftest/link_client.h"

#include <array>

#include "link/link_server.h"
#include "platform/tcp_socket.h"
#include "platform/utf8.h"

std::string link_get_request(std::string_view path, std::string_view host) {
    std::string request = "GET ";
    request += path;
    request += " HTTP/1.1\r\nHost: ";
    request += host;
    request += "\r\n\r\n";
    return request;
}

std::expected<std::string, std::string> link_exchange(std::uint16_t port, std::string_view request) {
    auto socket = connect_loopback(port);
    if (!socket) return std::unexpected(std::move(socket.error()));
    (void)send_all(*socket, request);
    std::string reply;
    std::array<char, 64 * 1024> buffer;
    for (;;) {
        const auto got = receive_some(*socket, buffer);
        // A receive of zero bytes means the server closed the connection. That is the only way a
        // reply ends, because no length header is parsed.
        if (!got || *got == 0) break;
        reply.append(buffer.data(), *got);
    }
    return reply;
}

std::string reply_body(std::string_view reply) {
    constexpr std::string_view blank_line = "\r\n\r\n";
    const std::size_t start = reply.find(blank_line);
    if (start == std::string_view::npos) return {};
    const std::string_view rest = reply.substr(start + blank_line.size());
    // For example, "HTTP/1.1 200 OK\r\n\r\n{}" gives "{}". A second blank line cuts the body
    // short.
    return std::string(rest.substr(0, rest.find(blank_line)));
}

std::string reply_first_line(std::string_view reply) {
    std::string_view line = reply.substr(0, reply.find('\n'));
    // A reply without a line feed comes back whole, so a carriage return at its very end is kept.
    if (line.size() < reply.size() && line.ends_with('\r')) line.remove_suffix(1);
    return std::string(line);
}

std::string link_probe_get(std::string_view path) {
    const auto reply = link_exchange(link_port, link_get_request(path, "127.0.0.1"));
    // The "ERR " text does not parse as JSON, so callers that parse the body see null.
    if (!reply) return "ERR " + reply.error();
    return is_valid_utf8(*reply) ? reply_body(*reply) : std::string();
}
