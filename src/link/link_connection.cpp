#include "link/link_connection.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr std::size_t request_limit = 2048;
constexpr std::chrono::milliseconds receive_timeout{5000};
constexpr std::chrono::milliseconds drain_time{1000};
// The most one send may take of a reply, so that one fast reader of a large text holds
// up the loop's other connections for no more than a short copy.
constexpr std::size_t send_turn = 256 << 10;

void finish_reply(LinkConnection& c, LinkClock::time_point now) {
    // Closing with request bytes unread would reset the connection under a reply the
    // client has not read yet: the sending side is shut first and the rest drained.
    if (!shutdown_sending(c.socket)) {
        c.socket = TcpSocket();
        return;
    }
    c.phase = LinkConnection::Phase::draining;
    c.reply = {};  // lets go of the payload text
    c.progress = now;
}

void send_piece(LinkConnection& c, LinkClock::time_point now) {
    const std::string_view header = c.reply.header;
    const std::string_view body = *c.reply.body;
    const std::size_t header_sent = std::min(c.sent, header.size());
    const std::string_view first = header.substr(header_sent);
    const std::string_view second =
        body.substr(c.sent - header_sent, send_turn - std::min(send_turn, first.size()));
    const auto sent = try_send(c.socket, first, second);
    if (!sent) {
        close_connection(c);
        return;
    }
    if (*sent == 0) return;
    c.sent += *sent;
    c.progress = now;
    if (c.sent == header.size() + body.size()) finish_reply(c, now);
}

void receive_request(LinkConnection& c, LinkState& state, std::span<char> scratch, LinkClock::time_point now) {
    const auto received = try_receive(c.socket, scratch.first(std::min(scratch.size(), request_limit)));
    if (!received) {
        c.socket = TcpSocket();
        return;
    }
    if (!received->has_value()) return;
    c.reply = answer_link_request(std::string_view(scratch.data(), **received), state);
    c.phase = LinkConnection::Phase::sending;
    c.progress = now;
    // The socket has room for a reply as a rule: no need to wait a turn for it.
    send_piece(c, now);
}

void drain(LinkConnection& c, std::span<char> scratch) {
    const auto received = try_receive(c.socket, scratch);
    if (!received || (received->has_value() && **received == 0)) c.socket = TcpSocket();
}

}  // namespace

bool waits_to_send(const LinkConnection& c) { return c.phase == LinkConnection::Phase::sending; }

LinkClock::time_point connection_deadline(const LinkConnection& c, std::chrono::milliseconds send_timeout) {
    switch (c.phase) {
        case LinkConnection::Phase::receiving: return c.progress + receive_timeout;
        case LinkConnection::Phase::sending: return c.progress + send_timeout;
        case LinkConnection::Phase::draining: break;
    }
    return c.progress + drain_time;
}

void step_connection(LinkConnection& c, LinkState& state, std::span<char> scratch, LinkClock::time_point now) {
    switch (c.phase) {
        case LinkConnection::Phase::receiving: receive_request(c, state, scratch, now); return;
        case LinkConnection::Phase::sending: send_piece(c, now); return;
        case LinkConnection::Phase::draining: drain(c, scratch); return;
    }
}

void close_connection(LinkConnection& c) {
    if (c.phase == LinkConnection::Phase::sending) close_with_reset(c.socket);
    else c.socket = TcpSocket();
}
