#include "ribbon.h"

#include <cmath>

#include "ribbon_samples.h"
#include "ribbon_shape.h"
#include "ribbon_vec.h"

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
            Float3 across = vec_sub(edge_point(next, sign), edge_point(prev, sign));
            edges[2 * i + e] = {edge_point(i, sign), vec_normalized_or(vec_cross(side, across), centre_normal)};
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
    RibbonMesh mesh;
    mesh.positions.resize(2 * front);
    mesh.normals.resize(2 * front);
    mesh.uvs.resize(2 * front);
    mesh.indices.resize(2 * front_indices);

    std::size_t vertex = 0;
    std::size_t index = 0;
    for (std::uint32_t s = 0; s < strands; ++s) {
        float alpha = (float(s) * two_pi) / float(strands);
        float ca = std::cos(alpha), sa = std::sin(alpha);
        const std::uint32_t strand_base = std::uint32_t(vertex);
        for (std::uint32_t i = 0; i <= n; ++i) {
            float u = float(i) / float(n);
            for (std::uint32_t e = 0; e < 2; ++e) {
                const EdgeVertex& ev = edges[2 * i + e];
                mesh.positions[vertex] = turned_about_y(ev.position, ca, sa);
                mesh.normals[vertex] = turned_about_y(ev.normal, ca, sa);
                mesh.uvs[vertex] = {u, float(e)};
                ++vertex;
            }
            if (i == n) continue;
            std::uint32_t b = strand_base + 2 * i;
            for (std::uint32_t k : {b, b + 1, b + 2, b + 1, b + 3, b + 2}) mesh.indices[index++] = k;
        }
    }

    // The back face: the same vertices facing the other way, each triangle wound backwards.
    const auto f = std::uint32_t(front);
    for (std::size_t k = 0; k < front; ++k) {
        const Float3& nrm = mesh.normals[k];
        mesh.positions[front + k] = mesh.positions[k];
        mesh.normals[front + k] = {-nrm[0], -nrm[1], -nrm[2]};
        mesh.uvs[front + k] = mesh.uvs[k];
    }
    for (std::size_t k = 0; k < front_indices; k += 3) {
        mesh.indices[front_indices + k] = mesh.indices[k] + f;
        mesh.indices[front_indices + k + 1] = mesh.indices[k + 2] + f;
        mesh.indices[front_indices + k + 2] = mesh.indices[k + 1] + f;
    }
    return mesh;
}
