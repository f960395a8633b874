#include "mesh/ribbon.h"

#include <cmath>

#include "mesh/ribbon_samples.h"
#include "mesh/ribbon_shape.h"
#include "mesh/ribbon_vec.h"

namespace {

// One edge vertex of the ribbon before it is turned into its strand.
struct EdgeVertex {
    Float3 position;
    Float3 normal;
};

// The two edge vertices (v = 0, then v = 1) of every sample, shared by all strands.
std::vector<EdgeVertex> edge_vertices(const RibbonSamples& samples, std::uint32_t n, bool closed) {
    std::vector<EdgeVertex> edges(2 * std::size_t(n + 1));
    for (std::uint32_t i = 0; i <= n; ++i) {
        // Missing neighbours at the ends are the sample itself, unless the ribbon wraps.
        std::uint32_t prev = i > 0 ? i - 1 : closed ? n - 1 : 0;
        std::uint32_t next = i < n ? i + 1 : closed ? 1 : n;
        const Float3& side = samples.sides[i];
        Float3 centre_normal = vec_normalized_or(
            vec_cross(side, vec_sub(samples.centres[next], samples.centres[prev])), {1.0f, 0.0f, 0.0f});
        auto edge_point = [&](std::uint32_t j, float sign) {
            return vec_add(samples.centres[j], vec_scale(samples.sides[j], samples.half_widths[j] * sign));
        };
        for (int e = 0; e < 2; ++e) {
            float sign = e == 0 ? -1.0f : 1.0f;
            Float3 along = vec_sub(edge_point(next, sign), edge_point(prev, sign));
            edges[2 * i + e] = {edge_point(i, sign), vec_normalized_or(vec_cross(side, along), centre_normal)};
        }
    }
    return edges;
}

// Turns v about +Y by the angle with cosine c and sine s (+X toward +Z).
Float3 turned_about_y(const Float3& v, float c, float s) {
    return {v[0] * c - v[2] * s, v[1], v[0] * s + v[2] * c};
}

}  // namespace

RibbonMesh build_ribbon(const MeshSettings& settings) {
    const RibbonShape shape = ribbon_shape(settings);
    const std::uint32_t n = shape.segments;
    const std::uint32_t strands = shape.strands;
    const std::vector<EdgeVertex> edges = edge_vertices(ribbon_samples(shape), n, shape.closed);

    const std::size_t per_strand = edges.size();
    const std::size_t front = per_strand * strands;
    const std::size_t front_indices = 6 * std::size_t(n) * strands;
    // Every list is sized once; each front vertex and triangle is written together with
    // its back-face twin: the same vertex facing the other way, the triangle wound backwards.
    RibbonMesh mesh;
    mesh.positions.resize(2 * front);
    mesh.normals.resize(2 * front);
    mesh.uvs.resize(2 * front);
    mesh.indices.resize(2 * front_indices);
    const auto f = std::uint32_t(front);
    std::size_t vertex = 0;
    std::uint32_t* front_tri = mesh.indices.data();
    std::uint32_t* back_tri = front_tri + front_indices;
    for (std::uint32_t s = 0; s < strands; ++s) {
        float alpha = (float(s) * two_pi) / float(strands);
        float ca = std::cos(alpha), sa = std::sin(alpha);
        const auto strand_base = std::uint32_t(vertex);
        for (std::uint32_t i = 0; i <= n; ++i) {
            float u = float(i) / float(n);
            for (std::uint32_t e = 0; e < 2; ++e, ++vertex) {
                const EdgeVertex& ev = edges[2 * i + e];
                const Float3 normal = turned_about_y(ev.normal, ca, sa);
                mesh.positions[vertex] = mesh.positions[vertex + f] = turned_about_y(ev.position, ca, sa);
                mesh.normals[vertex] = normal;
                mesh.normals[vertex + f] = {-normal[0], -normal[1], -normal[2]};
                mesh.uvs[vertex] = mesh.uvs[vertex + f] = {u, float(e)};
            }
            if (i == n) continue;
            const std::uint32_t b = strand_base + 2 * i;
            for (std::uint32_t k : {b, b + 1, b + 2, b + 1, b + 3, b + 2}) *front_tri++ = k;
            for (std::uint32_t k : {b, b + 2, b + 1, b + 1, b + 2, b + 3}) *back_tri++ = k + f;
        }
    }
    return mesh;
}
