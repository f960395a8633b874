#pragma once
// The self-test's report: one line per check on standard output, and the count of
// checks that failed.
#include <cstdint>
#include <string>

struct Check {
    bool ok = false;
    std::string message;
};

struct CheckReport {
    std::int32_t failures = 0;

    // Prints "ok   <message>" or "FAIL <message>" (the four-character prefix, a blank,
    // the message) and counts a failure.
    void add(const Check& check);
};

// "RESULT ALL OK", or "RESULT FAILED <n>" after n failures.
std::string result_line(std::int32_t failures);
