/*
 * Checks the box geometry of the R15 figure. push_box appends 36 vertices per box, six faces of
 * two triangles each, and r15_body_vertices lays down one box per R15_BODY entry, with the floor
 * slab last. Bounds collects the per-axis minimum and maximum of the positions, so size and
 * placement are checked without relying on vertex order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <span>

#include "view3d/r15_body.h"

namespace {

struct Bounds {
    // The start values are far outside any box, so the first vertex replaces them. With no
    // vertices the bounds stay inverted.
    Vec3 lo{1e9f, 1e9f, 1e9f};
    Vec3 hi{-1e9f, -1e9f, -1e9f};
};

Bounds bounds_of(std::span<const V3dVertex> vertices) {
    Bounds b;
    for (const V3dVertex& v : vertices)
        for (int a = 0; a < 3; ++a) {
            b.lo[a] = std::min(b.lo[a], v.position[a]);
            b.hi[a] = std::max(b.hi[a], v.position[a]);
        }
    return b;
}

TEST(PushBox, SixFacesInAxisOrderEachTwoTrianglesOnItsPlane) {
    // A marker vertex placed first shows that push_box appends rather than replacing.
    std::vector<V3dVertex> vertices = {{{9, 9, 9}, {0, 0, 0}, {0, 0}}};  // appended after
    const Vec3 centre = {1, 2, 3}, size = {2, 4, 6};
    push_box(vertices, centre, size, 0.5f);
    ASSERT_EQ(vertices.size(), 1u + 36u);
    const std::span<const V3dVertex> box(vertices.begin() + 1, vertices.end());
    for (int face = 0; face < 6; ++face) {
        // Faces run -x, +x, -y, +y, -z, +z: face/2 picks the axis and even faces are negative.
        const int a = face / 2;
        const float sign = face % 2 == 0 ? -1.0f : 1.0f;
        const auto quad = box.subspan(std::size_t(face) * 6, 6);
        Vec3 normal = {0, 0, 0};
        normal[a] = sign;
        for (const V3dVertex& v : quad) {
            EXPECT_EQ(v.normal, normal) << "face " << face;
            EXPECT_EQ(v.position[a], centre[a] + sign * size[a] / 2) << "face " << face;
            // The last argument to push_box lands in uv[0], and uv[1] is 0.
            EXPECT_EQ(v.uv[0], 0.5f);
            EXPECT_EQ(v.uv[1], 0.0f);
        }
        // (k0, k1, k2) and (k0, k2, k3): the two triangles share k0 and k2.
        EXPECT_EQ(quad[0].position, quad[3].position);
        EXPECT_EQ(quad[2].position, quad[4].position);
        // k0 lies at minus both half sizes of the next two axes, k2 at plus both.
        const int b = (a + 1) % 3, c = (a + 2) % 3;
        EXPECT_EQ(quad[0].position[b], centre[b] - size[b] / 2);
        EXPECT_EQ(quad[0].position[c], centre[c] - size[c] / 2);
        EXPECT_EQ(quad[1].position[b], centre[b] + size[b] / 2);
        EXPECT_EQ(quad[2].position[c], centre[c] + size[c] / 2);
        EXPECT_EQ(quad[5].position[b], centre[b] - size[b] / 2);
    }
    const Bounds b = bounds_of(box);
    // Centre (1,2,3) with size (2,4,6) spans 0..2, 0..4 and 0..6.
    EXPECT_EQ(b.lo, (Vec3{0, 0, 0}));
    EXPECT_EQ(b.hi, (Vec3{2, 4, 6}));
}

TEST(R15Body, FigureStandsOnTheFloorFiveStudsTallAroundTheYAxis) {
    const std::vector<V3dVertex> vertices = r15_body_vertices();
    // 576 = 16 boxes of 36 vertices: 15 for the figure, then the floor.
    ASSERT_EQ(vertices.size(), 576u);
    const std::span<const V3dVertex> all(vertices);
    const Bounds figure = bounds_of(all.first(15 * 36));
    EXPECT_NEAR(figure.lo[1], 0.0f, 1e-6f);
    EXPECT_NEAR(figure.hi[1], 5.186f, 1e-5f);
    EXPECT_NEAR(figure.hi[0], -figure.lo[0], 0.01f);  // arms on both sides
    const Bounds floor = bounds_of(all.last(36));
    // The floor spans -6..6 in x and z and is a 0.06-thick slab whose top is at y 0.
    EXPECT_EQ(floor.lo, (Vec3{-6, -0.06f, -6}));
    EXPECT_NEAR(floor.hi[1], 0.0f, 1e-6f);
}

TEST(R15Body, EachBoxShrinksInXAndZByItsPlaceInThreesOnly) {
    const std::vector<V3dVertex> vertices = r15_body_vertices();
    ASSERT_EQ(vertices.size(), R15_BODY.size() * 36);
    for (std::size_t i = 0; i < R15_BODY.size(); ++i) {
        const Bounds b = bounds_of(std::span(vertices).subspan(i * 36, 36));
        // Every box but the last, the floor, narrows by 0.006 per step of i % 3. For example, box
        // 4 gives 1 - 0.006 = 0.994 and box 14 gives 0.988. Height is never scaled.
        const float factor = i + 1 < R15_BODY.size() ? 1.0f - 0.006f * float(i % 3) : 1.0f;
        EXPECT_NEAR(b.hi[0] - b.lo[0], R15_BODY[i].size[0] * factor, 1e-5f) << "box " << i;
        EXPECT_NEAR(b.hi[1] - b.lo[1], R15_BODY[i].size[1], 1e-5f) << "box " << i;
        EXPECT_NEAR(b.hi[2] - b.lo[2], R15_BODY[i].size[2] * factor, 1e-5f) << "box " << i;
        // uv[0] carries the box's grey value.
        EXPECT_EQ(vertices[i * 36].uv[0], R15_BODY[i].grey);
    }
    EXPECT_FLOAT_EQ(r15_xz_size_factor(4), 0.994f);
    EXPECT_FLOAT_EQ(r15_xz_size_factor(14), 0.988f);
}

}  // namespace
