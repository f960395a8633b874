/*
 * Decodes a look's name into code points, then maps or tests each one.
 */
#include "app/names.h"

#include <algorithm>

#include "platform/utf8.h"

namespace {

bool is_ascii_letter_or_digit(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9');
}

}  // namespace

std::string studio_name(std::string_view name) {
    std::string out;
    // Works per code point, so a two-byte "é" gives one "_".
    for (const char32_t c : decode_utf8_lossy(name)) out += is_ascii_letter_or_digit(c) ? char(c) : '_';
    return out;
}

bool is_blank(std::string_view name) {
    // An empty name counts as blank, since all_of holds on no elements.
    return std::ranges::all_of(decode_utf8_lossy(name), is_white_space);
}
