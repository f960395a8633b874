#pragma once
// Test helper: runs part of a test in a forked child, so that the limits it sets (file
// size, address space), a crash or a hang touch only the child.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

struct ChildResult {
    std::string report;      // what the body returned
    int exit_code = -1;      // 0 once the body returned; -1 when a signal ended the child
    int signal = 0;          // the signal that ended the child, 0 if none
    bool timed_out = false;  // the body outlived its patience and was killed
};

// "reported: <text>", "killed by signal N", "exit code N" or "hung": for failure messages.
std::string describe(const ChildResult& result);

// Runs `body` in a child process and hands back the text it returns. An exception that
// leaves `body` aborts the child, as it would end the program; a child still running
// after `patience` is killed.
ChildResult run_in_child(const std::function<std::string()>& body,
                         std::chrono::milliseconds patience = std::chrono::seconds(30));

// Limits for the calling process (meant for the child): files can grow to at most
// `bytes`; the address space can grow by at most `bytes` beyond what is in use now.
void limit_file_size(std::uint64_t bytes);
void limit_address_space_growth(std::uint64_t bytes);
