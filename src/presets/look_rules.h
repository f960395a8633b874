#pragma once
// Type rules that both look readers share: one scalar JSON value into one field, and
// the name of what each field type expects in error texts. Errors carry no position;
// the text reader adds it.
#include <expected>
#include <string>
#include <string_view>

#include "json/json_value.h"
#include "presets/params.h"

// Any JSON string.
std::expected<void, std::string> take_scalar(const json::Value& v, std::string& field);
// An integer 0..4294967295 written without fraction or exponent.
std::expected<void, std::string> take_scalar(const json::Value& v, std::uint32_t& field);
// Any number, rounded to the nearest float (beyond its range: an infinity of that sign).
std::expected<void, std::string> take_scalar(const json::Value& v, float& field);
// Only true or false.
std::expected<void, std::string> take_scalar(const json::Value& v, bool& field);

// "a string", "u32", "f32", "a boolean", "an array of length 3", "an array of length 4",
// "struct MeshSettings".
std::string_view expecting(const std::string&);
std::string_view expecting(std::uint32_t);
std::string_view expecting(float);
std::string_view expecting(bool);
std::string_view expecting(const Float3&);
std::string_view expecting(const Float12&);
std::string_view expecting(const MeshSettings&);

// The expected text of the value-tree reader for an array longer than a fixed size.
inline constexpr std::string_view fewer_elements = "fewer elements in array";
