#include "mesh/mesh_payload.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <span>

#include "json/json_number.h"
#include "json/json_writer.h"
#include "mesh/mesh_halves.h"

namespace {

// "[a,b,...]": `count` numbers that put(i, at) writes, at most `room` characters each
// with its comma, written straight into the text. With `repeats` the second half of the
// numbers is the first half again, and its text is copied.
template <class Put>
void number_array(json::Writer& w, const char* key, std::size_t count, std::size_t room, bool repeats,
                  const Put& put) {
    w.key(key);
    w.value_written(2 + count * room, [&](char* at) {
        *at++ = '[';
        char* const start = at;
        for (std::size_t i = 0, written = repeats ? count / 2 : count; i < written; ++i) {
            if (i > 0) *at++ = ',';
            at = put(i, at);
        }
        if (repeats) {
            const std::size_t length = std::size_t(at - start);
            *at++ = ',';
            std::memcpy(at, start, length);
            at += length;
        }
        *at++ = ']';
        return at;
    });
}

std::size_t digit_count(std::uint64_t n) {
    char digits[24];
    return std::size_t(std::to_chars(digits, digits + sizeof digits, n).ptr - digits);
}

// Four decimals are plenty for studs and texture coordinates and keep the text short:
// round(v x 10^4) / 10^4, halves away from zero, the sign of a rounded zero kept. Each
// number of `count` values value(i) is written as the JSON writer writes that double.
template <class Value>
void rounded_array(json::Writer& w, const char* key, std::size_t count, bool repeats, const Value& value) {
    float largest = 0;  // NaN once any value is NaN
    for (std::size_t i = 0; i < count; ++i) {
        const float magnitude = std::fabs(value(i));
        if (!(magnitude <= largest)) largest = magnitude;
    }
    // A comma, then the sign, the whole part (one digit more when rounding carries), the
    // point and four decimals; beyond 10^11 the general road's longest form.
    const std::size_t room = 1 + (largest < 1e11f ? 1 + digit_count(std::uint64_t(largest) + 1) + 1 + 4
                                                  : json::max_number_chars);
    number_array(w, key, count, room, repeats, [&](std::size_t i, char* at) {
        return json::put_ten_thousandths(at, double(value(i)) * 10000.0);
    });
}

template <std::size_t N>
void rounded_vectors(json::Writer& w, const char* key, std::span<const std::array<float, N>> items) {
    rounded_array(w, key, items.size() * N, second_half_repeats(items),
                  [&](std::size_t i) { return items[i / N][i % N]; });
}

// The picture as the Mesh view's shader lays it on the strip: repeated `tiles` times
// along it and, with `along`, turned so that it rises along the strip.
void shown_uvs(json::Writer& w, std::span<const std::array<float, 2>> uvs, const MeshSettings& s) {
    const float tiles = s.tiles >= 0.01f ? s.tiles : 0.01f;  // NaN takes the floor too
    rounded_array(w, "uvs", uvs.size() * 2, second_half_repeats(uvs), [&](std::size_t i) {
        const auto [u, v] = uvs[i / 2];
        if (i % 2 == 0) return s.along ? v : u * tiles;
        return s.along ? 1.0f - u * tiles : v;
    });
}

void index_array(json::Writer& w, std::span<const std::uint32_t> indices) {
    const std::uint32_t largest = indices.empty() ? 0 : *std::max_element(indices.begin(), indices.end());
    number_array(w, "indices", indices.size(), 1 + digit_count(largest), false,
                 [&](std::size_t i, char* at) { return json::put_uint(at, indices[i]); });
}

void finite_or_null(json::Writer& w, float v) {
    if (std::isfinite(v)) w.value_double(double(v));
    else w.value_null();
}

// Room for the text of a usual ribbon (coordinates below 10^4, fewer than 10^6 vertices),
// so that the text is not moved while it grows.
std::size_t usual_room(const RibbonMesh& m) {
    return 12 * (3 * m.positions.size() + 3 * m.normals.size() + 2 * m.uvs.size()) + 7 * m.indices.size() + 256;
}

}  // namespace

void append_mesh_payload(std::string& out, const RibbonMesh& mesh, const MeshSettings& settings) {
    out.reserve(out.size() + usual_room(mesh));
    json::Writer w(out, false);
    w.begin_object();
    w.key("along");
    w.value_bool(settings.along);
    index_array(w, mesh.indices);
    rounded_vectors(w, "normals", std::span<const std::array<float, 3>>(mesh.normals));
    w.key("opacity");
    if (std::isnan(settings.opacity)) w.value_null();
    else w.value_double(double(std::clamp(settings.opacity, 0.0f, 1.0f)));
    rounded_vectors(w, "positions", std::span<const std::array<float, 3>>(mesh.positions));
    w.key("scroll");
    finite_or_null(w, settings.scroll);
    w.key("spin");
    finite_or_null(w, settings.spin);
    shown_uvs(w, mesh.uvs, settings);
    w.end_object();
}

std::string mesh_payload(const MeshSettings& settings) {
    std::string out;
    append_mesh_payload(out, build_ribbon(settings), settings);
    return out;
}
