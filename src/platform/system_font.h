#pragma once
// The system's fonts, for the characters the program's own fonts lack (Chinese,
// Japanese, Korean, ...). Linux asks fontconfig, which is loaded on the first call so
// that a run that never asks (every batch mode) pays nothing for it; Windows asks its
// own UI fonts in the Fonts folder (Microsoft YaHei, Yu Gothic, Malgun Gothic, ...).
#include <filesystem>
#include <optional>

// One face of a font file: the file and the face's number inside it (0 unless the file
// is a collection of faces, as .ttc files are).
struct SystemFont {
    std::filesystem::path file;
    int face_index = 0;
};

// A scalable font file (TrueType or OpenType) of the system that has a glyph for
// `code_point`, or nothing: when no font has one, or when there is no font service to
// ask. It never fails otherwise. Call it from one thread at a time.
std::optional<SystemFont> system_font_for(char32_t code_point);
