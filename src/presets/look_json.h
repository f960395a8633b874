#pragma once
// Reading a look from JSON, in its object form (keys in any order) or its array form
// (values in field order). A missing field takes its default, a key that names no field
// is skipped, nothing is clamped; a wrong type is an error. The first error ends the read.
#include <expected>
#include <string>

#include "json/json_parse.h"
#include "json/json_reader.h"
#include "json/json_value.h"
#include "presets/params.h"

// From text at the reader's position; leaves the reader just behind the look. A key
// given twice is an error ("duplicate field `name`"). Errors end in " at line L column C".
std::expected<Params, std::string> params_from_json(json::Reader& reader);
std::expected<MeshSettings, std::string> mesh_settings_from_json(json::Reader& reader);

// From the value tree (which kept the last of a repeated key); errors have no position.
std::expected<Params, std::string> params_from_value(const json::Value& value);
// For json::parse: keeps of a look's value only what params_from_value reads.
const json::Keep& params_keep();
std::expected<MeshSettings, std::string> mesh_settings_from_value(const json::Value& value);
