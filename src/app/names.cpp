#include "names.h"

#include <algorithm>

#include "utf8.h"

namespace {

bool is_ascii_letter_or_digit(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9');
}

// One output character per character of the name (invalid UTF-8 counts one per byte run).
template <class Map>
std::string map_characters(std::string_view name, Map map) {
    std::string out;
    for (const char32_t c : decode_utf8_lossy(name)) out += map(c);
    return out;
}

}  // namespace

std::string file_stem(std::string_view name) {
    return map_characters(name, [](char32_t c) {
        if (c >= U'A' && c <= U'Z') return char(c - U'A' + U'a');
        return is_ascii_letter_or_digit(c) ? char(c) : '_';
    });
}

std::string studio_name(std::string_view name) {
    return map_characters(name, [](char32_t c) { return is_ascii_letter_or_digit(c) ? char(c) : '_'; });
}

bool is_blank(std::string_view name) {
    return std::ranges::all_of(decode_utf8_lossy(name), is_white_space);
}
