#pragma once
// What the Studio link's thread shares with the rest of the program.
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

// The last published payload text and its number, guarded as a pair by `mutex`.
// Shared by reference counting between the link's starter and its thread. The text is
// immutable once stored, so a reader that took a reference may keep sending it while a
// newer publish replaces it.
struct LinkState {
    std::mutex mutex;
    std::shared_ptr<const std::string> latest = std::make_shared<const std::string>();
    std::uint64_t last_id = 0;  // 0: nothing published yet
    // The memory of the last two texts, for publishing only. Each publish writes into the
    // one before `latest` again once no reader holds it, since the first touches of a
    // fresh 5.6 MB text's pages cost many times the writing itself.
    std::array<std::shared_ptr<std::string>, 2> text_buffers;
};
