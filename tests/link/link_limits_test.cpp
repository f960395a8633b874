// The link's server loop in a child process that runs short of threads or descriptors:
// it must drop what it cannot serve and keep serving. Each child gets its own
// process so its limits touch nothing else.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "link/link_server.h"
#include "link/studio_payload.h"
#include "support/link_test_client.h"

namespace {

struct ChildLink {
    pid_t pid = -1;
    std::uint16_t port = 0;
    int command = -1;  // parent writes: one byte asks the child to lift its limit
    int report = -1;   // child writes: one byte when ready (first a number the test may use)
};

// Starts the accept loop on `state` within `limits` in a forked child, then runs `limit`
// there, which returns a number to report to the parent. A byte on `command` runs `lift`.
ChildLink fork_link(const std::function<int()>& limit, const std::function<void()>& lift,
                    std::shared_ptr<LinkState> state = std::make_shared<LinkState>(), LinkLimits limits = {}) {
    auto listener = listen_loopback(0, 128);
    if (!listener) return {};
    const std::uint16_t port = *local_port(*listener);
    int to_child[2], from_child[2];
    if (pipe(to_child) != 0 || pipe(from_child) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(to_child[1]);
        close(from_child[0]);
        std::thread(run_link_accept_loop, std::move(*listener), std::move(state), limits).detach();
        const unsigned char number = static_cast<unsigned char>(limit());
        (void)!write(from_child[1], &number, 1);
        char c = 0;
        while (read(to_child[0], &c, 1) == 1) {
            lift();
            (void)!write(from_child[1], &c, 1);
        }
        _exit(0);
    }
    close(to_child[0]);
    close(from_child[1]);
    return {pid, port, to_child[1], from_child[0]};
}

int read_report(const ChildLink& child) {
    unsigned char number = 0;
    return read(child.report, &number, 1) == 1 ? number : -1;
}

void stop(ChildLink& child) {
    kill(child.pid, SIGKILL);
    waitpid(child.pid, nullptr, 0);
    close(child.command);
    close(child.report);
}

rlimit current_limit(int resource) {
    rlimit r{};
    getrlimit(resource, &r);
    return r;
}

// The descriptors open now, in ascending order.
std::vector<int> open_descriptors() {
    std::vector<int> open;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        open.push_back(std::stoi(entry.path().filename().string()));
    // The listing's own descriptor is closed by now.
    std::erase_if(open, [](int fd) { return fcntl(fd, F_GETFD) == -1; });
    std::ranges::sort(open);
    return open;
}

// Lowers the descriptor limit so that exactly `count` more descriptors can be opened,
// whatever gaps the open ones leave. Returns `count`, or 0 when the limit could not be set.
int leave_free_descriptors(int count) {
    int limit = count;
    for (const int fd : open_descriptors())
        if (fd < limit) ++limit;
    rlimit few = current_limit(RLIMIT_NOFILE);
    few.rlim_cur = static_cast<rlim_t>(limit);
    return setrlimit(RLIMIT_NOFILE, &few) == 0 ? count : 0;
}

std::size_t address_space_in_use() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    statm >> pages;
    return pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

TEST(LinkLimits, ConnectionWithoutAThreadIsClosedAndAcceptingGoesOn) {
    const rlimit address_space = current_limit(RLIMIT_AS);
    ChildLink child = fork_link(
        [&] {
            // Room for small allocations, none for a new thread's stack.
            rlimit tight = address_space;
            tight.rlim_cur = address_space_in_use() + 2 * 1024 * 1024;
            return setrlimit(RLIMIT_AS, &tight);
        },
        [&] { setrlimit(RLIMIT_AS, &address_space); });
    ASSERT_GT(child.pid, 0);
    ASSERT_EQ(read_report(child), 0) << "the child could not limit its address space";

    // Closed at once: a served connection would wait 5 seconds for its request.
    for (int i = 0; i < 3; ++i) {
        auto socket = connect_loopback(child.port);
        ASSERT_TRUE(socket.has_value()) << socket.error();
        EXPECT_TRUE(closes_silently_within(*socket, std::chrono::seconds(3)));
    }
    ASSERT_EQ(write(child.command, "l", 1), 1);
    ASSERT_EQ(read_report(child), 'l');
    EXPECT_EQ(http_exchange(child.port, get_request("/tavrelin/id")), http_reply("200 OK", R"({"id":0})"));
    EXPECT_EQ(waitpid(child.pid, nullptr, WNOHANG), 0) << "the link process ended";
    stop(child);
}

TEST(LinkLimits, FloodOfIdleConnectionsOnlyDelaysOthersUntilTheirTimeOuts) {
    ChildLink child = fork_link([] { return leave_free_descriptors(6); }, [] {});
    ASSERT_GT(child.pid, 0);
    const int free_descriptors = read_report(child);
    ASSERT_GT(free_descriptors, 0);

    // Fill every free descriptor of the link, and queue a few more behind them.
    const auto start = std::chrono::steady_clock::now();
    std::vector<TcpSocket> idle;
    for (int i = 0; i < free_descriptors + 3; ++i) {
        auto socket = connect_loopback(child.port);
        ASSERT_TRUE(socket.has_value()) << socket.error();
        idle.push_back(std::move(*socket));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(http_exchange(child.port, get_request("/tavrelin/id")), http_reply("200 OK", R"({"id":0})"));
    // Served only once the first idle connections timed out and gave their descriptors back.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(4900));
    EXPECT_TRUE(closes_silently_within(idle.front(), std::chrono::seconds(1)));
    EXPECT_EQ(waitpid(child.pid, nullptr, WNOHANG), 0) << "the link process ended";
    stop(child);
}

int thread_count(pid_t pid) {
    const auto tasks = std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task");
    return static_cast<int>(std::distance(begin(tasks), end(tasks)));
}

// Clients that ask for a large text and stop reading, twice as many as the link serves at
// once, in a process with descriptors for only a few more: the link keeps to its number of
// threads, drops the stalled clients after their send time-out, and answers another
// client meanwhile.
TEST(LinkLimits, ClientsThatStopReadingHoldNeitherThreadsNorDescriptors) {
    const LinkLimits limits{.send_timeout = std::chrono::seconds(1)};
    auto state = std::make_shared<LinkState>();
    // Far more text than the loopback buffers take in for a client that does not read.
    const std::vector<std::uint8_t> pixels(6 << 20, 1);
    StudioPayload payload;
    payload.name = "large";
    payload.rgba = pixels;
    publish_payload(*state, payload);
    ChildLink child = fork_link([&] { return leave_free_descriptors(limits.connections + 8); }, [] {}, state, limits);
    ASSERT_GT(child.pid, 0);
    ASSERT_GT(read_report(child), 0) << "the child could not limit its descriptors";

    std::vector<TcpSocket> stalled;
    for (int i = 0; i < 2 * limits.connections; ++i) {
        auto socket = connect_loopback(child.port);
        ASSERT_TRUE(socket.has_value()) << socket.error();
        ASSERT_TRUE(send_all(*socket, get_request("/tavrelin/latest")).has_value());
        stalled.push_back(std::move(*socket));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Its own thread, the accept thread and one thread per connection served.
    EXPECT_LE(thread_count(child.pid), limits.connections + 2);
    EXPECT_EQ(http_exchange(child.port, get_request("/tavrelin/id")), http_reply("200 OK", R"({"id":1})"));
    EXPECT_EQ(waitpid(child.pid, nullptr, WNOHANG), 0) << "the link process ended";
    stop(child);
}

}  // namespace
