/*
 * Builds the JSON readers' data error texts from a description of what was found and what was
 * expected.
 */
#include "json/json_errors.h"

#include "json/json_number.h"
#include "json/json_string.h"

namespace json {

// Numbers and strings are shown with their value; null, arrays and maps by kind alone.
std::string describe(const Value& found) {
    std::string out;
    switch (found.kind()) {
    case Kind::Null: return "null";
    case Kind::Bool: return found.as_bool() ? "boolean `true`" : "boolean `false`";
    case Kind::UInt:
        out = "integer `";
        append_uint(out, found.as_uint());
        break;
    case Kind::Int:
        out = "integer `";
        append_int(out, found.as_int());
        break;
    case Kind::Double:
        out = "floating point `";
        append_double(out, found.as_double());
        break;
    case Kind::String:
        // The string case returns early because append_quoted adds its own double quotes in place
        // of backticks.
        out = "string ";
        append_quoted(out, found.as_string());
        return out;
    case Kind::Array: return "sequence";
    case Kind::Object: return "map";
    }
    // Closes the backtick opened by each of the three number cases.
    out += '`';
    return out;
}

namespace {

// Shared by invalid_type and invalid_value, which differ only in the head text.
std::string found_expected(std::string_view head, std::string_view found, std::string_view expected) {
    std::string out(head);
    out += found;
    out += ", expected ";
    out += expected;
    return out;
}

}  // namespace

std::string invalid_type(std::string_view found, std::string_view expected) {
    return found_expected("invalid type: ", found, expected);
}

std::string invalid_value(std::string_view found, std::string_view expected) {
    return found_expected("invalid value: ", found, expected);
}

std::string invalid_length(std::size_t length, std::string_view expected) {
    std::string out = "invalid length ";
    // The length is written in decimal: length 3 with "an array of 4" gives "invalid length 3,
    // expected an array of 4".
    append_uint(out, length);
    out += ", expected ";
    out += expected;
    return out;
}

std::string duplicate_field(std::string_view name) {
    std::string out = "duplicate field `";
    out += name;
    out += '`';
    return out;
}

}  // namespace json
