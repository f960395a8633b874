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
    // A value that `write(char* at)` puts straight into the output as JSON text in this
    // writer's form, at most `room` characters, returning its end: a long value (Base64
    // pixels, an array of numbers) is written where it stands, not built and copied.
    template <class Write>
    void value_written(std::size_t room, Write write) {
        written(room, [](char* at, void* w) { return (*static_cast<Write*>(w))(at); }, &write);
    }

private:
    void written(std::size_t room, char* (*write)(char*, void*), void* context);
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
