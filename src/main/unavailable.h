#pragma once
#include <cstdio>

// One line on standard error for a mode this build does not have; exit code 1.
inline int mode_unavailable(const char* mode) {
    std::fprintf(stderr, "%s is not available in this build\n", mode);
    return 1;
}
