#include <vector>

#include "mesh/ribbon.h"
#include "view3d/v3d_buffers.h"
#include "view3d/view3d_steps.h"

namespace {
// The settings with the six drawing-only fields at fixed values, so that comparing two
// of them compares shapes only (and a NaN spin, say, does not force rebuilds).
MeshSettings shape_only(MeshSettings settings) {
    settings.spin = 0;
    settings.scroll = 0;
    settings.tiles = 0;
    settings.opacity = 0;
    settings.along = false;
    settings.additive = false;
    return settings;
}
}  // namespace

bool same_ribbon_shape(const MeshSettings& a, const MeshSettings& b) {
    return mesh_settings_eq(shape_only(a), shape_only(b));
}

void view3d_update_ribbon(View3d& view, const MeshSettings& mesh) {
    if (view.ribbon_cache && same_ribbon_shape(view.ribbon_cache->settings, mesh)) return;

    const RibbonMesh ribbon = build_ribbon(mesh);
    view.triangle_count = ribbon.indices.size() / 3;
    if (ribbon.positions.empty() || ribbon.indices.empty()) {
        view.ribbon_cache.reset();
        return;
    }
    std::vector<V3dVertex> vertices(ribbon.positions.size());
    for (std::size_t i = 0; i < vertices.size(); ++i)
        vertices[i] = {ribbon.positions[i], ribbon.normals[i], ribbon.uvs[i]};

    RibbonCache cache;
    cache.settings = mesh;
    cache.vertices = v3d_buffer(vertices.data(), vertices.size() * sizeof(V3dVertex), "v3d ribbon");
    cache.indices = v3d_buffer(ribbon.indices.data(), ribbon.indices.size() * sizeof(std::uint32_t),
                               "v3d ribbon i");
    cache.vertex_array = v3d_vertex_array(cache.vertices, &cache.indices);
    cache.index_count = std::uint32_t(ribbon.indices.size());
    view.ribbon_cache = std::move(cache);  // releases the old buffers
}
