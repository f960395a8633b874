#pragma once
// Pull reader over JSON text: the caller walks the text value by value and the reader
// checks its syntax on the way. Every error text ends in " at line L column C", the
// line counted from 1 and the column in bytes within that line of the byte where
// reading stopped (column 0 when the text ends right after a line break or is empty).
#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "json/json_value.h"

namespace json {

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    // Skips blanks, tabs, line feeds and carriage returns; returns the next byte
    // (0..255) without taking it, or -1 at the end of the text.
    int peek() {
        if (pos_ < text_.size() && static_cast<unsigned char>(text_[pos_]) > ' ')
            return static_cast<unsigned char>(text_[pos_]);
        return skip_whitespace();
    }
    std::size_t offset() const { return pos_; }

    // "<message> at line L column C" for the byte at `offset` (the text's length for its end).
    std::string error_at(std::string_view message, std::size_t offset) const;
    // An error at the next byte (after peek()), or at the end of the text.
    std::unexpected<std::string> fail_here(std::string_view message) const;
    // An error at the last byte taken: the end of the value or bracket just read.
    std::unexpected<std::string> fail_behind(std::string_view message) const;

    // Reads null, true, false, a number or a string. The next byte (after peek()) must
    // not open an array or object; anything else that cannot start a value is an error.
    std::expected<Value, std::string> read_scalar();
    // Reads a number (the next byte is '-' or a digit): an unsigned or negative integer
    // when written without fraction or exponent and it fits in 64 bits, else a double.
    std::expected<Value, std::string> read_number();
    // Reads a string (the next byte is '"'). The view stays valid until the next read.
    std::expected<std::string_view, std::string> read_string();

    // Takes the '[' or '{' that peek() returned.
    void enter() { ++pos_; }
    // Inside an array: true when element `index` follows (the reader then stands at it),
    // false once the closing bracket has been taken. Checks commas and "trailing comma".
    std::expected<bool, std::string> has_element(std::size_t index);
    // After the last element a fixed-size array may hold: takes the closing bracket, or
    // fails with "trailing characters" ("trailing comma" for a lone comma before it).
    std::expected<void, std::string> end_fixed_array();
    // Inside an object: the key of member `index` with its colon taken, or nothing once
    // the closing brace has been taken. The view stays valid until the next read.
    std::expected<std::optional<std::string_view>, std::string> next_key(std::size_t index);
    // Reads and drops one value of any kind, nested to any depth in one bit a level.
    std::expected<void, std::string> skip_value();
    // After the top-level value: only whitespace may follow ("trailing characters").
    std::expected<void, std::string> finish();

private:
    int skip_whitespace();
    std::expected<Value, std::string> read_literal(std::string_view word, Value value);
    std::expected<void, std::string> read_escape();
    std::expected<unsigned, std::string> read_hex4();

    std::string_view text_;
    std::size_t pos_ = 0;
    std::string scratch_;  // decoded text of a string with escapes
};

}  // namespace json
