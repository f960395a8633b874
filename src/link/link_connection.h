#pragma once
// One connection of the Studio link as its event loop keeps it: the socket and a few
// words of state, stepped along whenever the socket is ready or its time runs out.
#include <chrono>
#include <cstddef>
#include <span>

#include "link/link_reply.h"
#include "link/link_state.h"
#include "platform/tcp_socket.h"

using LinkClock = std::chrono::steady_clock;

struct LinkConnection {
    enum class Phase : unsigned char {
        receiving,  // waiting for its one receive, for 5 s after it opened
        sending,    // its reply going out; dropped once the client takes nothing for the send time-out
        draining,   // reply out and sending side shut: what the client still sends is dropped, for 1 s
    };
    TcpSocket socket;  // not open once the connection is done
    Phase phase = Phase::receiving;
    // When the connection last got anywhere: opened, moved bytes of its reply, or
    // finished it. Its deadline counts from here, and under pressure the connection with
    // the oldest is the one closed to make room.
    LinkClock::time_point progress;
    LinkReply reply;       // while sending
    std::size_t sent = 0;  // bytes of header and body out so far
};

// What the connection's socket waits for in its phase: room to send, else bytes to read.
bool waits_to_send(const LinkConnection& c);

// When the connection is closed unless it gets somewhere first.
LinkClock::time_point connection_deadline(const LinkConnection& c, std::chrono::milliseconds send_timeout);

// Steps a connection whose socket is ready: the one receive of its request (at most 2048
// bytes; an orderly close counts as an empty request) answered by answer_link_request, a
// piece of the reply, or what the client still sends, dropped. A failed receive closes
// without a reply; after the whole reply the sending side is shut, so that the client
// reads all of it before the close. `scratch` is the loop's buffer for bytes received.
void step_connection(LinkConnection& c, LinkState& state, std::span<char> scratch, LinkClock::time_point now);

// Closes the connection. One cut off part-way through its reply is reset, so that the
// system drops the rest at once instead of keeping it for a client that stopped reading.
void close_connection(LinkConnection& c);
