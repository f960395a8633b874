#include <atomic>
#include <cmath>
#include <utility>

#include "platform/base64.h"
#include "json/json_writer.h"
#include "link/studio_payload.h"

namespace {

void finite_or_null(json::Writer& w, float value) {
    if (std::isfinite(value)) w.value_double(static_cast<double>(value));
    else w.value_null();
}

// The members in key order, written straight into `text` (emptied first) sized for them:
// the pixels' Base64 and the ribbon's text are each written once, where they stand.
void write_payload_text(std::string& text, const StudioPayload& payload, std::uint64_t id) {
    const std::size_t base64_length = base64_encoded_length(payload.rgba.size());
    text.clear();
    // The other members: keys, numbers and a name that may need escaping (6 bytes a byte).
    text.reserve(base64_length + (payload.mesh ? payload.mesh->size() : 0) + 6 * payload.name.size() + 256);
    json::Writer w(text, false);
    w.begin_object();
    w.key("additive");
    w.value_bool(payload.additive);
    w.key("fps");
    finite_or_null(w, payload.fps);
    w.key("frames");
    w.value_uint(std::uint32_t(payload.grid * payload.grid));
    w.key("grid");
    w.value_uint(payload.grid);
    w.key("id");
    w.value_uint(id);
    w.key("loop");
    finite_or_null(w, payload.loop);
    if (payload.mesh) {
        w.key("mesh");
        w.value_json(*payload.mesh);
    }
    w.key("name");
    w.value_string(payload.name);
    w.key("rgba");
    w.value_written(base64_length + 2, [&](char* at) {  // Base64 needs no escaping
        *at++ = '"';
        base64_encode_to(payload.rgba, at);
        at += base64_length;
        *at++ = '"';
        return at;
    });
    w.key("size");
    w.value_uint(payload.size);
    w.end_object();
}

// The buffer for text number `id`: the two buffers take turns, so this one held the text
// before `latest`. It is written over only when no reader holds it; otherwise its readers
// keep it and a new one takes its place.
std::shared_ptr<std::string> buffer_for(LinkState& state, std::uint64_t id) {
    std::shared_ptr<std::string>& buffer = state.text_buffers[id % 2];
    // Readers take only `latest`, so once this count is 1 it stays 1. The fence orders the
    // last reader's use of the text before the writing that follows.
    if (buffer && buffer.use_count() == 1) std::atomic_thread_fence(std::memory_order_acquire);
    else buffer = std::make_shared<std::string>();
    return buffer;
}

}  // namespace

std::uint64_t publish_payload(LinkState& state, const StudioPayload& payload) {
    std::lock_guard lock(state.mutex);
    // Number and text are stored only together, so a build that throws leaves the old pair.
    const std::uint64_t id = state.last_id + 1;
    std::shared_ptr<std::string> text = buffer_for(state, id);
    write_payload_text(*text, payload, id);
    state.latest = std::move(text);
    state.last_id = id;
    return id;
}
