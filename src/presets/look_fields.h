#pragma once
// The JSON keys of both look records in declaration order (the object form's keys and
// the array form's positions), each with the member it names.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "presets/params.h"

template <class Record>
using FieldMember = std::variant<std::string Record::*, std::uint32_t Record::*, float Record::*, bool Record::*,
                                 Float3 Record::*, Float12 Record::*, MeshSettings Record::*>;

template <class Record>
struct Field {
    std::string_view name;
    FieldMember<Record> member;
};

extern const std::array<Field<Params>, params_field_count> params_fields;
extern const std::array<Field<MeshSettings>, mesh_settings_field_count> mesh_settings_fields;

// Index of the field whose name is exactly `key` (case-sensitive, after JSON escapes are
// decoded), or the field count (50, 24) for a key that names no field.
std::size_t params_field_index(std::string_view key);
std::size_t mesh_settings_field_index(std::string_view key);

// The records' names in error texts: "struct Params", "struct MeshSettings".
std::string_view params_expecting();
std::string_view mesh_settings_expecting();

// The first float field that is infinite or NaN, as "width", "colors" or "mesh.spin";
// empty when every float is finite.
std::string first_non_finite_field(const Params& look);
