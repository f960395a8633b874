// start_link_server on the real link port: a fresh state, and the port held against
// anyone else.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <fstream>
#include <functional>
#include <string>

#include "link/link_server.h"
#include "support/link_test_client.h"
#include "platform/os_error.h"
#include "link/studio_payload.h"
#include "support/system_error_texts.h"

namespace {

// Need fork and resource limits, which Windows does not have.
#ifndef _WIN32
// Runs `job` in a forked child and returns the text it produced, so that limits set
// there stay there.
std::string text_from_child(const std::function<std::string()>& job) {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) return "no pipe";
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipe_ends[0]);
        const std::string text = job();
        (void)!write(pipe_ends[1], text.data(), text.size());
        _exit(0);
    }
    close(pipe_ends[1]);
    std::string text;
    char buffer[256];
    for (ssize_t got; (got = read(pipe_ends[0], buffer, sizeof buffer)) > 0;) text.append(buffer, std::size_t(got));
    close(pipe_ends[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) text += " [child did not end normally]";
    return text;
}

// Runs first, before this process holds the port itself.
TEST(LinkPort, RefusedAcceptThreadIsAnErrorAndFreesThePort) {
    const std::string outcome = text_from_child([] {
        rlimit address_space{};
        getrlimit(RLIMIT_AS, &address_space);
        std::size_t pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        // Room for small allocations, none for a thread's stack.
        rlimit tight = address_space;
        tight.rlim_cur = pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) + 2 * 1024 * 1024;
        if (setrlimit(RLIMIT_AS, &tight) != 0) return std::string("no limit");
        auto link = start_link_server();
        setrlimit(RLIMIT_AS, &address_space);
        std::string text = link ? "started" : link.error();
        if (!listen_loopback(link_port, 1)) text += " [port still held]";
        return text;
    });
    EXPECT_EQ(outcome, "Studio link: cannot start its thread (" + os_error_text(EAGAIN) + ")");
}

// Connections cost descriptors only, so the link takes all that the system allows.
TEST(LinkPort, StartRaisesTheDescriptorLimitToTheHardOne) {
    const std::string outcome = text_from_child([] {
        rlimit descriptors{};
        getrlimit(RLIMIT_NOFILE, &descriptors);
        if (descriptors.rlim_max < 512) return std::string("hard limit too low to tell");
        descriptors.rlim_cur = 256;
        if (setrlimit(RLIMIT_NOFILE, &descriptors) != 0) return std::string("no limit");
        auto link = start_link_server();
        if (!link) return link.error();
        getrlimit(RLIMIT_NOFILE, &descriptors);
        return descriptors.rlim_cur == descriptors.rlim_max ? std::string("raised")
                                                            : "soft limit " + std::to_string(descriptors.rlim_cur);
    });
    EXPECT_EQ(outcome, "raised");
}
#endif

TEST(LinkPort, ServesAFreshStateOnPort7831AndHoldsThePort) {
    auto link = start_link_server();
    ASSERT_TRUE(link.has_value()) << link.error();
    EXPECT_EQ(link_port, 7831);

    EXPECT_EQ(http_exchange(link_port, get_request("/tavrelin/id", "127.0.0.1:7831")),
              http_reply("200 OK", R"({"id":0})"));
    EXPECT_EQ(http_exchange(link_port, get_request("/tavrelin/latest", "127.0.0.1:7831")),
              http_reply("404 Not Found", R"({"error":"nothing sent yet"})"));

    const std::uint8_t pixels[] = {0, 0, 0, 0};
    StudioPayload p;
    p.name = "probe";
    p.rgba = pixels;
    EXPECT_EQ(publish_payload(**link, p), 1u);
    EXPECT_EQ(http_exchange(link_port, get_request("/tavrelin/id", "localhost:7831")),
              http_reply("200 OK", R"({"id":1})"));
    EXPECT_EQ(http_exchange(link_port, get_request("/tavrelin/latest", "localhost")),
              http_reply("200 OK", *(*link)->latest));

    // No address reuse: a second link in the same process cannot share the port.
    auto second = start_link_server();
    ASSERT_FALSE(second.has_value());
    EXPECT_EQ(second.error(), "Studio link: port 7831 is busy (" + address_in_use_text() + ")");
    // The first link goes on serving.
    EXPECT_EQ(http_exchange(link_port, get_request("/tavrelin/id")), http_reply("200 OK", R"({"id":1})"));
}

}  // namespace
