#pragma once
// Test and benchmark helper (POSIX): the link's event loop in a forked child process, so
// that the limits it runs under (descriptors, address space) touch nothing else, and
// questions about that process.
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "link/link_server.h"
#include "link/link_state.h"

struct LinkChild {
    pid_t pid = -1;  // -1 when the child could not be made
    std::uint16_t port = 0;
    int command = -1;  // the parent writes: one byte asks the child to run `lift`
    int report = -1;   // the child writes: one byte when ready (a number the test may use), then one a lift
};

// Starts the event loop on `state` within `limits` on a port the system picks, in a
// forked child that then runs `limit` and reports the number it returns. Each byte the
// parent writes on `command` runs `lift` and is written back on `report`.
LinkChild fork_link(const std::function<int()>& limit, const std::function<void()>& lift,
                    std::shared_ptr<LinkState> state = std::make_shared<LinkState>(), LinkLimits limits = {});

// The next byte the child reports; -1 when it reports nothing more.
int read_report(const LinkChild& child);

// Kills the child and waits for it.
void stop(LinkChild& child);

// Lowers the calling process's descriptor limit so that exactly `count` more descriptors
// can be opened, whatever gaps the open ones leave. Returns `count`, or 0 when the limit
// could not be set.
int leave_free_descriptors(int count);

// A process's threads and open descriptors now.
int thread_count(pid_t pid);
int descriptor_count(pid_t pid);
