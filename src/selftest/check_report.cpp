/*
 * Prints each check the moment it is added and keeps the count of failures, which result_line
 * turns into the closing line.
 */
#include "selftest/check_report.h"

#include "platform/print_line.h"

void CheckReport::add(const Check& check) {
    if (!check.ok) ++failures;
    print_line((check.ok ? "ok   " : "FAIL ") + check.message);
}

std::string result_line(std::int32_t failures) {
    return failures == 0 ? "RESULT ALL OK" : "RESULT FAILED " + std::to_string(failures);
}
