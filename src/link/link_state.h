#pragma once
// What the Studio link's threads share with the rest of the program.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

// The last published payload text and its number, guarded as a pair by `mutex`.
// Shared by reference counting between the link's starter and its threads. The text is
// immutable once stored, so a reader that took a reference may keep sending it while a
// newer publish replaces it.
struct LinkState {
    std::mutex mutex;
    std::shared_ptr<const std::string> latest = std::make_shared<const std::string>();
    std::uint64_t last_id = 0;  // 0: nothing published yet
};
