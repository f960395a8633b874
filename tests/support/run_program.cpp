/*
 * Runs a program with arguments and an adjusted environment and waits for it to finish. Its stdout
 * and stderr are redirected into temporary files, which are read back and removed afterwards. The
 * exit code is the program's own, or 128 plus the signal that ended it.
 */
#include "run_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

extern char** environ;

namespace {
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

ProgramResult run_program(const std::string& program, const std::vector<std::string>& args,
                          const std::vector<std::pair<std::string, std::string>>& env) {
    char out_path[] = "/tmp/tavrelin-test-out-XXXXXX";
    char err_path[] = "/tmp/tavrelin-test-err-XXXXXX";
    // mkstemp replaces the Xs with a unique name and opens the file.
    const int out_fd = mkstemp(out_path), err_fd = mkstemp(err_path);

    std::vector<std::string> env_strings;
    for (char** e = environ; *e; ++e) {
        bool replaced = false;
        for (const auto& [key, value] : env)
            replaced |= std::strncmp(*e, (key + "=").c_str(), key.size() + 1) == 0;
        if (!replaced) env_strings.emplace_back(*e);
    }
    for (const auto& [key, value] : env) env_strings.push_back(key + "=" + value);
    std::vector<char*> envp, argv;
    // These pointers point into env_strings and argv_strings, which must not change after this
    // point.
    for (auto& s : env_strings) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> argv_strings{program};
    argv_strings.insert(argv_strings.end(), args.begin(), args.end());
    for (auto& s : argv_strings) argv.push_back(s.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's file descriptors 1 and 2 become the temporary files.
    posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
    posix_spawn_file_actions_adddup2(&actions, err_fd, 2);
    ProgramResult result;
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        // A signal is reported as 128 plus its number; for example, SIGKILL gives 137.
        result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    close(out_fd);
    close(err_fd);
    result.out = slurp(out_path);
    result.err = slurp(err_path);
    unlink(out_path);
    unlink(err_path);
    return result;
}
