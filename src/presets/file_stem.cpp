/*
 * Turns a UTF-8 name into a lower-case ASCII file stem, one output character per character of the
 * name.
 */
#include "presets/file_stem.h"

std::string file_stem(std::string_view name) {
    std::string stem;
    stem.reserve(name.size());
    for (const char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 'A' && c <= 'Z') {
            stem += char(c - 'A' + 'a');
        } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            stem += char(c);
        } else if ((c & 0xC0) != 0x80) {
            // For example, "é" (C3 A9) yields one "_": C3 is counted and A9 is skipped.
            stem += '_';  // UTF-8 continuation bytes belong to the character already counted
        }
    }
    return stem;
}
