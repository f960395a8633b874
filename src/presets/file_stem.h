#pragma once
// Default file names made from a look's name.
#include <string>
#include <string_view>

// One character per character of the name: ASCII capitals lower-cased, ASCII small
// letters and digits kept, anything else (blank, punctuation, any non-ASCII character)
// one "_". "Spirit Flame" gives "spirit_flame", "Fire #2" gives "fire__2". The name is
// UTF-8, as every look's name is.
std::string file_stem(std::string_view name);
