#include "main/link_probe.h"

#include <chrono>
#include <thread>

#include "main/batch_render.h"
#include "link/link_server.h"
#include "link/studio_payload.h"

namespace {

// One transparent black pixel: enough for a client to try every field of the payload.
constexpr std::uint8_t probe_pixel[4] = {0, 0, 0, 0};

StudioPayload probe_payload() {
    StudioPayload payload;
    payload.name = "probe";
    payload.rgba = probe_pixel;
    payload.grid = 1;
    payload.fps = 1.0f;
    payload.loop = 1.0f;
    payload.size = 1;
    payload.additive = true;
    return payload;
}

// Sleeps in pieces, so that any count of seconds, however large, is served in full.
void sleep_seconds(std::uint64_t seconds) {
    constexpr std::uint64_t sleep_piece = 24 * 60 * 60;
    while (seconds > 0) {
        const std::uint64_t piece = seconds < sleep_piece ? seconds : sleep_piece;
        std::this_thread::sleep_for(std::chrono::seconds(piece));
        seconds -= piece;
    }
}

}  // namespace

int run_link_probe(std::uint64_t seconds) {
    auto link = start_link_server();
    if (!link) {
        print_error_line(link.error());
        return 2;
    }
    publish_payload(**link, probe_payload());
    // Flushed at once: a client watching for this line may connect straight away.
    print_line("serving on 127.0.0.1:" + std::to_string(link_port));
    sleep_seconds(seconds);
    return 0;
}
