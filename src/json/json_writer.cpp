#include "json_writer.h"

#include "json_number.h"
#include "json_string.h"

namespace json {

void Writer::line_break(std::size_t depth) {
    out_ += '\n';
    out_.append(depth * 2, ' ');
}

void Writer::before_value() {
    if (after_key_) {
        after_key_ = false;
        return;
    }
    if (counts_.empty()) return;
    if (counts_.back()++ > 0) out_ += ',';
    if (pretty_) line_break(counts_.size());
}

void Writer::open(char bracket) {
    before_value();
    out_ += bracket;
    counts_.push_back(0);
}

void Writer::close(char bracket) {
    const bool had_items = counts_.back() > 0;
    counts_.pop_back();
    if (pretty_ && had_items) line_break(counts_.size());
    out_ += bracket;
}

void Writer::key(std::string_view name) {
    before_value();
    append_quoted(out_, name);
    out_ += pretty_ ? ": " : ":";
    after_key_ = true;
}

void Writer::value_null() {
    before_value();
    out_ += "null";
}

void Writer::value_bool(bool b) {
    before_value();
    out_ += b ? "true" : "false";
}

void Writer::value_uint(std::uint64_t n) {
    before_value();
    append_uint(out_, n);
}

void Writer::value_int(std::int64_t n) {
    before_value();
    append_int(out_, n);
}

void Writer::value_double(double d) {
    before_value();
    append_double(out_, d);
}

void Writer::value_float(float f) {
    before_value();
    append_float(out_, f);
}

void Writer::value_string(std::string_view s) {
    before_value();
    append_quoted(out_, s);
}

}  // namespace json
