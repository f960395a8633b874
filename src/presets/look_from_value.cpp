// The look reader over the value tree.
#include "json/json_errors.h"
#include "presets/look_fields.h"
#include "presets/look_json.h"
#include "presets/look_rules.h"

namespace {

using Result = std::expected<void, std::string>;

// The tree's values are already parsed, so the error describes the value directly and carries no
// position.
Result wrong_type(const json::Value& v, std::string_view expected) {
    return std::unexpected(json::invalid_type(json::describe(v), expected));
}

template <class T>
Result read_scalar_field(const json::Value& v, T& field) {
    // Scalars then meet the same kind and range rules as in the text reader, through the shared
    // take_scalar.
    if (v.kind() == json::Kind::Array || v.kind() == json::Kind::Object) return wrong_type(v, expecting(field));
    return take_scalar(v, field);
}

Result read_field(const json::Value& v, std::string& f) { return read_scalar_field(v, f); }
Result read_field(const json::Value& v, std::uint32_t& f) { return read_scalar_field(v, f); }
Result read_field(const json::Value& v, float& f) { return read_scalar_field(v, f); }
Result read_field(const json::Value& v, bool& f) { return read_scalar_field(v, f); }

Result read_field(const json::Value& v, MeshSettings& f) {
    auto mesh = mesh_settings_from_value(v);
    if (!mesh) return std::unexpected(std::move(mesh.error()));
    f = *mesh;
    return {};
}

// Elements are read in order first; then a short or long array is an invalid length.
template <class Item, std::size_t N>
Result read_field(const json::Value& v, std::array<Item, N>& f) {
    // Elements are checked before the length, so a bad element in a short array is reported first.
    // Example: [1, 2] for a Float3 reads both floats, then fails with length 2 against "an array
    // of length 3". [1, 2, 3, 4] reads three and fails with length 4 against "fewer elements in
    // array".
    if (v.kind() != json::Kind::Array) return wrong_type(v, expecting(f));
    const json::Array& items = v.as_array();
    for (std::size_t i = 0; i < N && i < items.size(); ++i)
        if (auto item = read_field(items[i], f[i]); !item) return item;
    if (items.size() < N) return std::unexpected(json::invalid_length(items.size(), expecting(f)));
    if (items.size() > N) return std::unexpected(json::invalid_length(items.size(), fewer_elements));
    return {};
}

template <class Record, std::size_t N>
std::expected<Record, std::string> read_record(const json::Value& v, const std::array<Field<Record>, N>& fields,
                                               std::size_t (*field_index)(std::string_view),
                                               std::string_view expected) {
    Record record;
    // Dispatches on the member pointer's type and writes the element straight into the record's
    // field.
    auto read_at = [&](std::size_t i, const json::Value& item) {
        return std::visit([&](auto member) { return read_field(item, record.*member); }, fields[i].member);
    };
    // No duplicate check is needed, because the tree holds one value per key.
    if (v.kind() == json::Kind::Object) {
        // The tree's keys come sorted, so errors follow that order.
        for (const auto& [key, item] : v.as_object()) {
            const std::size_t i = field_index(key);
            if (i == N) continue;
            if (auto read = read_at(i, item); !read) return std::unexpected(std::move(read.error()));
        }
        return record;
    }
    // Array form: a short array leaves the remaining fields at their defaults. A long one is
    // refused only after its first N elements have been read without error.
    if (v.kind() == json::Kind::Array) {
        const json::Array& items = v.as_array();
        for (std::size_t i = 0; i < N && i < items.size(); ++i)
            if (auto read = read_at(i, items[i]); !read) return std::unexpected(std::move(read.error()));
        if (items.size() > N) return std::unexpected(json::invalid_length(items.size(), fewer_elements));
        return record;
    }
    return std::unexpected(json::invalid_type(json::describe(v), expected));
}

// What the readers look at in a value tree. A field's type rule looks inside arrays but
// never inside an object (one there is a type error that names only "map"), except
// where the field holds the ribbon's settings.
extern const json::Keep field_value;
// A Keep's first callable takes an object key and its second an array index, as the record Keeps
// below show, each giving the Keep for the value under it. Here keys go to json::drop_member, and
// every index maps back to field_value itself, so the same rule applies again at each array level.
const json::Keep field_value{json::drop_member, [](std::size_t) { return &field_value; }};

// An index of 24 or more gives nullptr, and so does an unknown key, because
// mesh_settings_field_index returns 24 for it.
const json::Keep* mesh_settings_field(std::size_t i) { return i < mesh_settings_fields.size() ? &field_value : nullptr; }
const json::Keep mesh_settings_record{[](std::string_view key) { return mesh_settings_field(mesh_settings_field_index(key)); },
                                      mesh_settings_field};

// Only the field that holds MeshSettings gets the record rule, so that object is walked key by
// key; every other field gets field_value.
const json::Keep* params_field(std::size_t i) {
    if (i >= params_fields.size()) return nullptr;
    return std::holds_alternative<MeshSettings Params::*>(params_fields[i].member) ? &mesh_settings_record : &field_value;
}

}  // namespace

// Built on the first call. Its lambda maps a key through params_field_index, so an unknown key
// gets nullptr just like an index past 49.
const json::Keep& params_keep() {
    static const json::Keep record{[](std::string_view key) { return params_field(params_field_index(key)); },
                                   params_field};
    return record;
}

std::expected<Params, std::string> params_from_value(const json::Value& value) {
    return read_record(value, params_fields, params_field_index, params_expecting());
}

std::expected<MeshSettings, std::string> mesh_settings_from_value(const json::Value& value) {
    return read_record(value, mesh_settings_fields, mesh_settings_field_index, mesh_settings_expecting());
}
