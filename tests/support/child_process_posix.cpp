/*
 * Runs a function in a forked child and collects the string it returns through a pipe, waiting at
 * most a deadline and then killing the child; describe turns the result into failure text. The two
 * limit functions set soft resource limits on the calling process and are meant to be called
 * inside the child's body.
 */
#include "support/child_process.h"

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

std::string describe(const ChildResult& result) {
    if (result.timed_out) return "hung";
    if (result.signal != 0) return "killed by signal " + std::to_string(result.signal);
    if (result.exit_code != 0) return "exit code " + std::to_string(result.exit_code);
    return "reported: " + result.report;
}

ChildResult run_in_child(const std::function<std::string()>& body, std::chrono::milliseconds patience) {
    int channel[2];
    // If the pipe cannot be made, the default result comes back, which describe reports as "exit
    // code -1".
    if (pipe(channel) != 0) return {};
    // Output still buffered here would otherwise come out twice, once from the child.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(channel[0]);
        std::string report;
        // An exception must not unwind into the test framework's copy in the child; in
        // the program it would end the process the same way.
        try {
            report = body();
        } catch (...) {
            // abort ends the child with SIGABRT, which the parent records in `signal`.
            std::abort();
        }
        std::string_view rest = report;
        while (!rest.empty()) {
            const ssize_t n = write(channel[1], rest.data(), rest.size());
            if (n <= 0) break;
            rest.remove_prefix(std::size_t(n));
        }
        // _exit skips static destructors and stdio flushing, which belong to the parent's copied
        // state.
        _exit(0);
    }
    // The parent must close its write end, or read would never see end-of-file after the child
    // exits.
    close(channel[1]);
    ChildResult result;
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        // The time left is recomputed on each pass, so `patience` bounds the whole wait, not each
        // read.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd wait_for{channel[0], POLLIN, 0};
        if (left.count() <= 0 || poll(&wait_for, 1, int(left.count())) == 0) {
            result.timed_out = true;
            // After SIGKILL, waitpid reaps the child, `signal` becomes 9, and exit_code stays -1.
            kill(pid, SIGKILL);
            break;
        }
        char buffer[4096];
        const ssize_t n = read(channel[0], buffer, sizeof buffer);
        // A return of 0 means the child closed its end, normally by exiting.
        if (n <= 0) break;
        result.report.append(buffer, std::size_t(n));
    }
    close(channel[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    return result;
}

void limit_file_size(std::uint64_t bytes) {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    // Only the soft limit changes; the hard limit is kept. A write past the limit raises SIGXFSZ.
    limit.rlim_cur = rlim_t(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
}

void limit_address_space_growth(std::uint64_t bytes) {
    std::ifstream statm("/proc/self/statm");
    std::uint64_t pages = 0;
    // The first field of statm is the current size in pages; for example, 10000 pages of 4096
    // bytes plus 1048576 gives a limit of 42008576 bytes.
    statm >> pages;
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = rlim_t(pages * std::uint64_t(sysconf(_SC_PAGESIZE)) + bytes);
    setrlimit(RLIMIT_AS, &limit);
}
