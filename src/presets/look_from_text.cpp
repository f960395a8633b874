// The look reader over JSON text.
#include <cstdint>

#include "json/json_errors.h"
#include "presets/look_fields.h"
#include "presets/look_json.h"
#include "presets/look_rules.h"

namespace {

using Result = std::expected<void, std::string>;

// The value at the reader is not what `expected` wants: name what it is instead.
Result wrong_type(json::Reader& r, std::string_view expected) {
    // Only peeks, so a map or sequence is reported at its opening bracket without being read. A
    // scalar is read first so the error can describe it, and the error is placed just behind it.
    // If that read itself fails, its error is returned instead.
    const int c = r.peek();
    if (c == '[' || c == '{') return r.fail_here(json::invalid_type(c == '[' ? "sequence" : "map", expected));
    auto found = r.read_scalar();
    if (!found) return std::unexpected(std::move(found.error()));
    return r.fail_behind(json::invalid_type(json::describe(*found), expected));
}

// Containers are refused before anything is consumed. Texts from take_scalar carry no position, so
// fail_behind places them just after the value.
template <class T>
Result read_scalar_field(json::Reader& r, T& field) {
    const int c = r.peek();
    if (c == '[' || c == '{') return wrong_type(r, expecting(field));
    // Numbers, by far the most common, go straight to the number reader.
    auto found = c == '-' || (c >= '0' && c <= '9') ? r.read_number() : r.read_scalar();
    if (!found) return std::unexpected(std::move(found.error()));
    if (auto taken = take_scalar(*found, field); !taken) return r.fail_behind(taken.error());
    return {};
}

// The member pointer in read_field_at picks the overload by field type, so every scalar field ends
// up in the one template above.
Result read_field(json::Reader& r, std::string& f) { return read_scalar_field(r, f); }
Result read_field(json::Reader& r, std::uint32_t& f) { return read_scalar_field(r, f); }
Result read_field(json::Reader& r, float& f) { return read_scalar_field(r, f); }
Result read_field(json::Reader& r, bool& f) { return read_scalar_field(r, f); }

// The ribbon is a whole nested record in either form, with its own duplicate-key check. Its errors
// already carry a position and pass through unchanged.
Result read_field(json::Reader& r, MeshSettings& f) {
    auto mesh = mesh_settings_from_json(r);
    if (!mesh) return std::unexpected(std::move(mesh.error()));
    f = *mesh;
    return {};
}

// Exactly N elements: fewer is an invalid length, more finds no closing bracket.
template <class Item, std::size_t N>
Result read_field(json::Reader& r, std::array<Item, N>& f) {
    // For Float12 each element is a Float3, so this template recurses once more before it reaches
    // the float overload. Example: a colors array with three stops finds no element at i = 3 and
    // fails with length 3 against "an array of length 4".
    if (r.peek() != '[') return wrong_type(r, expecting(f));
    r.enter();
    for (std::size_t i = 0; i < N; ++i) {
        auto more = r.has_element(i);
        if (!more) return std::unexpected(std::move(more.error()));
        if (!*more) return r.fail_behind(json::invalid_length(i, expecting(f)));
        if (auto item = read_field(r, f[i]); !item) return item;
    }
    return r.end_fixed_array();
}

template <class Record, std::size_t N>
Result read_field_at(json::Reader& r, Record& record, const std::array<Field<Record>, N>& fields, std::size_t i) {
    return std::visit([&](auto member) { return read_field(r, record.*member); }, fields[i].member);
}

template <class Record, std::size_t N>
std::expected<Record, std::string> read_record(json::Reader& r, const std::array<Field<Record>, N>& fields,
                                               std::size_t (*field_index)(std::string_view),
                                               std::string_view expected) {
    // 50 and 24 fields both fit.
    static_assert(N <= 64, "the set of fields read is one 64-bit mask");
    Record record;
    const int c = r.peek();
    // Object form: bit i of `seen` marks field i as read, so a second "width" fails as a
    // duplicate, placed behind its key. A key that names no field has its value skipped, whatever
    // its type.
    if (c == '{') {
        r.enter();
        std::uint64_t seen = 0;
        for (std::size_t member = 0;; ++member) {
            auto key = r.next_key(member);
            if (!key) return std::unexpected(std::move(key.error()));
            // The closing brace was reached, so fields never named keep their defaults.
            if (!*key) return record;
            const std::size_t i = field_index(**key);
            Result read = {};
            if (i == N) {
                read = r.skip_value();
            } else {
                const std::uint64_t bit = std::uint64_t(1) << i;
                if (seen & bit) return r.fail_behind(json::duplicate_field(fields[i].name));
                seen |= bit;
                read = read_field_at(r, record, fields, i);
            }
            if (!read) return std::unexpected(std::move(read.error()));
        }
    }
    // Array form: position i is field i. A short array ends early with the rest at their defaults;
    // for example, ["Fire", 3] sets only name and effect.
    if (c == '[') {
        r.enter();
        for (std::size_t i = 0; i < N; ++i) {
            auto more = r.has_element(i);
            if (!more) return std::unexpected(std::move(more.error()));
            if (!*more) return record;
            if (auto read = read_field_at(r, record, fields, i); !read) return std::unexpected(std::move(read.error()));
        }
        if (auto end = r.end_fixed_array(); !end) return std::unexpected(std::move(end.error()));
        return record;
    }
    // Any other value is a type error that names the record, such as "struct Params".
    return std::unexpected(std::move(wrong_type(r, expected).error()));
}

}  // namespace

std::expected<Params, std::string> params_from_json(json::Reader& reader) {
    return read_record(reader, params_fields, params_field_index, params_expecting());
}

std::expected<MeshSettings, std::string> mesh_settings_from_json(json::Reader& reader) {
    return read_record(reader, mesh_settings_fields, mesh_settings_field_index, mesh_settings_expecting());
}
