#pragma once
// Names made from a look's name.
#include <string>
#include <string_view>

// Default file names: per character, A-Z to a-z, a-z and 0-9 kept, anything else "_".
std::string file_stem(std::string_view name);
// The name sent to Studio: ASCII letters (case kept) and digits kept, anything else "_".
std::string studio_name(std::string_view name);
// True when nothing but Unicode White_Space is left after trimming both ends.
bool is_blank(std::string_view name);
