// Ten successive publishes of the editor's send in a process of their own, as the first
// sends after the editor starts: prints one line per publish, its time in microseconds
// and the page faults it took. link_bench starts it afresh for every measurement.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>

#include "bench_texture.h"

namespace {

long page_faults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

}  // namespace

int main() {
    const StudioPayload payload = texture_payload();
    LinkState link;
    for (int i = 0; i < 10; ++i) {
        const long faults = page_faults();
        const auto start = std::chrono::steady_clock::now();
        publish_payload(link, payload);
        const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
        std::printf("%.1f %ld\n", took.count(), page_faults() - faults);
    }
}
