/*
 * Runs the executable under test with posix_spawn, its standard output and standard error each
 * sent into a pipe whose read end this process keeps. A test calls start_tavrelin first. While the
 * program runs it may pull lines one at a time with read_output_line. It ends with finish, which
 * drains both pipes, reaps the child and resets the handle to its defaults.
 */
#include "probe_process.h"

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

ProbeProcess start_tavrelin(const std::vector<std::string>& args) {
    int out[2], err[2];
    // When a pipe cannot be made, the returned handle keeps pid -1 and both descriptors -1.
    if (pipe(out) != 0 || pipe(err) != 0) return {};
    std::vector<std::string> strings{TAVRELIN_EXE};
    strings.insert(strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : strings) argv.push_back(s.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child gets the write ends as its descriptors 1 and 2, and its copies of the read ends
    // are closed so only this process reads.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    ProbeProcess process;
    if (posix_spawn(&process.pid, TAVRELIN_EXE, &actions, nullptr, argv.data(), environ) != 0) process.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copies of the write ends must be closed, or reading would never see end of file
    // after the child exits.
    close(out[1]);
    close(err[1]);
    process.out = out[0];
    process.err = err[0];
    return process;
}

std::string read_output_line(const ProbeProcess& process) {
    std::string line;
    char c = 0;
    while (line.empty() || line.back() != '\n') {
        pollfd waiting{process.out, POLLIN, 0};
        // Twenty seconds without a byte, a poll error, or end of file stops the loop and returns
        // whatever is already in line.
        if (poll(&waiting, 1, 20000) <= 0 || read(process.out, &c, 1) != 1) break;
        line += c;
    }
    return line;
}

namespace {
std::string read_all(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, std::size_t(got));
    close(fd);
    return text;
}
}  // namespace

ProbeOutcome finish(ProbeProcess& process) {
    ProbeOutcome outcome;
    // Both outputs are a line or two, far below a pipe's capacity, so reading one after
    // the other cannot stall the program.
    outcome.out = read_all(process.out);
    outcome.err = read_all(process.err);
    int status = 0;
    if (process.pid > 0 && waitpid(process.pid, &status, 0) == process.pid)
        outcome.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    process = {};
    return outcome;
}
