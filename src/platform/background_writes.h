#pragma once
// File writes (PNG encoding, mostly) that run on threads of their own while the caller
// renders the next picture. At most `limit` run at once; their results are taken in the
// order they were started, and the first failure in that order is kept.
#include <cstddef>
#include <deque>
#include <expected>
#include <future>
#include <string>
#include <utility>

class BackgroundWrites {
public:
    using Result = std::expected<void, std::string>;

    explicit BackgroundWrites(std::size_t limit) : limit_(limit < 1 ? 1 : limit) {}
    // Waits for the writes still running.
    ~BackgroundWrites() { finish_all(); }
    BackgroundWrites(const BackgroundWrites&) = delete;
    BackgroundWrites& operator=(const BackgroundWrites&) = delete;

    // Starts `write` (a callable returning Result) on a thread of its own, first waiting
    // for the oldest write when `limit` are running.
    template <class Write>
    void submit(Write&& write) {
        if (pending_.size() >= limit_) finish_oldest();
        pending_.push_back(std::async(std::launch::async, std::forward<Write>(write)));
    }

    // Waits for every write; false when any write failed.
    bool finish_all();

    // The text of the first failure among the writes finished so far, in the order they
    // were started; empty while none failed.
    const std::string& error() const { return error_; }

private:
    void finish_oldest();

    std::size_t limit_;
    std::deque<std::future<Result>> pending_;
    std::string error_;
};

// Threads worth giving to writes beside a renderer on this machine: one less than the
// cores, at least 1 and at most 6.
std::size_t background_write_threads();
