#pragma once
// Streaming JSON writer: the one routine that lays out commas, line breaks and indents,
// used for the value tree and for records written straight from their fields.
//
// Pretty form: two-blank indent per level, ": " after keys, one member or element per
// line, "[]" and "{}" for empty containers, no line end after the last bracket.
// Compact form: no whitespace anywhere.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace json {

class Writer {
public:
    Writer(std::string& out, bool pretty) : out_(out), pretty_(pretty) {}

    void begin_object() { open('{'); }
    void end_object() { close('}'); }
    void begin_array() { open('['); }
    void end_array() { close(']'); }
    // Inside an object: the member's key; the next call writes its value.
    void key(std::string_view name);

    void value_null();
    void value_bool(bool b);
    void value_uint(std::uint64_t n);
    void value_int(std::int64_t n);
    // Shortest double form; non-finite as null.
    void value_double(double d);
    // Shortest single-precision form; non-finite as null.
    void value_float(float f);
    void value_string(std::string_view s);

    // A value that is already JSON text in this writer's form (a compact text for a
    // compact writer), written as it is: a large part made elsewhere is not parsed again.
    void value_json(std::string_view text);
    // A string value of `length` characters that need no escaping (Base64 text, say),
    // which `fill(char*)` writes straight into the output: a long text is not copied.
    template <class Fill>
    void value_plain_string(std::size_t length, Fill fill) {
        plain_string(length, [](char* at, void* f) { (*static_cast<Fill*>(f))(at); }, &fill);
    }

private:
    void plain_string(std::size_t length, void (*fill)(char*, void*), void* context);
    // Appends, in one step, what goes before a value (comma, line break, indent) and a
    // token of at most `token_room` bytes that `put(char*) -> char*` writes.
    template <class Put>
    void emit(std::size_t token_room, Put put);
    void quoted(std::string_view text, std::string_view after);
    void open(char bracket);
    void close(char bracket);

    std::string& out_;
    bool pretty_;
    bool after_key_ = false;
    std::vector<std::uint32_t> counts_;  // items written so far in each open container
};

}  // namespace json
