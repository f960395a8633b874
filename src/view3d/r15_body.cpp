/*
 * Turns the R15_BODY box table into a flat triangle list for the 3D view. Each box becomes six
 * faces of two triangles each, and the figure's boxes are narrowed slightly depending on their
 * index so that touching boxes do not meet face to face.
 */
#include "view3d/r15_body.h"

float r15_xz_size_factor(std::size_t box) { return 1.0f - 0.006f * float(box % 3); }

void push_box(std::vector<V3dVertex>& vertices, const Vec3& centre, const Vec3& size, float grey) {
    const Vec3 h = {size[0] / 2, size[1] / 2, size[2] / 2};
    for (int a = 0; a < 3; ++a) {
        // b and c are the other two axes in cyclic order. For example, a = 2 gives b = 0 and c =
        // 1.
        const int b = (a + 1) % 3, c = (a + 2) % 3;
        for (float sign : {-1.0f, 1.0f}) {
            auto corner = [&](float along_b, float along_c) {
                Vec3 p = centre;
                // The face sits at the centre plus or minus half the size along a, and the corners
                // spread across b and c.
                p[a] += sign * h[a];
                p[b] += along_b * h[b];
                p[c] += along_c * h[c];
                return p;
            };
            const Vec3 k[4] = {corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1)};
            Vec3 normal = {0, 0, 0};
            normal[a] = sign;
            // The two triangles share corners k0 and k2.
            for (int corner_index : {0, 1, 2, 0, 2, 3})
                vertices.push_back({k[corner_index], normal, {grey, 0.0f}});
        }
    }
}

std::vector<V3dVertex> r15_body_vertices() {
    std::vector<V3dVertex> vertices;
    // Each box adds 36 vertices, so 16 boxes make 576.
    vertices.reserve(R15_BODY.size() * 36);
    for (std::size_t i = 0; i < R15_BODY.size(); ++i) {
        const V3dBox& box = R15_BODY[i];
        Vec3 size = box.size;
        if (i + 1 < R15_BODY.size()) {  // the floor slab keeps its size
            size[0] *= r15_xz_size_factor(i);
            size[2] *= r15_xz_size_factor(i);
        }
        push_box(vertices, box.centre, size, box.grey);
    }
    return vertices;
}
