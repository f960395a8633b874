// fuzz_inputs <target> <seed folder> <seconds> <work folder>
// Runs one target over every seed, then over mutations of them until the time is up.
// Built with AddressSanitizer and UndefinedBehaviorSanitizer: any report ends the
// program with an error, after the input that caused it was saved in the work folder.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/file_bytes.h"
#include "fuzz_targets.h"
#include "mutator.h"

namespace fs = std::filesystem;

namespace {

std::string current_input;
std::string crash_path;

// Both sanitizers abort on their first report (see the options below); the input that
// caused it is saved on the way out, with nothing but calls a signal handler may make.
extern "C" void save_current_input(int signal) {
    const int out = ::open(crash_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out >= 0) {
        (void)!::write(out, current_input.data(), current_input.size());
        ::close(out);
        const char note[] = "the input that failed is in ";
        (void)!::write(2, note, sizeof note - 1);
        (void)!::write(2, crash_path.data(), crash_path.size());
        (void)!::write(2, "\n", 1);
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

// The sanitizers' own settings, read as they start.
extern "C" const char* __asan_default_options() { return "abort_on_error=1:detect_leaks=1"; }
extern "C" const char* __ubsan_default_options() { return "abort_on_error=1:print_stacktrace=1"; }

namespace {

std::vector<std::string> read_seeds(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());  // the same order, and so the same run, everywhere
    std::vector<std::string> seeds;
    for (const fs::path& file : files) seeds.push_back(read_bytes(file));
    return seeds;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: fuzz_inputs <target> <seed folder> <seconds> <work folder>\n");
        return 2;
    }
    const std::string_view name = argv[1];
    const auto& targets = fuzz_targets();
    const auto target = std::find_if(targets.begin(), targets.end(), [&](const FuzzTarget& t) { return t.name == name; });
    if (target == targets.end()) {
        std::fprintf(stderr, "no target %s\n", argv[1]);
        return 2;
    }
    std::vector<std::string> seeds = read_seeds(argv[2]);
    if (seeds.empty()) {
        std::fprintf(stderr, "no seeds in %s\n", argv[2]);
        return 2;
    }
    const auto budget = std::chrono::duration<double>(std::atof(argv[3]));
    const fs::path work = argv[4];
    fs::remove_all(work);
    fs::create_directories(work);
    crash_path = (work / "failed-input").string();
    ::setenv("APPDATA", work.c_str(), 1);
    std::signal(SIGABRT, save_current_input);

    for (const std::string& seed : seeds) {
        current_input = seed;
        target->run(current_input, work);
    }
    Mutator mutator(20240601, seeds, target->tokens);
    const auto start = std::chrono::steady_clock::now();
    std::size_t runs = seeds.size();
    while (std::chrono::steady_clock::now() - start < budget) {
        current_input = mutator.next();
        target->run(current_input, work);
        ++runs;
    }
    std::signal(SIGABRT, SIG_DFL);  // the leak check at exit has no input of its own
    std::printf("%s: %zu inputs, no sanitizer report\n", argv[1], runs);
    return 0;
}
