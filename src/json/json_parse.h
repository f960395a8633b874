#pragma once
// Strict JSON text to value tree. Blanks, tabs, line feeds and carriage returns may
// surround the value; anything else after it is an error. A repeated key keeps its last
// value. Arrays and objects may nest 127 levels deep; the 128th level fails with
// "recursion limit exceeded". Errors carry the reader's " at line L column C".
#include <expected>
#include <string>
#include <string_view>

#include "json_value.h"

namespace json {

std::expected<Value, std::string> parse(std::string_view text);

}  // namespace json
