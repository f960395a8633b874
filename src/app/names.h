#pragma once
// Names made from a look's name (default file names: file_stem.h).
#include <string>
#include <string_view>

// The name sent to Studio: ASCII letters (case kept) and digits kept, anything else "_".
std::string studio_name(std::string_view name);
// True when nothing but Unicode White_Space is left after trimming both ends.
bool is_blank(std::string_view name);
