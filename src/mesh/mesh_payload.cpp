#include "mesh_payload.h"

#include <algorithm>
#include <cmath>

#include "ribbon.h"

namespace {

// Four decimals are plenty for studs and texture coordinates and keep the text short.
// Halves round away from zero; the sign of a rounded zero is kept.
json::Value rounded(float v) {
    return json::Value::number(std::round(double(v) * 10000.0) / 10000.0);
}

template <std::size_t N>
json::Value rounded_array(const std::vector<std::array<float, N>>& items) {
    json::Array out;
    out.reserve(items.size() * N);
    for (const auto& item : items)
        for (float v : item) out.push_back(rounded(v));
    return json::Value::array(std::move(out));
}

// The picture as the Mesh view's shader lays it on the strip: repeated `tiles` times
// along it and, with `along`, turned so that it rises along the strip.
json::Value shown_uvs(const std::vector<std::array<float, 2>>& uvs, const MeshSettings& s) {
    float tiles = s.tiles >= 0.01f ? s.tiles : 0.01f;  // NaN takes the floor too
    std::vector<std::array<float, 2>> shown(uvs.size());
    for (std::size_t k = 0; k < uvs.size(); ++k) {
        float u = uvs[k][0], v = uvs[k][1];
        shown[k] = s.along ? std::array<float, 2>{v, 1.0f - u * tiles} : std::array<float, 2>{u * tiles, v};
    }
    return rounded_array(shown);
}

json::Value finite_or_null(float v) {
    return std::isfinite(v) ? json::Value::number(double(v)) : json::Value::null();
}

json::Value opacity_value(float opacity) {
    if (std::isnan(opacity)) return json::Value::null();
    return json::Value::number(double(std::clamp(opacity, 0.0f, 1.0f)));
}

json::Value index_array(const std::vector<std::uint32_t>& indices) {
    json::Array out;
    out.reserve(indices.size());
    for (std::uint32_t k : indices) out.push_back(json::Value::uinteger(k));
    return json::Value::array(std::move(out));
}

}  // namespace

json::Value mesh_payload(const MeshSettings& settings) {
    RibbonMesh m = build_ribbon(settings);
    json::Object o;
    o.emplace("positions", rounded_array(m.positions));
    o.emplace("normals", rounded_array(m.normals));
    o.emplace("uvs", shown_uvs(m.uvs, settings));
    o.emplace("indices", index_array(m.indices));
    o.emplace("spin", finite_or_null(settings.spin));
    o.emplace("scroll", finite_or_null(settings.scroll));
    o.emplace("along", json::Value::boolean(settings.along));
    o.emplace("opacity", opacity_value(settings.opacity));
    return json::Value::object(std::move(o));
}
