#pragma once
// Test helper: the real executable run in the background with its output on pipes, so a
// test can talk to it while it runs.
#include <string>
#include <vector>

#ifdef _WIN32
struct ProbeProcess {
    void* process = nullptr;  // HANDLEs
    void* out = nullptr;      // read ends of its standard output and standard error
    void* err = nullptr;
};
#else
#include <sys/types.h>

struct ProbeProcess {
    pid_t pid = -1;
    int out = -1;  // read ends of its standard output and standard error
    int err = -1;
};
#endif

struct ProbeOutcome {
    int exit_code = -1;  // 128 + signal number when killed
    std::string out;
    std::string err;
};

// Starts TAVRELIN_EXE with `args`.
ProbeProcess start_tavrelin(const std::vector<std::string>& args);

// One line of its standard output, line end included; what arrived when the output
// ended or 20 seconds passed without a whole line. Outputs are read as text: on
// Windows, line ends come back as "\n".
std::string read_output_line(const ProbeProcess& process);

// Reads the rest of both outputs and waits for the process to end.
ProbeOutcome finish(ProbeProcess& process);
