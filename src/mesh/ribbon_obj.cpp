#include "mesh/ribbon_obj.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <span>

#include "json/json_number.h"
#include "mesh/mesh_halves.h"

namespace {

char* put_text(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

char* put_float(char* out, float v) {
    if (std::isnan(v)) return put_text(out, "NaN");
    if (std::isinf(v)) return put_text(out, v > 0 ? "inf" : "-inf");
    return json::put_float_plain(out, v);
}

// The most characters put_float writes for a value with these exponent bits: with at most
// nine significant digits, a value whose first digit has the decimal exponent d takes
// max(d + 1, 10) characters when d >= 0 and 10 - d below, plus its sign.
std::size_t float_room(std::uint32_t exponent_bits) {
    if (exponent_bits == 0) return 1 + 56;  // subnormals (d >= -46)
    const int low = ((int(exponent_bits) - 127) * 78913) >> 18;  // floor(log10 2^(bits - 127))
    auto room = [](int d) { return std::size_t(d >= 0 ? std::max(d + 1, 10) : 10 - d); };
    return 1 + std::max(room(low), room(low + 1));
}

// The longest line of a block: every value given the room of the block's smallest or
// largest binary exponent, whichever needs more. Zeros ("0", "-0") and NaN and the
// infinities (at most "-inf") fit the room of 1.
template <std::size_t N>
std::size_t line_room(std::size_t keyword, std::span<const std::array<float, N>> items) {
    std::uint32_t lowest = 0xff, highest = 0;
    for (const auto& item : items)
        for (float v : item) {
            const std::uint32_t magnitude = std::bit_cast<std::uint32_t>(v) & 0x7fffffff;
            const std::uint32_t exponent_bits = magnitude == 0 || magnitude >= 0x7f800000 ? 127 : magnitude >> 23;
            lowest = std::min(lowest, exponent_bits);
            highest = std::max(highest, exponent_bits);
        }
    const std::size_t per_value = std::max(float_room(lowest), float_room(highest));
    return keyword + N * (1 + per_value) + 1;  // keyword, " value" each, line end
}

template <std::size_t N>
char* put_lines(char* p, std::string_view keyword, std::span<const std::array<float, N>> items) {
    for (const auto& item : items) {
        for (char c : keyword) *p++ = c;  // one or two letters, not worth a copy call
        for (float v : item) {
            *p++ = ' ';
            p = put_float(p, v);
        }
        *p++ = '\n';
    }
    return p;
}

// One line per item; a repeated second half is copied from the first.
template <std::size_t N>
char* put_float_lines(char* p, std::string_view keyword, std::span<const std::array<float, N>> items) {
    const bool repeats = second_half_repeats(items);
    char* const start = p;
    p = put_lines(p, keyword, repeats ? items.first(items.size() / 2) : items);
    if (!repeats) return p;
    std::memcpy(p, start, std::size_t(p - start));
    return p + (p - start);
}

// Index texts are copied eight bytes at a time, so a copy may fill up to seven bytes past
// its end, as a number may (json::max_plain_float_chars); the next bytes overwrite those,
// and the text's room allows for them at its end.
constexpr std::size_t copy_overrun = 8;

char* put_face_line(char* p, const std::uint32_t* corners) {
    *p++ = 'f';
    for (int c = 0; c < 3; ++c) {
        char number[json::max_number_chars];
        // One-based; 64-bit so the largest index cannot wrap.
        const std::size_t len = std::size_t(json::put_uint(number, std::uint64_t(corners[c]) + 1) - number);
        for (char before : {' ', '/', '/'}) {
            *p++ = before;
            for (std::size_t i = 0; i < len; i += 8) std::memcpy(p + i, number + i, 8);
            p += len;
        }
    }
    *p++ = '\n';
    return p;
}

std::size_t face_line_room(const std::vector<std::uint32_t>& indices) {
    const std::uint32_t largest = indices.empty() ? 0 : *std::max_element(indices.begin(), indices.end());
    char number[json::max_number_chars];
    const std::size_t digits =
        std::size_t(json::put_uint(number, std::uint64_t(largest) + 1) - number);
    return 2 + 3 * (1 + 3 * digits + 2);  // "f", 3 x " a/a/a", line end
}

}  // namespace

void append_ribbon_obj_text(std::string& text, const RibbonMesh& mesh) {
    const std::span<const std::array<float, 3>> positions(mesh.positions), normals(mesh.normals);
    const std::span<const std::array<float, 2>> uvs(mesh.uvs);
    const std::size_t faces = mesh.indices.size() / 3;
    const std::size_t room = positions.size() * line_room(1, positions) + uvs.size() * line_room(2, uvs) +
                             normals.size() * line_room(2, normals) + faces * face_line_room(mesh.indices) +
                             std::max(copy_overrun, json::max_plain_float_chars);
    const std::size_t start = text.size();
    // Sized once to what the lines can take at most; every byte is written before use.
    text.resize_and_overwrite(start + room, [&](char* buf, std::size_t) {
        char* p = buf + start;
        p = put_float_lines(p, "v", positions);
        p = put_float_lines(p, "vt", uvs);
        p = put_float_lines(p, "vn", normals);
        for (std::size_t k = 0; k < faces; ++k) p = put_face_line(p, &mesh.indices[3 * k]);
        return std::size_t(p - buf);
    });
}

std::string ribbon_obj_text(const RibbonMesh& mesh) {
    std::string text;
    append_ribbon_obj_text(text, mesh);
    return text;
}
