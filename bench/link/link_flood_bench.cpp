// A normal client's polls of /tavrelin/id while local clients flood the link: the
// editor's full texture published, clients that asked for it and stopped reading, idle
// connections and half-sent request lines, held for a few seconds. The link runs in a
// child process, under a descriptor limit (argument 0; 0 keeps the system's) that the
// flood may exceed (argument 1: 0 no flood, 1 the flood). Counters: the median and
// slowest poll, the polls answered rightly of all made, and the link's threads beyond
// those it had before.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "bench_texture.h"
#include "platform/descriptor_limit.h"
#include "support/link_child.h"
#include "support/link_flood.h"
#include "support/link_test_client.h"

namespace {

using namespace std::chrono_literals;

constexpr FloodSize flood{.stalled_readers = 100, .idle = 1000, .half_sent = 300};
constexpr auto held = 3s;

double milliseconds(std::chrono::nanoseconds t) { return std::chrono::duration<double, std::milli>(t).count(); }

void BM_PollUnderFlood(benchmark::State& state) {
    raise_descriptor_limit();  // this process holds the flood's ends
    const auto descriptor_limit = static_cast<rlim_t>(state.range(0));
    const bool flooding = state.range(1) != 0;
    auto link_state = std::make_shared<LinkState>();
    publish_payload(*link_state, texture_payload());
    LinkChild child = fork_link(
        [&] {
            if (!descriptor_limit) return 1;
            const rlimit limit{descriptor_limit, descriptor_limit};
            return setrlimit(RLIMIT_NOFILE, &limit) == 0 ? 1 : 0;
        },
        [] {}, link_state);
    if (child.pid <= 0 || read_report(child) != 1) {
        if (child.pid > 0) stop(child);
        state.SkipWithError("no link child under the limit");
        return;
    }
    const int threads = thread_count(child.pid);
    const std::string right = http_reply("200 OK", R"({"id":1})");
    std::vector<IdPoller::Poll> polls;
    int most_threads = threads;
    for (auto _ : state) {
        IdPoller poller(child.port, 10ms);
        std::vector<TcpSocket> sockets;
        if (flooding) sockets = open_flood(child.port, flood);
        const auto end = std::chrono::steady_clock::now() + held;
        while (std::chrono::steady_clock::now() < end) {
            most_threads = std::max(most_threads, thread_count(child.pid));
            std::this_thread::sleep_for(100ms);
        }
        polls = poller.stop();
        state.counters["flood"] = double(sockets.size());
    }
    stop(child);
    if (polls.empty()) {
        state.SkipWithError("no polls");
        return;
    }
    std::vector<double> took;
    for (const IdPoller::Poll& poll : polls) took.push_back(milliseconds(poll.took));
    std::ranges::sort(took);
    state.counters["median_ms"] = took[took.size() / 2];
    state.counters["slowest_ms"] = took.back();
    state.counters["polls"] = double(polls.size());
    state.counters["answered"] =
        double(std::ranges::count_if(polls, [&](const IdPoller::Poll& p) { return p.reply == right; }));
    state.counters["extra_threads"] = double(most_threads - threads);
}
BENCHMARK(BM_PollUnderFlood)
    ->ArgNames({"fd_limit", "flood"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1024, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
