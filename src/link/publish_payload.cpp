#include <cmath>
#include <utility>

#include "base64.h"
#include "studio_payload.h"

namespace {

json::Value finite_or_null(float value) {
    return std::isfinite(value) ? json::Value::number(static_cast<double>(value)) : json::Value::null();
}

std::string payload_text(const StudioPayload& payload, std::uint64_t id) {
    json::Object members;
    members.emplace("id", json::Value::uinteger(id));
    members.emplace("name", json::Value::string(std::string(payload.name)));
    members.emplace("grid", json::Value::uinteger(payload.grid));
    members.emplace("frames", json::Value::uinteger(std::uint32_t(payload.grid * payload.grid)));
    members.emplace("fps", finite_or_null(payload.fps));
    members.emplace("loop", finite_or_null(payload.loop));
    members.emplace("additive", json::Value::boolean(payload.additive));
    members.emplace("size", json::Value::uinteger(payload.size));
    // The encoded text moves into the tree; the writer makes the only copy.
    members.emplace("rgba", json::Value::string(base64_encode(payload.rgba)));
    if (payload.mesh) members.emplace("mesh", *payload.mesh);
    return json::write_compact(json::Value::object(std::move(members)));
}

}  // namespace

std::uint64_t publish_payload(LinkState& state, const StudioPayload& payload) {
    std::lock_guard lock(state.mutex);
    // Number and text are stored only together, so a build that throws leaves the old pair.
    const std::uint64_t id = state.last_id + 1;
    auto text = std::make_shared<const std::string>(payload_text(payload, id));
    state.latest = std::move(text);
    state.last_id = id;
    return id;
}
