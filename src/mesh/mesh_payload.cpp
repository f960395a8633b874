#include "mesh_payload.h"

#include <algorithm>
#include <cmath>

#include "json_writer.h"

namespace {

// Four decimals are plenty for studs and texture coordinates and keep the text short.
// Halves round away from zero; the sign of a rounded zero is kept.
double rounded(float v) { return std::round(double(v) * 10000.0) / 10000.0; }

template <std::size_t N>
void rounded_array(json::Writer& w, const char* key, const std::vector<std::array<float, N>>& items) {
    w.key(key);
    w.begin_array();
    for (const auto& item : items)
        for (float v : item) w.value_double(rounded(v));
    w.end_array();
}

// The picture as the Mesh view's shader lays it on the strip: repeated `tiles` times
// along it and, with `along`, turned so that it rises along the strip.
void shown_uvs(json::Writer& w, const std::vector<std::array<float, 2>>& uvs, const MeshSettings& s) {
    const float tiles = s.tiles >= 0.01f ? s.tiles : 0.01f;  // NaN takes the floor too
    w.key("uvs");
    w.begin_array();
    for (const auto& [u, v] : uvs) {
        w.value_double(rounded(s.along ? v : u * tiles));
        w.value_double(rounded(s.along ? 1.0f - u * tiles : v));
    }
    w.end_array();
}

void finite_or_null(json::Writer& w, float v) {
    if (std::isfinite(v)) w.value_double(double(v));
    else w.value_null();
}

// A rough size of the text, so that it seldom grows: about eight characters a number.
std::size_t expected_size(const RibbonMesh& m) {
    return 8 * (3 * m.positions.size() + 3 * m.normals.size() + 2 * m.uvs.size()) + 6 * m.indices.size() + 128;
}

}  // namespace

void append_mesh_payload(std::string& out, const RibbonMesh& mesh, const MeshSettings& settings) {
    out.reserve(out.size() + expected_size(mesh));
    json::Writer w(out, false);
    w.begin_object();
    w.key("along");
    w.value_bool(settings.along);
    w.key("indices");
    w.begin_array();
    for (std::uint32_t k : mesh.indices) w.value_uint(k);
    w.end_array();
    rounded_array(w, "normals", mesh.normals);
    w.key("opacity");
    if (std::isnan(settings.opacity)) w.value_null();
    else w.value_double(double(std::clamp(settings.opacity, 0.0f, 1.0f)));
    rounded_array(w, "positions", mesh.positions);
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
