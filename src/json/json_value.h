#pragma once
// The JSON value tree: objects keep their keys sorted by their bytes (a repeated key
// keeps the last value), and integers stay apart from floating-point numbers, as the
// look readers' type rules need.
#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace json {

class Value;
using Array = std::vector<Value>;
// std::string orders keys by unsigned bytes, which is the order every writer uses.
using Object = std::map<std::string, Value>;

enum class Kind { Null, Bool, UInt, Int, Double, String, Array, Object };

class Value {
public:
    Value() = default;  // null
    static Value null() { return Value(); }
    static Value boolean(bool b) { return Value(b); }
    // A non-negative integer (written as digits, e.g. "grid":8).
    static Value uinteger(std::uint64_t n) { return Value(n); }
    // A negative integer. Non-negative values belong in uinteger.
    static Value integer(std::int64_t n) { return Value(n); }
    // A floating-point number; written in its shortest round-trip form with a fraction
    // or exponent ("32.0", "0.10000000149011612"), non-finite as null.
    static Value number(double d) { return Value(d); }
    static Value string(std::string s) { return Value(std::move(s)); }
    static Value array(Array a = {}) { return Value(std::move(a)); }
    static Value object(Object o = {}) { return Value(std::move(o)); }

    Kind kind() const { return Kind(data_.index()); }
    bool is_null() const { return kind() == Kind::Null; }

    // Accessors; calling the wrong one for the kind is a programming error.
    bool as_bool() const { return std::get<bool>(data_); }
    std::uint64_t as_uint() const { return std::get<std::uint64_t>(data_); }
    std::int64_t as_int() const { return std::get<std::int64_t>(data_); }
    double as_double() const { return std::get<double>(data_); }
    const std::string& as_string() const { return std::get<std::string>(data_); }
    const Array& as_array() const { return std::get<Array>(data_); }
    Array& as_array() { return std::get<Array>(data_); }
    const Object& as_object() const { return std::get<Object>(data_); }
    Object& as_object() { return std::get<Object>(data_); }

private:
    template <class T>
        requires(!std::is_same_v<std::remove_cvref_t<T>, Value>)
    explicit Value(T&& v) : data_(std::forward<T>(v)) {}
    std::variant<std::nullptr_t, bool, std::uint64_t, std::int64_t, double, std::string, Array, Object>
        data_;
};

// Compact text: no whitespace anywhere, object members in key order.
std::string write_compact(const Value& value);
// Pretty text: two-blank indent, ": " after keys, "[]" and "{}" for empty containers,
// no line end after the last bracket.
std::string write_pretty(const Value& value);

}  // namespace json
