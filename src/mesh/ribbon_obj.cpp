#include "ribbon_obj.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <span>

namespace {

// Room for one line: three floats of at most 50 characters each (a subnormal written
// in plain notation) or three index triples.
constexpr std::size_t line_room = 192;

// The text, grown by whole lines into a buffer sized once for the usual ribbon.
class LineBuffer {
public:
    explicit LineBuffer(std::size_t expected) { text_.resize(expected); }

    char* line_start() {
        if (text_.size() - used_ < line_room) text_.resize(std::max(2 * text_.size(), used_ + line_room));
        return text_.data() + used_;
    }
    void line_end(char* end) { used_ = std::size_t(end - text_.data()); }
    std::string finish() {
        text_.resize(used_);
        return std::move(text_);
    }

private:
    std::string text_;
    std::size_t used_ = 0;
};

char* put_text(char* out, const char* text) {
    std::size_t len = std::strlen(text);
    std::memcpy(out, text, len);
    return out + len;
}

// Shortest round-trip form in plain notation. The general form is the quickest and is
// already plain unless an exponent is shorter, which only very small or very large
// values (rare in a ribbon) ask for.
char* put_float(char* out, float v) {
    if (std::isnan(v)) return put_text(out, "NaN");
    if (std::isinf(v)) return put_text(out, v > 0 ? "inf" : "-inf");
    char* end = std::to_chars(out, out + 64, v).ptr;
    if (std::find(out, end, 'e') == end) return end;
    return std::to_chars(out, out + 64, v, std::chars_format::fixed).ptr;
}

void put_float_line(LineBuffer& text, const char* keyword, std::span<const float> values) {
    char* p = put_text(text.line_start(), keyword);
    for (float v : values) {
        *p++ = ' ';
        p = put_float(p, v);
    }
    *p++ = '\n';
    text.line_end(p);
}

void put_face_line(LineBuffer& text, const std::uint32_t* corners) {
    char* p = text.line_start();
    *p++ = 'f';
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
    text.line_end(p);
}

// Typical line lengths of a ribbon, so the text is sized once in the usual case.
std::size_t expected_size(const RibbonMesh& mesh) {
    return mesh.positions.size() * 36 + mesh.uvs.size() * 24 + mesh.normals.size() * 40 +
           mesh.indices.size() / 3 * 48;
}

}  // namespace

std::string ribbon_obj_text(const RibbonMesh& mesh) {
    LineBuffer text(expected_size(mesh));
    for (const auto& p : mesh.positions) put_float_line(text, "v", p);
    for (const auto& uv : mesh.uvs) put_float_line(text, "vt", uv);
    for (const auto& n : mesh.normals) put_float_line(text, "vn", n);
    for (std::size_t k = 0; k + 2 < mesh.indices.size(); k += 3) put_face_line(text, &mesh.indices[k]);
    return text.finish();
}
