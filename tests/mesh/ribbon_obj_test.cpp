// The ribbon's OBJ text: its blocks, its number forms, and a real OBJ reader's view of it.
#include <gtest/gtest.h>
#include <tiny_obj_loader.h>

#include <array>
#include <charconv>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "mesh/ribbon.h"
#include "mesh/ribbon_obj.h"

namespace {

// Splits at each newline. A final newline adds no empty last line, but blank lines in the middle
// are kept as empty strings.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The text before the first space, or the whole line when it has no space.
std::string keyword_of(const std::string& line) { return line.substr(0, line.find(' ')); }

// The first extraction drops the keyword; the rest of the line is split at whitespace.
std::vector<std::string> words_after_keyword(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string w;
    in >> w;
    while (in >> w) words.push_back(w);
    return words;
}

// The default mesh has 1288 vertices, twice the 644 front ones. The text is therefore 1288 v
// lines, 1288 vt, 1288 vn, then 1280 f lines.
TEST(RibbonObj, DefaultLookHasFourBlocksInOrder) {
    RibbonMesh m = build_ribbon(MeshSettings{});
    std::string text = ribbon_obj_text(m);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    std::vector<std::string> lines = lines_of(text);
    ASSERT_EQ(lines.size(), 1288u * 3 + 1280u);
    const char* blocks[] = {"v", "vt", "vn"};
    for (std::size_t k = 0; k < lines.size(); ++k) {
        std::string expected = k < 3 * 1288 ? blocks[k / 1288] : "f";
        ASSERT_EQ(keyword_of(lines[k]), expected) << "line " << k + 1 << ": " << lines[k];
    }
    // Faces use 1-based indices and the same number for position, uv and normal, so mesh triangle
    // (0, 1, 2) becomes 1/1/1 2/2/2 3/3/3.
    EXPECT_EQ(lines[3 * 1288], "f 1/1/1 2/2/2 3/3/3");
    EXPECT_EQ(lines[3 * 1288 + 640], "f 645/645/645 647/647/647 646/646/646");
    // Lines may end only in a bare newline, and words may be separated only by single spaces.
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_EQ(text.find("  "), std::string::npos);
}

// Every number reads back as exactly the float the mesh holds, in plain notation, in a
// usual ribbon and in the largest one.
TEST(RibbonObj, NumbersReadBackExactlyWithoutExponents) {
    // Line k is in the v block below vn, the vt block below 2·vn, and the vn block after that. vt
    // lines carry two numbers, the others three.
    for (std::uint32_t segments : {160u, 2000u}) {
        MeshSettings s;
        s.kind = 1;
        s.twist_deg = 45;
        s.edge_noise = 0.6f;
        s.segments = segments;
        s.strands = 4;
        RibbonMesh m = build_ribbon(s);
        std::vector<std::string> lines = lines_of(ribbon_obj_text(m));
        const std::size_t vn = m.positions.size();
        for (std::size_t k = 0; k < 3 * vn; ++k) {
            std::vector<std::string> words = words_after_keyword(lines[k]);
            const float* expected = k < vn           ? m.positions[k].data()
                                    : k < 2 * vn     ? m.uvs[k - vn].data()
                                                     : m.normals[k - 2 * vn].data();
            ASSERT_EQ(words.size(), k >= vn && k < 2 * vn ? 2u : 3u) << lines[k];
            for (std::size_t c = 0; c < words.size(); ++c) {
                ASSERT_EQ(words[c].find_first_of("eE"), std::string::npos) << lines[k];
                float back = 0;
                auto [end, ec] = std::from_chars(words[c].data(), words[c].data() + words[c].size(), back);
                ASSERT_EQ(ec, std::errc()) << lines[k];
                ASSERT_EQ(end, words[c].data() + words[c].size()) << lines[k];
                // from_chars must consume the whole word, and the bit comparison also separates -0
                // from 0.
                ASSERT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(expected[c])) << lines[k];
            }
        }
    }
}

// The lists have different lengths, which shows that each block follows its own list: 5 v lines, 3
// vt and 3 vn.
TEST(RibbonObj, NumberForms) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    RibbonMesh m;
    m.positions = {{1.0f, 0.5f, -0.0f}, {2.2f, 0.0f, -1.5f}, {1e-7f, 1500000.1f, 0.1f},
                   {1e-45f, -1e-5f, 1e20f}, {123456790000.0f, 16777218.0f, -3e9f}};
    m.uvs = {{0.5f, 1.0f}, {0.25f, 0.0f}, {std::numeric_limits<float>::quiet_NaN(), inf}};
    m.normals = {{0.0f, 1.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, {-inf, 0.0f, 0.0f}};
    m.indices = {0, 1, 2, 4294967295u, 0, 1};
    // Each float takes the shortest digits that read back exactly, written out without an
    // exponent: 1e-45f becomes 45 decimal places and 1e20f twenty zeros. -0 keeps its sign, NaN
    // and infinity appear as NaN and inf, and index 4294967295 plus one becomes 4294967296 rather
    // than wrapping to 0.
    const std::string expected =
        "v 1 0.5 -0\n"
        "v 2.2 0 -1.5\n"
        "v 0.0000001 1500000.1 0.1\n"
        "v 0.000000000000000000000000000000000000000000001 -0.00001 100000000000000000000\n"
        "v 123456790000 16777218 -3000000000\n"
        "vt 0.5 1\n"
        "vt 0.25 0\n"
        "vt NaN inf\n"
        "vn 0 1 0\n"
        "vn -1 0 0\n"
        "vn -inf 0 0\n"
        "f 1/1/1 2/2/2 3/3/3\n"
        "f 4294967296/4294967296/4294967296 1/1/1 2/2/2\n";
    EXPECT_EQ(ribbon_obj_text(m), expected);
}

// A block whose second half repeats its first (a two-sided mesh's positions and uvs)
// reads the same as one written value by value; a half that differs in one bit is its own.
TEST(RibbonObj, RepeatedHalvesReadAsWritten) {
    // Only positions are set in these meshes, so each text holds v lines alone.
    const struct {
        std::vector<std::array<float, 3>> positions;
        const char* text;
    } cases[] = {
        {{{1, 2, 3}, {4, 5, 6}, {1, 2, 3}, {4, 5, 6}}, "v 1 2 3\nv 4 5 6\nv 1 2 3\nv 4 5 6\n"},
        {{{1, 2, 3}, {4, 5, 6}, {1, 2, 3}, {4, 5, 6.5f}}, "v 1 2 3\nv 4 5 6\nv 1 2 3\nv 4 5 6.5\n"},
        {{{0, 0.25f, 0}, {-0.0f, 0.25f, 0}}, "v 0 0.25 0\nv -0 0.25 0\n"},
        {{{7, 7, 7}, {7, 7, 7}, {7, 7, 7}}, "v 7 7 7\nv 7 7 7\nv 7 7 7\n"},
        // The longest and shortest numbers of a block beside NaN and infinity.
        {{{1e30f, 1e-5f, std::numeric_limits<float>::quiet_NaN()}, {-std::numeric_limits<float>::infinity(), 0, -1e-30f}},
         "v 1000000000000000000000000000000 0.00001 NaN\n"
         "v -inf 0 -0.000000000000000000000000000001\n"},
    };
    for (const auto& [positions, text] : cases) {
        RibbonMesh m;
        m.positions = positions;
        EXPECT_EQ(ribbon_obj_text(m), text);
    }
}

// Numbers far longer than a ribbon's usual ones still come out whole and in order.
TEST(RibbonObj, LongNumbersComeOutWhole) {
    RibbonMesh m;
    m.positions.assign(3000, {1e-45f, -1e-45f, 3.4028235e38f});
    const std::string tiny = "0.000000000000000000000000000000000000000000001";
    const std::string line = "v " + tiny + " -" + tiny + " 340282350000000000000000000000000000000";
    std::vector<std::string> lines = lines_of(ribbon_obj_text(m));
    ASSERT_EQ(lines.size(), 3000u);
    for (const std::string& l : lines) ASSERT_EQ(l, line);
}

// The text goes after what the string holds, and a string used before serves again.
TEST(RibbonObj, AppendsToTheCallersText) {
    // The built mesh is const, which shows that appending only reads it.
    const RibbonMesh m = build_ribbon(MeshSettings{});
    std::string text = "# ribbon\n";
    append_ribbon_obj_text(text, m);
    EXPECT_EQ(text, "# ribbon\n" + ribbon_obj_text(m));
    text.clear();
    append_ribbon_obj_text(text, m);
    EXPECT_EQ(text, ribbon_obj_text(m));
}

// Five indices make one whole triangle and two left over, and only the whole one becomes an f
// line.
TEST(RibbonObj, IncompleteTriangleIsLeftOut) {
    RibbonMesh m;
    m.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    m.uvs = {{0, 0}, {1, 0}, {0, 1}};
    m.normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    m.indices = {0, 1, 2, 2, 1};
    std::string text = ribbon_obj_text(m);
    // find('f') lands on the first face line, since no v, vt or vn line here contains that letter.
    EXPECT_EQ(text.substr(text.find('f')), "f 1/1/1 2/2/2 3/3/3\n");
}

// An independent reader sees the same vertices, uvs, normals and triangles.
TEST(RibbonObj, TinyObjLoaderReadsTheSameMesh) {
    // Each kind is built with six strands, twist and edge noise, then parsed by tinyobjloader with
    // an empty base path, since there is no material file.
    for (std::uint32_t kind : {0u, 1u, 2u}) {
        MeshSettings s;
        s.kind = kind;
        s.strands = 6;
        s.twist_deg = 120;
        s.edge_noise = 0.5f;
        RibbonMesh m = build_ribbon(s);
        tinyobj::ObjReader reader;
        ASSERT_TRUE(reader.ParseFromString(ribbon_obj_text(m), "")) << reader.Error();
        const tinyobj::attrib_t& a = reader.GetAttrib();
        ASSERT_EQ(a.vertices.size(), 3 * m.positions.size());
        ASSERT_EQ(a.texcoords.size(), 2 * m.uvs.size());
        ASSERT_EQ(a.normals.size(), 3 * m.normals.size());
        // All faces must land in one shape. The loader's 0-based indices must equal the mesh's for
        // position, uv and normal alike.
        ASSERT_EQ(reader.GetShapes().size(), 1u);
        const tinyobj::mesh_t& mesh = reader.GetShapes()[0].mesh;
        ASSERT_EQ(mesh.indices.size(), m.indices.size()) << "kind " << kind;
        ASSERT_EQ(mesh.num_face_vertices.size(), m.indices.size() / 3);
        for (std::size_t k = 0; k < m.indices.size(); ++k) {
            ASSERT_EQ(mesh.indices[k].vertex_index, int(m.indices[k]));
            ASSERT_EQ(mesh.indices[k].texcoord_index, int(m.indices[k]));
            ASSERT_EQ(mesh.indices[k].normal_index, int(m.indices[k]));
        }
        // ASSERT_FLOAT_EQ allows a few ULPs, which leaves room for the loader's own number
        // parsing.
        for (std::size_t k = 0; k < m.positions.size(); ++k)
            for (int c = 0; c < 3; ++c) {
                ASSERT_FLOAT_EQ(a.vertices[3 * k + c], m.positions[k][c]);
                ASSERT_FLOAT_EQ(a.normals[3 * k + c], m.normals[k][c]);
            }
        for (std::size_t k = 0; k < m.uvs.size(); ++k)
            for (int c = 0; c < 2; ++c) ASSERT_FLOAT_EQ(a.texcoords[2 * k + c], m.uvs[k][c]);
    }
}

}  // namespace
