/*
 * Writes one line to standard output or standard error and flushes it immediately.
 */
#include "platform/print_line.h"

#include <cstdio>

void print_line(const std::string& text) {
    std::fprintf(stdout, "%s\n", text.c_str());
    std::fflush(stdout);
}

void print_error_line(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
}
