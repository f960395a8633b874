#pragma once
// The fonts built into the program from assets/: DejaVu Sans and DejaVu Sans Bold.
#include <cstddef>
#include <span>

extern const unsigned char dejavu_sans_ttf[];
extern const std::size_t dejavu_sans_ttf_size;
extern const unsigned char dejavu_sans_bold_ttf[];
extern const std::size_t dejavu_sans_bold_ttf_size;

inline std::span<const unsigned char> dejavu_sans() { return {dejavu_sans_ttf, dejavu_sans_ttf_size}; }
inline std::span<const unsigned char> dejavu_sans_bold() { return {dejavu_sans_bold_ttf, dejavu_sans_bold_ttf_size}; }
