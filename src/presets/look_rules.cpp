/*
 * Turns one scalar JSON value into one typed look field for both readers, and names each field
 * type for their error texts. Each take_scalar checks the value's kind first and leaves the field
 * untouched on failure. A failure returns a json::invalid_type text, except an integer out of
 * range, which gets json::invalid_value. Floats accept every number kind, and doubles go through
 * nearest_float so that overflow stays defined.
 */
#include "presets/look_rules.h"

#include <cmath>
#include <limits>

#include "json/json_errors.h"
#include "presets/look_fields.h"

namespace {

std::unexpected<std::string> wrong_type(const json::Value& v, std::string_view expected) {
    return std::unexpected(json::invalid_type(json::describe(v), expected));
}

// Round to nearest float. Past the largest float plus half its last step, IEEE rounding
// gives an infinity; converting such a double is undefined in C++, so say it outright.
float nearest_float(double d) {
    // This is the largest float, 0x1.fffffep+127, plus half its last step, 2^103. A value exactly
    // at this midpoint ties to the even neighbour, 2^128, which is why the test is >=. Example:
    // 1e39 gives +infinity.
    constexpr double overflow = 0x1.ffffffp+127;  // 2^128 - 2^103
    if (d >= overflow) return std::numeric_limits<float>::infinity();
    if (d <= -overflow) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

}  // namespace

std::expected<void, std::string> take_scalar(const json::Value& v, std::string& field) {
    if (v.kind() != json::Kind::String) return wrong_type(v, expecting(field));
    field = v.as_string();
    return {};
}

std::expected<void, std::string> take_scalar(const json::Value& v, std::uint32_t& field) {
    // Example: 4294967295 is stored. 4294967296 or an Int-kind value gets an invalid value error,
    // and a string or a Double-kind number gets a type error.
    if (v.kind() == json::Kind::UInt && v.as_uint() <= std::numeric_limits<std::uint32_t>::max()) {
        field = std::uint32_t(v.as_uint());
        return {};
    }
    if (v.kind() == json::Kind::UInt || v.kind() == json::Kind::Int)
        return std::unexpected(json::invalid_value(json::describe(v), expecting(field)));
    return wrong_type(v, expecting(field));
}

std::expected<void, std::string> take_scalar(const json::Value& v, float& field) {
    switch (v.kind()) {
    // Every uint64 or int64 lies within float range, so this conversion only rounds; for example,
    // 16777217 becomes 16777216.
    case json::Kind::UInt: field = static_cast<float>(v.as_uint()); return {};
    case json::Kind::Int: field = static_cast<float>(v.as_int()); return {};
    case json::Kind::Double: field = nearest_float(v.as_double()); return {};
    default: return wrong_type(v, expecting(field));
    }
}

std::expected<void, std::string> take_scalar(const json::Value& v, bool& field) {
    if (v.kind() != json::Kind::Bool) return wrong_type(v, expecting(field));
    field = v.as_bool();
    return {};
}

std::string_view expecting(const std::string&) { return "a string"; }
std::string_view expecting(std::uint32_t) { return "u32"; }
std::string_view expecting(float) { return "f32"; }
std::string_view expecting(bool) { return "a boolean"; }
std::string_view expecting(const Float3&) { return "an array of length 3"; }
// The outer array of a Float12 holds four Float3, so its length is 4.
std::string_view expecting(const Float12&) { return "an array of length 4"; }
std::string_view expecting(const MeshSettings&) { return mesh_settings_expecting(); }
