/*
 * Tests the ribbon mesh in several ways: triangle counts at a very high segment count, a 3D view
 * rendered with and without the ribbon, the Studio JSON payload, the minimum segments a spiral
 * gets, and a document round trip. check_ribbons runs these in a fixed order on one look copied
 * from the first built-in preset. check_view changes that look's mesh opacity, and
 * check_ribbon_document changes its kind and arc, so each later step sees the changes made before
 * it.
 */
#include "selftest/mesh_checks.h"

#include <algorithm>
#include <array>

#include "presets/builtin_presets.h"
#include "presets/document_file.h"
#include "json/json_parse.h"
#include "mesh/mesh_payload.h"
#include "mesh/ribbon.h"
#include "view3d/view3d.h"

namespace {

// The triangle count Roblox takes for a mesh, the bound every largest ribbon must stay within.
constexpr std::size_t roblox_triangle_limit = 20000;
constexpr std::uint32_t view_width = 320, view_height = 240;
constexpr float view_time = 0.5f;

// Indices come three per triangle.
std::size_t triangle_count(const MeshSettings& settings) { return build_ribbon(settings).indices.size() / 3; }

void check_largest_ribbons(CheckReport& report) {
    constexpr std::array<std::pair<const char*, MeshKind>, 3> shapes = {{
        {"spiral", MeshKind::Spiral}, {"ring", MeshKind::Ring}, {"curve", MeshKind::Curve}}};
    for (const auto& [word, kind] : shapes) {
        MeshSettings largest;
        largest.kind = std::uint32_t(kind);
        largest.strands = 6;
        // A segment count far above normal, so each shape must still build between 1 and 20000
        // triangles.
        largest.segments = 100000;
        const std::size_t t = triangle_count(largest);
        report.add({t >= 1 && t <= roblox_triangle_limit,
                    std::string("mesh ") + word + ": " + std::to_string(t) +
                        " triangles at the most segments (Roblox takes 20000)"});
    }
}

// The view's picture of `look`; empty when the view or its read-back failed.
RgbaRows view_picture(std::expected<View3d, std::string>& view, const FxPipeline& fx, const Params& look) {
    if (!view) return {};
    // Renders at time 0.5 into the view's 320 x 240 targets, then reads back the colour target.
    view3d_render(*view, fx, look, view_time, true, view_width, view_height);
    const View3dTargets& targets = view->targets;
    auto rows = read_rgba(targets.color.texture.id(), targets.width, targets.height);
    return rows ? std::move(*rows) : RgbaRows();
}

// The view with the ribbon hidden, then shown: it must change the picture, and the
// figure must be there either way.
void check_view(CheckReport& report, const FxPipeline& fx, Params& look) {
    auto view = view3d_new();
    // Opacity 0 hides the ribbon, so the pixels that change between the two pictures are the
    // ribbon's.
    look.mesh.opacity = 0.0f;
    const RgbaRows hidden = view_picture(view, fx, look);
    look.mesh.opacity = 1.0f;
    const RgbaRows shown = view_picture(view, fx, look);
    const std::size_t j = changed_pixels(hidden, shown);
    // If the render failed, both pictures are empty and nothing changes, so the check needs both a
    // picture and more than 500 changed pixels.
    report.add({!hidden.empty() && j > 500,
                "mesh view: the ribbon shows (" + std::to_string(j) + " pixels change)"});
    // Counted on the hidden picture, so the ribbon adds no pixels to the figure's count.
    const std::size_t k = grey_pixels(hidden);
    report.add({k > 2000, "mesh view: the R15 is drawn (" + std::to_string(k) + " grey pixels)"});
}

std::size_t array_length(const json::Value& object, const std::string& key) {
    if (object.kind() != json::Kind::Object) return 0;
    const auto it = object.as_object().find(key);
    if (it == object.as_object().end() || it->second.kind() != json::Kind::Array) return 0;
    return it->second.as_array().size();
}

void check_payload(CheckReport& report, const MeshSettings& settings) {
    // If the payload does not parse, it becomes null, every length reads 0, and the p != 0 test
    // fails.
    const json::Value payload = json::parse(mesh_payload(settings)).value_or(json::Value());
    const std::size_t p = array_length(payload, "positions"), u = array_length(payload, "uvs"),
                      i = array_length(payload, "indices");
    // Positions hold 3 floats per vertex and uvs hold 2. For example, 100 vertices give p = 300
    // and u = 200, and 200/2 == 300/3. Indices must match the triangles of the mesh that
    // build_ribbon makes.
    report.add({p != 0 && u / 2 == p / 3 && i / 3 == triangle_count(settings),
                "mesh: Studio payload " + std::to_string(p / 3) + " vertices, " + std::to_string(i / 3) +
                    " triangles, uvs per vertex"});
}

// Three turns need 168 segments, far more than the 8 asked for: 4032 indices with two
// strands.
void check_spiral_segments(CheckReport& report) {
    MeshSettings spiral;
    spiral.turns = 3.0f;
    spiral.segments = 8;
    // Eight segments alone would give far fewer indices, so reaching at least 4032 shows the turns
    // raised the segment count.
    report.add({build_ribbon(spiral).indices.size() > 4031,
                "mesh: a spiral never gets fewer segments than its turns need"});
}

void check_ribbon_document(CheckReport& report, Params& look, const std::filesystem::path& folder) {
    // The kind and arc are set before saving, so the round trip has to carry these mesh values.
    look.mesh.kind = std::uint32_t(MeshKind::Ring);
    look.mesh.arc_deg = 270.0f;
    const std::filesystem::path path = folder / "mesh_roundtrip.lumfx";
    bool ok = false;
    if (save_document(path, look))
        if (const auto loaded = load_document(path)) ok = mesh_settings_eq(loaded->mesh, look.mesh);
    report.add({ok, "mesh: the ribbon travels in the .lumfx"});
}

}  // namespace

std::size_t changed_pixels(const RgbaRows& a, const RgbaRows& b) {
    // Rounded down to whole pixels. For example, sizes 10 and 12 compare 8 bytes, which is two
    // pixels.
    const std::size_t n = std::min(a.size(), b.size()) / 4 * 4;
    std::size_t changed = 0;
    for (std::size_t i = 0; i < n; i += 4)
        changed += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
    return changed;
}

std::size_t grey_pixels(const RgbaRows& picture) {
    std::size_t grey = 0;
    // Only red is tested. The bound keeps a partial pixel at the end from being read.
    for (std::size_t i = 0; i + 3 < picture.size(); i += 4) grey += picture[i] > 60;
    return grey;
}

void check_ribbons(CheckReport& report, const FxPipeline& fx, const std::filesystem::path& folder) {
    check_largest_ribbons(report);
    Params look = builtin_presets().front();
    // The view leaves the ribbon shown (opacity 1), as the payload and the document take it.
    check_view(report, fx, look);
    check_payload(report, look.mesh);
    check_spiral_segments(report);
    // This runs last because it turns the look into a ring, a change the earlier steps must not
    // see.
    check_ribbon_document(report, look, folder);
}
