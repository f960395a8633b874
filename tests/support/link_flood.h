#pragma once
// Test and benchmark helpers: local clients that hold Studio link connections without
// letting them finish, and a client that polls /tavrelin/id meanwhile.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "platform/tcp_socket.h"

struct FloodSize {
    int stalled_readers = 0;  // ask for /tavrelin/latest and never read the reply
    int idle = 0;             // connect and send nothing
    int half_sent = 0;        // send the start of a request line and nothing more
};

// Opens the flood against 127.0.0.1:`port` in the order above. A connection the system
// refuses ends the opening there; the sockets opened so far are returned.
std::vector<TcpSocket> open_flood(std::uint16_t port, FloodSize size);

// Polls /tavrelin/id on a thread of its own, a poll every `interval`, until stopped.
class IdPoller {
public:
    struct Poll {
        std::string reply;                   // as http_exchange gives it
        std::chrono::nanoseconds took{};     // from connecting to the link's close
    };
    IdPoller(std::uint16_t port, std::chrono::milliseconds interval);
    ~IdPoller();
    IdPoller(const IdPoller&) = delete;
    IdPoller& operator=(const IdPoller&) = delete;
    // Ends the polling (a poll under way is finished) and returns every poll.
    std::vector<Poll> stop();

private:
    std::atomic<bool> polling_{true};
    std::vector<Poll> polls_;
    std::thread thread_;
};
