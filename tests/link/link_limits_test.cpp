// The link's event loop in a child process under floods of local clients and short of
// descriptors or address space: it serves every other client meanwhile, on the same
// threads, and gives back every descriptor once the flood has gone. Each child gets its
// own process so its limits touch nothing else.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "link/link_server.h"
#include "link/studio_payload.h"
#include "platform/descriptor_limit.h"
#include "support/link_child.h"
#include "support/link_flood.h"
#include "support/link_test_client.h"

namespace {

using namespace std::chrono_literals;

std::string id_reply(std::uint64_t id) { return http_reply("200 OK", R"({"id":)" + std::to_string(id) + "}"); }

// A state holding one text far larger than the loopback buffers take in for a client
// that does not read.
std::shared_ptr<LinkState> state_with_large_text() {
    auto state = std::make_shared<LinkState>();
    const std::vector<std::uint8_t> pixels(6 << 20, 1);
    StudioPayload payload;
    payload.name = "large";
    payload.rgba = pixels;
    publish_payload(*state, payload);
    return state;
}

// Asks `question` until it holds or `patience` runs out; whether it held.
bool becomes_true(const std::function<bool()>& question, std::chrono::milliseconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!question()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

std::size_t address_space_in_use() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    statm >> pages;
    return pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// Where no thread could be started, connections are served all the same.
TEST(LinkLimits, ConnectionsNeedNoThreadOfTheirOwn) {
    rlimit address_space{};
    getrlimit(RLIMIT_AS, &address_space);
    LinkChild child = fork_link(
        [&] {
            // Room for small allocations, none for a new thread's stack.
            rlimit tight = address_space;
            tight.rlim_cur = address_space_in_use() + 2 * 1024 * 1024;
            return setrlimit(RLIMIT_AS, &tight);
        },
        [] {});
    ASSERT_GT(child.pid, 0);
    ASSERT_EQ(read_report(child), 0) << "the child could not limit its address space";
    for (int i = 0; i < 3; ++i) EXPECT_EQ(http_exchange(child.port, get_request("/tavrelin/id")), id_reply(0));
    EXPECT_EQ(waitpid(child.pid, nullptr, WNOHANG), 0) << "the link process ended";
    stop(child);
}

// More idle connections than the link has descriptors for: each newcomer takes the place
// of the one that has waited longest, so a client that asks is answered at once, and the
// connections that came after the ones given up are still served.
TEST(LinkLimits, IdleConnectionsBeyondTheDescriptorsGiveWayOldestFirst) {
    LinkChild child = fork_link([] { return leave_free_descriptors(6); }, [] {});
    ASSERT_GT(child.pid, 0);
    const int free_descriptors = read_report(child);
    ASSERT_GT(free_descriptors, 0);

    std::vector<TcpSocket> idle =
        open_flood(child.port, {.stalled_readers = 0, .idle = free_descriptors + 3, .half_sent = 0});
    ASSERT_EQ(idle.size(), std::size_t(free_descriptors + 3));
    EXPECT_EQ(http_exchange(child.port, get_request("/tavrelin/id")), id_reply(0));
    // Three gave way to the last three idle ones, a fourth to the client above.
    for (std::size_t i = 0; i < idle.size(); ++i) {
        SCOPED_TRACE(i);
        if (i < 4) {
            EXPECT_TRUE(closes_silently_within(idle[i], 1s));
        } else {
            ASSERT_TRUE(send_all(idle[i], get_request("/tavrelin/id")).has_value());
            EXPECT_EQ(read_to_end(idle[i]), id_reply(0));
        }
    }
    EXPECT_EQ(waitpid(child.pid, nullptr, WNOHANG), 0) << "the link process ended";
    stop(child);
}

// Clients that ask for a large text and stop reading, twice as many as the link keeps
// open, in a process with descriptors for only a few more: the link stays on its own
// threads, and another client is answered meanwhile.
TEST(LinkLimits, ClientsThatStopReadingHoldNeitherThreadsNorDescriptors) {
    const LinkLimits limits{.send_timeout = 1s, .connections = 64};
    const int place_count = static_cast<int>(limits.connections);
    LinkChild child = fork_link([&] { return leave_free_descriptors(place_count + 8); }, [] {},
                                state_with_large_text(), limits);
    ASSERT_GT(child.pid, 0);
    ASSERT_GT(read_report(child), 0) << "the child could not limit its descriptors";
    const int threads = thread_count(child.pid);

    const std::vector<TcpSocket> stalled = open_flood(child.port, {.stalled_readers = 2 * place_count, .idle = 0, .half_sent = 0});
    ASSERT_EQ(stalled.size(), std::size_t(2 * place_count));
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(thread_count(child.pid), threads);
    EXPECT_EQ(http_exchange(child.port, get_request("/tavrelin/id")), id_reply(1));
    EXPECT_EQ(waitpid(child.pid, nullptr, WNOHANG), 0) << "the link process ended";
    stop(child);
}

struct FloodCase {
    const char* what;
    int free_descriptors;  // descriptors the link may open beyond those it holds; 0: no lower limit
};

// Several hundred connections that stall, idle or stop half-way through their request
// line, while a client polls /tavrelin/id: every poll is answered, the link holds every
// connection it has descriptors for, its thread count never changes, and once the flood
// closes its connections the link is back to the descriptors it started with.
TEST(LinkLimits, AFloodKeepsNoPollWaitingAndLeavesNothingBehind) {
    raise_descriptor_limit();  // this process holds the flood's ends
    const FloodSize flood{.stalled_readers = 40, .idle = 300, .half_sent = 100};
    const int flood_count = flood.stalled_readers + flood.idle + flood.half_sent;
    const FloodCase cases[] = {
        {"within the descriptor limit", 0},
        {"with descriptors for a third of the flood", flood_count / 3},
    };
    for (const FloodCase& c : cases) {
        SCOPED_TRACE(c.what);
        LinkChild child = fork_link(
            [&] { return c.free_descriptors ? leave_free_descriptors(c.free_descriptors) : 1; }, [] {},
            state_with_large_text());
        ASSERT_GT(child.pid, 0);
        ASSERT_GT(read_report(child), 0) << "the child could not limit its descriptors";
        const int threads = thread_count(child.pid);
        const int descriptors = descriptor_count(child.pid);

        IdPoller poller(child.port, 5ms);
        std::vector<TcpSocket> sockets = open_flood(child.port, flood);
        EXPECT_EQ(sockets.size(), std::size_t(flood_count));
        if (!c.free_descriptors) {
            // Accepted at once, every one: the idle ones and the stalled readers are open
            // together (the half-sent ones are answered and closed meanwhile).
            EXPECT_TRUE(becomes_true(
                [&] { return descriptor_count(child.pid) >= descriptors + flood.stalled_readers + flood.idle; },
                5s));
        }
        std::this_thread::sleep_for(500ms);
        EXPECT_EQ(thread_count(child.pid), threads);
        const std::vector<IdPoller::Poll> polls = poller.stop();
        EXPECT_GE(polls.size(), 20u);
        for (const IdPoller::Poll& poll : polls) ASSERT_EQ(poll.reply, id_reply(1));

        sockets.clear();
        EXPECT_TRUE(becomes_true([&] { return descriptor_count(child.pid) == descriptors; }, 10s))
            << descriptor_count(child.pid) << " descriptors open, " << descriptors << " before the flood";
        EXPECT_EQ(thread_count(child.pid), threads);
        EXPECT_EQ(waitpid(child.pid, nullptr, WNOHANG), 0) << "the link process ended";
        stop(child);
    }
}

}  // namespace
