#pragma once
// Strict JSON text to value tree. Blanks, tabs, line feeds and carriage returns may
// surround the value; anything else after it is an error. A repeated key keeps its last
// value. Arrays and objects may nest 127 levels deep; the 128th level fails with
// "recursion limit exceeded". Errors carry the reader's " at line L column C".
#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include "json/json_value.h"

namespace json {

std::expected<Value, std::string> parse(std::string_view text);

// Which parts of a value its reader will look at. Everything else is checked all the
// same (syntax, nesting depth, with the same errors) but never stored, so text that
// nobody reads costs no memory.
struct Keep {
    // The rule for the value of the object member `key`, or nullptr to drop the member.
    const Keep* (*member)(std::string_view key);
    // The rule for element `index` of an array, or nullptr to keep the element only as
    // a null, so that the array's length stays.
    const Keep* (*element)(std::size_t index);
};

// Building blocks for rules: no member kept; each element kept only as a null.
const Keep* drop_member(std::string_view key);
const Keep* drop_element(std::size_t index);

// Parses like parse(text), storing only what `keep` asks for from the top down.
std::expected<Value, std::string> parse(std::string_view text, const Keep& keep);

}  // namespace json
