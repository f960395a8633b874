#pragma once
// Test helper: runs a program with arguments and extra environment, capturing its
// standard output, standard error and exit code. The outputs are read as text: on
// Windows, line ends come back as "\n".
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct ProgramResult {
    int exit_code = -1;
    std::string out;
    std::string err;
};

ProgramResult run_program(const std::string& program, const std::vector<std::string>& args,
                          const std::vector<std::pair<std::string, std::string>>& env = {});

// A program started in the background (POSIX only: the window tests); its output is collected when it ends.
class RunningProgram {
public:
    RunningProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::vector<std::pair<std::string, std::string>>& env = {});
    ~RunningProgram();  // kills the program if it still runs
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    bool started() const { return pid_ > 0; }
    int pid() const { return pid_; }
    // Waits up to `seconds` for the end; nothing when it still runs then.
    std::optional<ProgramResult> wait(double seconds);

private:
    int pid_ = -1;
    std::string out_path_, err_path_;
};

// An environment under which the GPU layer cannot start: EGL finds no driver at all;
// on Windows, Wine finds no opengl32.dll. Wine 8 takes this from the Unix environment
// it was started in, not from the block a Windows parent hands its child, so the
// Windows leg leaves the tests that need it out and checks that case from outside.
inline const std::vector<std::pair<std::string, std::string>> no_gpu_env = {
#ifdef _WIN32
    {"WINEDLLOVERRIDES", "opengl32=d"},
#else
    {"__EGL_VENDOR_LIBRARY_FILENAMES", "/nonexistent/egl_vendor.json"},
    {"__EGL_VENDOR_LIBRARY_DIRS", "/nonexistent"},
#endif
};
