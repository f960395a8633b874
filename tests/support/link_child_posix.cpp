/*
 * Forks a child that runs the link's accept loop on a detached thread, while the child's main
 * thread applies a limit and then serves single-byte commands over two pipes. The parent reads the
 * replies with read_report and ends the child with stop. leave_free_descriptors and the /proc
 * counters support tests of descriptor and thread use.
 */
#include "support/link_child.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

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

int entries_in(const std::string& folder) {
    std::error_code error;
    const auto entries = std::filesystem::directory_iterator(folder, error);
    if (error) return -1;
    // -1 when the folder cannot be listed, for example when the process is gone.
    return static_cast<int>(std::distance(begin(entries), end(entries)));
}

}  // namespace

LinkChild fork_link(const std::function<int()>& limit, const std::function<void()>& lift,
                    std::shared_ptr<LinkState> state, LinkLimits limits) {
    // The listener is made before fork, so the parent knows the port and the child inherits the
    // socket.
    auto listener = listen_loopback(0, largest_listen_backlog());
    if (!listener) return {};
    const std::uint16_t port = *local_port(*listener);
    int to_child[2], from_child[2];
    if (pipe(to_child) != 0 || pipe(from_child) != 0) return {};
    // Output still buffered here would otherwise come out twice, once from the child.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(to_child[1]);
        close(from_child[0]);
        // Only the forking thread survives fork, so the loop thread is started inside the child.
        std::thread(run_link_accept_loop, std::move(*listener), std::move(state), limits).detach();
        // The number travels as one byte, so values outside 0 to 255 wrap.
        const unsigned char number = static_cast<unsigned char>(limit());
        (void)!write(from_child[1], &number, 1);
        char c = 0;
        // The loop ends when the parent closes `command` or a read fails.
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

int read_report(const LinkChild& child) {
    unsigned char number = 0;
    return read(child.report, &number, 1) == 1 ? number : -1;
}

void stop(LinkChild& child) {
    kill(child.pid, SIGKILL);
    waitpid(child.pid, nullptr, 0);
    close(child.command);
    close(child.report);
}

int leave_free_descriptors(int count) {
    int limit = count;
    // The sorted order matters: each open descriptor below the limit raises the limit by one. With
    // 0, 1, 2 and 5 open and count 3, the limit goes 3, 4, 5, 6, 7, leaving exactly 3, 4 and 6
    // free.
    for (const int fd : open_descriptors())
        if (fd < limit) ++limit;
    rlimit few{};
    getrlimit(RLIMIT_NOFILE, &few);
    few.rlim_cur = static_cast<rlim_t>(limit);
    return setrlimit(RLIMIT_NOFILE, &few) == 0 ? count : 0;
}

int thread_count(pid_t pid) { return entries_in("/proc/" + std::to_string(pid) + "/task"); }

int descriptor_count(pid_t pid) { return entries_in("/proc/" + std::to_string(pid) + "/fd"); }
