#include "link/link_server.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

#include "link/link_connection.h"
#include "platform/descriptor_limit.h"
#include "platform/os_error.h"
#include "platform/socket_wait.h"

namespace {

// Accepts in one turn before the open connections get theirs again.
constexpr int accepts_per_turn = 64;
// A failed accept that closing a connection cannot mend, or a failed wait, is tried
// again after this.
constexpr std::chrono::milliseconds accept_pause{10};
// Room for the largest receive: a request, or a piece of what a client sends after it.
constexpr std::size_t scratch_bytes = 64 * 1024;

// Closes the connection that has got nowhere for longest; false when none is open.
// Connections stay in the order they came, so of several that got nowhere since the
// same moment the first to come goes first.
bool close_least_progressed(std::vector<LinkConnection>& connections) {
    if (connections.empty()) return false;
    const auto oldest = std::ranges::min_element(connections, {}, &LinkConnection::progress);
    close_connection(*oldest);
    connections.erase(oldest);
    return true;
}

struct LinkLoop {
    TcpSocket listener;
    std::shared_ptr<LinkState> state;
    LinkLimits limits;
    std::vector<LinkConnection> connections;
    std::vector<SocketWait> waits;  // the listener while accepting, then one per connection
    std::vector<char> scratch = std::vector<char>(scratch_bytes);
    LinkClock::time_point accept_paused_until{};

    bool accepting(LinkClock::time_point now) const { return now >= accept_paused_until; }

    // The next time something is due: a connection's deadline or the end of a pause.
    LinkClock::time_point next_deadline(LinkClock::time_point now) const {
        LinkClock::time_point next = now + std::chrono::hours(1);
        if (!accepting(now)) next = accept_paused_until;
        for (const LinkConnection& c : connections)
            next = std::min(next, connection_deadline(c, limits.send_timeout));
        return next;
    }

    void wait(LinkClock::time_point now, bool listening) {
        waits.clear();
        if (listening) waits.push_back({listener.handle(), false});
        for (const LinkConnection& c : connections) waits.push_back({c.socket.handle(), waits_to_send(c)});
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(next_deadline(now) - now);
        // Should the wait itself fail, a pause keeps the loop from spinning on it.
        if (!wait_for_sockets(waits, std::max(left, std::chrono::milliseconds(0))))
            std::this_thread::sleep_for(accept_pause);
    }

    // Steps the ready connections, closes the ones past their deadline and lets go of
    // every closed one.
    void serve(LinkClock::time_point now, std::size_t first_wait) {
        for (std::size_t i = 0; i < connections.size(); ++i) {
            LinkConnection& c = connections[i];
            if (waits[first_wait + i].ready) step_connection(c, *state, scratch, now);
            if (c.socket.is_open() && now >= connection_deadline(c, limits.send_timeout)) close_connection(c);
        }
        std::erase_if(connections, [](const LinkConnection& c) { return !c.socket.is_open(); });
    }

    bool someone_waits() {
        SocketWait listening{listener.handle(), false};
        return wait_for_sockets(std::span(&listening, 1), std::chrono::milliseconds(0)) && listening.ready;
    }

    void accept_waiting(LinkClock::time_point now) {
        for (int i = 0; i < accepts_per_turn; ++i) {
            auto accepted = try_accept(listener);
            if (!accepted) {
                // Out of descriptors: one of ours makes room for a client that waits (the
                // system says so whether or not one does); anything else, try again shortly.
                if (accepted.error().out_of_descriptors) {
                    if (!someone_waits()) return;
                    if (close_least_progressed(connections)) continue;
                }
                accept_paused_until = now + accept_pause;
                return;
            }
            if (!accepted->has_value()) return;  // nobody else waiting
            if (!(*accepted)->peer_is_ip) continue;  // closed as it goes out of scope
            if (connections.size() >= limits.connections) close_least_progressed(connections);
            LinkConnection& c = connections.emplace_back();
            c.socket = std::move((*accepted)->socket);
            c.progress = now;
        }
    }

    [[noreturn]] void run() {
        for (;;) {
            const LinkClock::time_point before = LinkClock::now();
            const bool listening = accepting(before);
            wait(before, listening);
            const LinkClock::time_point now = LinkClock::now();
            serve(now, listening ? 1 : 0);
            if (listening && waits.front().ready) accept_waiting(now);
        }
    }
};

}  // namespace

std::expected<std::shared_ptr<LinkState>, std::string> start_link_server() {
    raise_descriptor_limit();
    auto listener = listen_loopback(link_port, largest_listen_backlog());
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
    LinkLoop loop;
    loop.listener = std::move(listener);
    loop.state = std::move(state);
    loop.limits = limits;
    loop.run();
}
