#pragma once
// Data error texts of the JSON readers: what was found, what was expected.
#include <cstddef>
#include <string>
#include <string_view>

#include "json/json_value.h"

namespace json {

// "null", "boolean `true`", "integer `-3`", "floating point `2.0`", "string \"a\\\"b\"",
// "sequence" or "map".
std::string describe(const Value& found);

// "invalid type: {found}, expected {expected}"
std::string invalid_type(std::string_view found, std::string_view expected);
// "invalid value: {found}, expected {expected}"
std::string invalid_value(std::string_view found, std::string_view expected);
// "invalid length {length}, expected {expected}"
std::string invalid_length(std::size_t length, std::string_view expected);
// "duplicate field `{name}`"
std::string duplicate_field(std::string_view name);

}  // namespace json
