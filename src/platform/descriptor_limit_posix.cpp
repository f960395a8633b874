#include "platform/descriptor_limit.h"

#include <sys/resource.h>

void raise_descriptor_limit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == limit.rlim_max) return;
    limit.rlim_cur = limit.rlim_max;
    // An unlimited hard limit is more than the kernel grants one process: left as it was.
    (void)setrlimit(RLIMIT_NOFILE, &limit);
}
