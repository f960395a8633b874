#include "ribbon_obj.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <span>

namespace {

// Room for one line: the longest plain float (a subnormal) is under 64 characters.
constexpr std::size_t line_room = 256;

char* put_text(char* out, const char* text) {
    std::size_t len = std::strlen(text);
    std::memcpy(out, text, len);
    return out + len;
}

char* put_float(char* out, float v) {
    if (std::isnan(v)) return put_text(out, "NaN");
    if (std::isinf(v)) return put_text(out, v > 0 ? "inf" : "-inf");
    return std::to_chars(out, out + 64, v, std::chars_format::fixed).ptr;
}

// A line of a keyword and floats, appended to the text.
void put_float_line(std::string& text, const char* keyword, std::span<const float> values) {
    char line[line_room];
    char* p = put_text(line, keyword);
    for (float v : values) {
        *p++ = ' ';
        p = put_float(p, v);
    }
    *p++ = '\n';
    text.append(line, p);
}

void put_face_line(std::string& text, const std::uint32_t* corners) {
    char line[line_room];
    char* p = put_text(line, "f");
    for (int c = 0; c < 3; ++c) {
        char number[24];
        // One-based; 64-bit so the largest index cannot wrap.
        char* end = std::to_chars(number, number + sizeof number, std::uint64_t(corners[c]) + 1).ptr;
        std::size_t len = std::size_t(end - number);
        *p++ = ' ';
        for (int k = 0; k < 3; ++k) {
            if (k > 0) *p++ = '/';
            std::memcpy(p, number, len);
            p += len;
        }
    }
    *p++ = '\n';
    text.append(line, p);
}

// Typical line lengths of a ribbon, so the text is sized once in the usual case.
std::size_t expected_size(const RibbonMesh& mesh) {
    return mesh.positions.size() * 36 + mesh.uvs.size() * 24 + mesh.normals.size() * 40 +
           mesh.indices.size() / 3 * 48;
}

}  // namespace

std::string ribbon_obj_text(const RibbonMesh& mesh) {
    std::string text;
    text.reserve(expected_size(mesh));
    for (const auto& p : mesh.positions) put_float_line(text, "v", p);
    for (const auto& uv : mesh.uvs) put_float_line(text, "vt", uv);
    for (const auto& n : mesh.normals) put_float_line(text, "vn", n);
    for (std::size_t k = 0; k + 2 < mesh.indices.size(); k += 3) put_face_line(text, &mesh.indices[k]);
    return text;
}
