// The value tree's two text forms.
#include "json/json_value.h"
#include "json/json_writer.h"

namespace json {
namespace {

// Walks the tree depth first with one Writer call per node, so the Writer's comma and indent
// bookkeeping sees every open and close. Object members come out in the map's key order.
void write_value(Writer& w, const Value& v) {
    switch (v.kind()) {
    case Kind::Null: w.value_null(); return;
    case Kind::Bool: w.value_bool(v.as_bool()); return;
    case Kind::UInt: w.value_uint(v.as_uint()); return;
    case Kind::Int: w.value_int(v.as_int()); return;
    case Kind::Double: w.value_double(v.as_double()); return;
    case Kind::String: w.value_string(v.as_string()); return;
    case Kind::Array:
        w.begin_array();
        for (const Value& item : v.as_array()) write_value(w, item);
        w.end_array();
        return;
    case Kind::Object:
        w.begin_object();
        for (const auto& [key, item] : v.as_object()) {
            w.key(key);
            write_value(w, item);
        }
        w.end_object();
        return;
    }
}

// A fresh Writer starts with no open container, so the root value gets no leading comma or line
// break.
std::string write(const Value& value, bool pretty) {
    std::string out;
    Writer w(out, pretty);
    write_value(w, value);
    return out;
}

}  // namespace

// The compact and pretty forms differ only in the flag passed to the one Writer.
std::string write_compact(const Value& value) { return write(value, false); }

std::string write_pretty(const Value& value) { return write(value, true); }

}  // namespace json
