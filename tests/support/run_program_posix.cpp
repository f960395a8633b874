/*
 * Starts a program with posix_spawn, with its standard output and error redirected into two fresh
 * temporary files, then reaps it and reads both files back. The child's environment is this
 * process's environ, with the given pairs replacing or adding entries. RunningProgram owns the
 * child and the files until its destructor, which kills a child that still runs and deletes the
 * files.
 */
#include "support/run_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "support/file_bytes.h"

extern char** environ;

namespace {

// An inherited entry is dropped when it starts with a given key plus "=". Given {"A","1"}, "A=0"
// goes and "A=1" is appended, while "AB=2" stays.
std::vector<std::string> environment_with(const std::vector<std::pair<std::string, std::string>>& env) {
    std::vector<std::string> strings;
    for (char** e = environ; *e; ++e) {
        bool replaced = false;
        for (const auto& [key, value] : env)
            replaced |= std::strncmp(*e, (key + "=").c_str(), key.size() + 1) == 0;
        if (!replaced) strings.emplace_back(*e);
    }
    for (const auto& [key, value] : env) strings.push_back(key + "=" + value);
    return strings;
}

// The pointers point into `strings`, which must outlive the result and must not grow meanwhile.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (auto& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

}  // namespace

RunningProgram::RunningProgram(const std::string& program, const std::vector<std::string>& args,
                               const std::vector<std::pair<std::string, std::string>>& env) {
    char out_path[] = "/tmp/tavrelin-test-out-XXXXXX";
    char err_path[] = "/tmp/tavrelin-test-err-XXXXXX";
    const int out_fd = mkstemp(out_path), err_fd = mkstemp(err_path);
    out_path_ = out_path;
    err_path_ = err_path;
    std::vector<std::string> env_strings = environment_with(env);
    std::vector<std::string> argv_strings{program};
    argv_strings.insert(argv_strings.end(), args.begin(), args.end());
    std::vector<char*> envp = pointers(env_strings), argv = pointers(argv_strings);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child sees the two files as its descriptors 1 and 2; the parent closes its own copies
    // once the spawn is done.
    posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
    posix_spawn_file_actions_adddup2(&actions, err_fd, 2);
    pid_t pid = 0;
    // posix_spawn does no PATH search, so `program` must be a path. On failure pid_ stays -1, and
    // wait then returns a default result with exit code -1.
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) pid_ = pid;
    posix_spawn_file_actions_destroy(&actions);
    close(out_fd);
    close(err_fd);
}

RunningProgram::~RunningProgram() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    unlink(out_path_.c_str());
    unlink(err_path_.c_str());
}

std::optional<ProgramResult> RunningProgram::wait(double seconds) {
    if (pid_ <= 0) return ProgramResult{};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The child is reaped here, so the destructor must not kill it or wait for it again.
    pid_ = -1;
    ProgramResult result;
    // A death by signal maps to 128 plus the signal number, so SIGKILL gives 137.
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = read_bytes(out_path_);
    result.err = read_bytes(err_path_);
    return result;
}

ProgramResult run_program(const std::string& program, const std::vector<std::string>& args,
                          const std::vector<std::pair<std::string, std::string>>& env) {
    RunningProgram running(program, args, env);
    // A limit of 1e9 seconds does not run out in practice, so the optional holds a result.
    return *running.wait(1e9);
}
