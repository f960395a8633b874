#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "bench_texture.h"
#include "link/link_server.h"
#include "platform/base64.h"

namespace {

void BM_Base64Encode(benchmark::State& state) {
    const auto& pixels = texture();
    for (auto _ : state) benchmark::DoNotOptimize(base64_encode(pixels));
    state.SetBytesProcessed(state.iterations() * std::int64_t(pixels.size()));
}
BENCHMARK(BM_Base64Encode)->Unit(benchmark::kMicrosecond);

void BM_Base64Decode(benchmark::State& state) {
    const std::string text = base64_encode(texture());
    for (auto _ : state) benchmark::DoNotOptimize(base64_decode(text));
    state.SetBytesProcessed(state.iterations() * std::int64_t(text.size()));
}
BENCHMARK(BM_Base64Decode)->Unit(benchmark::kMicrosecond);

// The floor for publishing: one fresh copy of the texture's bytes.
void BM_PlainCopyOfTheTexture(benchmark::State& state) {
    const auto& pixels = texture();
    for (auto _ : state) {
        std::vector<std::uint8_t> copy(pixels.begin(), pixels.end());
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(pixels.size()));
}
BENCHMARK(BM_PlainCopyOfTheTexture)->Unit(benchmark::kMicrosecond);

void BM_PublishPayload1024(benchmark::State& state) {
    LinkState link;
    const StudioPayload payload = texture_payload();
    for (auto _ : state) benchmark::DoNotOptimize(publish_payload(link, payload));
    state.SetBytesProcessed(state.iterations() * std::int64_t(texture_bytes));
    state.counters["text_bytes"] = double(link.latest->size());
}
BENCHMARK(BM_PublishPayload1024)->Unit(benchmark::kMicrosecond);

// The tenth of ten publishes in a fresh process (ten_publishes), as Live's resends after
// the editor starts. Counters: the first publish's time and page faults, and the page
// faults of the nine after it together. One process a repetition: the median shrugs off
// the odd publish that the busy machine interrupts.
void BM_TenthOfTenPublishesInFreshProcess(benchmark::State& state) {
    double first_us = 0, first_faults = 0, later_faults = 0;
    for (auto _ : state) {
        FILE* program = popen("'" TEN_PUBLISHES "'", "r");
        double us[10] = {};
        long faults[10] = {};
        int read = 0;
        while (program && read < 10 && std::fscanf(program, "%lf %ld", &us[read], &faults[read]) == 2) ++read;
        if (!program || pclose(program) != 0 || read != 10) {
            state.SkipWithError("ten_publishes failed");
            return;
        }
        state.SetIterationTime(us[9] / 1e6);
        first_us += us[0];
        first_faults += double(faults[0]);
        for (int i = 1; i < 10; ++i) later_faults += double(faults[i]);
    }
    const double n = double(state.iterations());
    state.counters["first_us"] = first_us / n;
    state.counters["first_faults"] = first_faults / n;
    state.counters["later_faults"] = later_faults / n;
}
BENCHMARK(BM_TenthOfTenPublishesInFreshProcess)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(31)
    ->ReportAggregatesOnly();

// The real server loop on a spare port, with the full texture published.
std::uint16_t serving_port() {
    static const std::uint16_t port = [] {
        auto listener = listen_loopback(0, largest_listen_backlog());
        if (!listener) return std::uint16_t(0);
        const std::uint16_t p = *local_port(*listener);
        auto state = std::make_shared<LinkState>();
        publish_payload(*state, texture_payload());
        std::thread(run_link_accept_loop, std::move(*listener), state, LinkLimits{}).detach();
        return p;
    }();
    return port;
}

// One client request from connect to the server's close; returns the bytes received.
std::size_t fetch(std::uint16_t port, std::string_view request, std::vector<char>& buffer) {
    auto socket = connect_loopback(port);
    if (!socket || !send_all(*socket, request)) return 0;
    std::size_t total = 0;
    for (;;) {
        const auto got = receive_some(*socket, buffer);
        if (!got || *got == 0) return total;
        total += *got;
    }
}

void serve(benchmark::State& state, std::string_view path) {
    const std::uint16_t port = serving_port();
    if (port == 0) {
        state.SkipWithError("no listener");
        return;
    }
    const std::string request = "GET " + std::string(path) + " HTTP/1.1\r\nHost: 127.0.0.1:7831\r\n\r\n";
    std::vector<char> buffer(1 << 20);
    std::size_t bytes = 0;
    for (auto _ : state) bytes += fetch(port, request, buffer);
    state.SetBytesProcessed(std::int64_t(bytes));
}

void BM_ServeLatest1024(benchmark::State& state) { serve(state, "/tavrelin/latest"); }
BENCHMARK(BM_ServeLatest1024)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ServeId(benchmark::State& state) { serve(state, "/tavrelin/id"); }
BENCHMARK(BM_ServeId)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
