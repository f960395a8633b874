/*
 * Saves and loads one look as a JSON document. Saving first refuses a look with a non-finite
 * number, then builds a value tree from the field tables and writes it pretty through
 * write_file_atomic. Loading reads at most 1 MiB and parses with a Keep filter that drops members
 * it does not use. It then checks the format, the version and the look in that order.
 * load_document wraps the read so that running out of memory becomes an error result.
 */
#include "presets/document_file.h"

#include <cerrno>
#include <new>

#include "platform/atomic_write.h"
#include "json/json_number.h"
#include "json/json_parse.h"
#include "json/json_string.h"
#include "json/json_value.h"
#include "presets/look_fields.h"
#include "presets/look_json.h"
#include "platform/os_error.h"
#include "platform/path_utf8.h"
#include "platform/text_file.h"

namespace {

constexpr const char* format_id = "quorvane-tavrelin";
constexpr std::uint64_t format_version = 1;
// 1 MiB: far above any real document (a few kilobytes), and small enough that the value
// tree of any document within it takes at most some tens of megabytes.
constexpr std::size_t max_document_bytes = std::size_t(1) << 20;

// The JSON kind follows the C++ type. record_value reaches these overloads through std::visit. The
// MeshSettings overload is declared before the templates because a look's record contains one.
json::Value to_value(const std::string& v) { return json::Value::string(v); }
json::Value to_value(std::uint32_t v) { return json::Value::uinteger(v); }
json::Value to_value(float v) { return json::Value::number(double(v)); }
json::Value to_value(bool v) { return json::Value::boolean(v); }
json::Value to_value(const MeshSettings& v);

// A fixed-size array becomes a JSON array element by element. Its elements go through these same
// overloads, so nested arrays nest in the JSON.
template <class Item, std::size_t N>
json::Value to_value(const std::array<Item, N>& items) {
    json::Array out;
    out.reserve(N);
    for (const Item& item : items) out.push_back(to_value(item));
    return json::Value::array(std::move(out));
}

// Gives one member per entry of the field table, named by it. std::visit calls to_value on
// whichever member the entry points at, whatever that member's type is.
template <class Record, std::size_t N>
json::Value record_value(const Record& record, const std::array<Field<Record>, N>& fields) {
    json::Object out;
    for (const Field<Record>& field : fields)
        out.emplace(field.name, std::visit([&](auto member) { return to_value(record.*member); }, field.member));
    return json::Value::object(std::move(out));
}

json::Value to_value(const MeshSettings& v) { return record_value(v, mesh_settings_fields); }

// The top object holds four members: app, format, look and version.
std::string document_text(const Params& look) {
    json::Object top;
    top.emplace("app", json::Value::string(TAVRELIN_VERSION));
    top.emplace("format", json::Value::string(format_id));
    top.emplace("look", record_value(look, params_fields));
    top.emplace("version", json::Value::uinteger(format_version));
    return json::write_pretty(json::Value::object(std::move(top)));
}

std::string at_path(const std::filesystem::path& path, std::string_view message) {
    return file_error(path_to_utf8(path), message);
}

// A non-negative integer written without fraction or exponent; anything else counts as 0.
std::uint64_t version_of(const json::Object& top) {
    const auto it = top.find("version");
    // A missing or non-integer version reads as 0. That is never above format_version, so such a
    // document passes the version check and is judged by its look alone.
    return it != top.end() && it->second.kind() == json::Kind::UInt ? it->second.as_uint() : 0;
}

// Of a document only `format`, `version` and the look's fields are read; every other
// member is checked but not kept.
const json::Keep scalar_only{json::drop_member, json::drop_element};
// Members inside "look" follow params_keep(). "format" and "version" are kept only as scalars: any
// members or elements inside them are dropped.
const json::Keep document_keep{[](std::string_view key) -> const json::Keep* {
                                   if (key == "look") return &params_keep();
                                   return key == "format" || key == "version" ? &scalar_only : nullptr;
                               },
                               json::drop_element};

std::expected<Params, std::string> read_document(const std::filesystem::path& path) {
    auto text = read_text_file_within(path, max_document_bytes);
    if (!text) return std::unexpected(std::move(text.error()));
    // An empty optional from the reader means the file was over the size limit, not that it was
    // unreadable.
    if (!*text) return std::unexpected(at_path(path, "not an .lumfx file (larger than 1 MiB)"));
    auto tree = json::parse(**text, document_keep);
    if (!tree) return std::unexpected(at_path(path, "not an .lumfx file (" + tree.error() + ")"));

    // A top level that is not an object, or that lacks a string "format" equal to format_id, gives
    // the plain "not an .lumfx file". The default iterator is never compared, because a null `top`
    // ends the test first.
    const json::Object* top = tree->kind() == json::Kind::Object ? &tree->as_object() : nullptr;
    const auto format = top ? top->find("format") : json::Object::const_iterator();
    if (!top || format == top->end() || format->second.kind() != json::Kind::String ||
        format->second.as_string() != format_id)
        return std::unexpected(at_path(path, "not an .lumfx file"));

    // For example, version 2 gives "made by a newer Tavrelin (format 2); update the Tavrelin".
    // Equal or older versions go on to the look.
    if (const std::uint64_t version = version_of(*top); version > format_version) {
        std::string message = "made by a newer Tavrelin (format ";
        json::append_uint(message, version);
        return std::unexpected(at_path(path, message + "); update the Tavrelin"));
    }

    const auto look_member = top->find("look");
    // A missing "look" is passed on as a JSON null, so params_from_value decides what an absent
    // look gives.
    auto look = params_from_value(look_member != top->end() ? look_member->second : json::Value::null());
    if (!look) return std::unexpected(at_path(path, look.error()));
    return look;
}

}  // namespace

std::expected<void, std::string> save_document(const std::filesystem::path& path, const Params& look) {
    // The check runs before anything is written, so a refused look leaves the file as it was.
    if (const std::string field = first_non_finite_field(look); !field.empty()) {
        std::string message = "cannot save ";
        json::append_quoted(message, look.name);
        return std::unexpected(at_path(path, message + ": `" + field + "` is not a finite number"));
    }
    return write_file_atomic(path, document_text(look));
}

std::expected<Params, std::string> load_document(const std::filesystem::path& path) {
    // A document may come from anywhere: running out of memory on one is an error, not
    // the end of the editor with the user's unsaved look in it.
    try {
        // Catches a bad_alloc thrown anywhere in reading, parsing or converting the look.
        return read_document(path);
    } catch (const std::bad_alloc&) {
        return std::unexpected(at_path(path, os_error_text(ENOMEM)));
    }
}
