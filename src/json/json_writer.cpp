#include "json/json_writer.h"

#include <cstring>

#include "json/json_number.h"
#include "json/json_scan.h"
#include "json/json_string.h"

namespace json {
namespace {

char* put_text(char* p, std::string_view text) {
    // An empty view may carry a null pointer, which memcpy must never see.
    if (!text.empty()) std::memcpy(p, text.data(), text.size());
    return p + text.size();
}

// Line break and indent. Blanks go eight at a time and may run up to seven bytes past
// the indent, which the caller's room allows for and the next bytes overwrite.
constexpr std::size_t indent_overrun = 8;

char* put_line_break(char* p, std::size_t indent) {
    *p++ = '\n';
    for (std::size_t i = 0; i < indent; i += 8) std::memcpy(p + i, "        ", 8);
    return p + indent;
}

}  // namespace

template <class Put>
void Writer::emit(std::size_t token_room, Put put) {
    const std::size_t depth = counts_.size();
    const std::size_t room = 2 + (pretty_ ? 2 * depth + indent_overrun : 0) + token_room;
    const std::size_t old_size = out_.size();
    // Each token lands with one write straight into the output, no zero-filling first.
    out_.resize_and_overwrite(old_size + room, [&](char* buf, std::size_t) {
        char* p = buf + old_size;
        if (after_key_) {
            after_key_ = false;
        } else if (depth > 0) {
            if (counts_.back()++ > 0) *p++ = ',';
            if (pretty_) p = put_line_break(p, 2 * depth);
        }
        return std::size_t(put(p) - buf);
    });
}

void Writer::open(char bracket) {
    emit(1, [&](char* p) {
        *p = bracket;
        return p + 1;
    });
    counts_.push_back(0);
}

void Writer::close(char bracket) {
    const bool had_items = counts_.back() > 0;
    counts_.pop_back();
    const std::size_t indent = pretty_ && had_items ? 2 * counts_.size() : 0;
    const std::size_t old_size = out_.size();
    out_.resize_and_overwrite(old_size + indent + indent_overrun + 2, [&](char* buf, std::size_t) {
        char* p = buf + old_size;
        if (pretty_ && had_items) p = put_line_break(p, indent);
        *p++ = bracket;
        return std::size_t(p - buf);
    });
}

// Short strings without escapes (keys, names) go out in one step with their prefix;
// others (a long Base64 text, say) through the escaping writer.
void Writer::quoted(std::string_view text, std::string_view after) {
    constexpr std::size_t short_text = 256;
    if (text.size() <= short_text && detail::plain_run(text.data(), text.data() + text.size()) == text.size()) {
        emit(text.size() + 2 + after.size(), [&](char* p) {
            *p++ = '"';
            p = put_text(p, text);
            *p++ = '"';
            return put_text(p, after);
        });
        return;
    }
    emit(0, [](char* p) { return p; });
    append_quoted(out_, text);
    out_ += after;
}

void Writer::key(std::string_view name) {
    quoted(name, pretty_ ? ": " : ":");
    after_key_ = true;
}

void Writer::value_string(std::string_view s) { quoted(s, {}); }

void Writer::value_null() {
    emit(4, [](char* p) { return put_text(p, "null"); });
}

void Writer::value_bool(bool b) {
    emit(5, [b](char* p) { return b ? put_text(p, "true") : put_text(p, "false"); });
}

void Writer::value_uint(std::uint64_t n) {
    emit(max_number_chars, [n](char* p) { return put_uint(p, n); });
}

void Writer::value_int(std::int64_t n) {
    emit(max_number_chars, [n](char* p) { return put_int(p, n); });
}

void Writer::value_double(double d) {
    emit(max_number_chars, [d](char* p) { return put_double(p, d); });
}

void Writer::value_float(float f) {
    emit(max_number_chars, [f](char* p) { return put_float(p, f); });
}

void Writer::value_json(std::string_view text) {
    emit(text.size(), [text](char* p) { return put_text(p, text); });
}

void Writer::written(std::size_t room, char* (*write)(char*, void*), void* context) {
    emit(room, [&](char* p) { return write(p, context); });
}

}  // namespace json
