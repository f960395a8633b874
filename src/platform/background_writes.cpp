/*
 * Takes write results oldest first, keeps only the earliest failure, and sizes the write pool from
 * the core count.
 */
#include "platform/background_writes.h"

#include <algorithm>
#include <thread>

bool BackgroundWrites::finish_all() {
    while (!pending_.empty()) finish_oldest();
    return error_.empty();
}

void BackgroundWrites::finish_oldest() {
    const Result result = pending_.front().get();
    pending_.pop_front();
    if (!result && error_.empty()) error_ = result.error();
}

std::size_t background_write_threads() {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // For example, 16 cores give 6, and 1 core or an unknown count gives 1.
    return std::clamp<std::size_t>(cores - 1, 1, 6);
}
