/*
 * Runs the link part of the self-test against a live server. It starts the link and publishes a
 * probe payload built from the first built-in preset's atlas. It then fetches that payload back
 * over loopback HTTP with the link_client helpers and compares each reply with what was published.
 * The JSON helpers fall back to null, nullptr or an empty vector, so a missing or malformed reply
 * shows up as a FAIL line instead of an error path.
 */
#include "selftest/link_checks.h"

#include "platform/base64.h"
#include "presets/builtin_presets.h"
#include "gpu/fx_render.h"
#include "json/json_parse.h"
#include "selftest/link_client.h"
#include "link/link_server.h"
#include "link/studio_payload.h"

namespace {

// Any name but the link's own ones: the link must refuse it.
constexpr std::string_view foreign_host = "example.com:7831";
// The grid is used both to render the probe atlas and as the payload's grid, and /tavrelin/latest
// must report it back.
constexpr std::uint32_t probe_grid = 4;

// The body as a value tree; text that does not parse reads as null.
json::Value parsed(const std::string& body) {
    auto value = json::parse(body);
    // A null value makes member() return nullptr, so each later is_uint test on it fails.
    return value ? std::move(*value) : json::Value();
}

// The member `key` of an object, or nullptr.
const json::Value* member(const json::Value& value, const std::string& key) {
    if (value.kind() != json::Kind::Object) return nullptr;
    const auto it = value.as_object().find(key);
    return it == value.as_object().end() ? nullptr : &it->second;
}

bool is_uint(const json::Value* value, std::uint64_t n) {
    return value && value->kind() == json::Kind::UInt && value->as_uint() == n;
}

std::vector<std::uint8_t> decoded_rgba(const json::Value& latest) {
    const json::Value* rgba = member(latest, "rgba");
    // A missing or non-string "rgba" member decodes an empty view. Base64 that cannot be decoded
    // yields an empty vector, which cannot equal a non-empty atlas.
    auto bytes = base64_decode(rgba && rgba->kind() == json::Kind::String ? std::string_view(rgba->as_string())
                                                                          : std::string_view());
    return bytes ? std::move(*bytes) : std::vector<std::uint8_t>();
}

}  // namespace

void check_link(CheckReport& report, const FxPipeline& fx) {
    auto link = start_link_server();
    if (!link) {
        report.add({false, link.error()});
        return;
    }

    auto atlas = render_atlas(fx, builtin_presets().front(), probe_grid, BackgroundMode::None);
    // When the render fails, rgba stays empty, and the "same bytes" check then fails through its
    // !rgba.empty() test.
    const RgbaRows rgba = atlas ? std::move(*atlas) : RgbaRows();
    StudioPayload payload;
    payload.name = "probe";
    payload.rgba = rgba;
    payload.grid = probe_grid;
    payload.fps = 8.0f;
    payload.loop = 2.0f;
    payload.size = atlas_side;
    payload.additive = true;
    // /tavrelin/id must answer with this number, the one the publish returned.
    const std::uint64_t id = publish_payload(**link, payload);

    // The id request goes first, but its line comes after the foreign host's.
    const json::Value id_reply = parsed(link_probe_get("/tavrelin/id"));
    const auto foreign = link_exchange(link_port, link_get_request("/tavrelin/id", foreign_host));
    const std::string foreign_line = reply_first_line(foreign ? *foreign : std::string());
    report.add({foreign_line.starts_with("HTTP/1.1 403"),
                "link: a page with another Host is refused (" + foreign_line + ")"});
    report.add({is_uint(member(id_reply, "id"), id),
                "link: /tavrelin/id answers " + std::to_string(id) + " (" + json::write_compact(id_reply) + ")"});

    const json::Value latest = parsed(link_probe_get("/tavrelin/latest"));
    const std::vector<std::uint8_t> served = decoded_rgba(latest);
    // The message reports both sizes, so a partial reply can be told apart from a wrong one.
    report.add({!rgba.empty() && served == rgba,
                "link: /tavrelin/latest returns the same " + std::to_string(rgba.size()) + " bytes (got " +
                    std::to_string(served.size()) + ")"});
    // Both values must come back as unsigned JSON integers equal to the ones published.
    report.add({is_uint(member(latest, "grid"), probe_grid) && is_uint(member(latest, "size"), atlas_side),
                "link: grid and size in the payload"});
}
