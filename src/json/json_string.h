#pragma once
// String text shared by every JSON writer and by the readers' error descriptions.
#include <string>
#include <string_view>

namespace json {

// Appends the string in double quotes: '"' and '\\' get a backslash, \b \t \n \f \r their
// short escapes, every other byte below 0x20 "\u00xx" (lower-case hex), all other bytes
// (UTF-8 included) unchanged.
void append_quoted(std::string& out, std::string_view text);

}  // namespace json
