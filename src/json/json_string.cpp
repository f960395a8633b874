#include "json/json_string.h"

#include "json/json_scan.h"

namespace json {
namespace {

void append_escape(std::string& out, unsigned char c) {
    switch (c) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    case '\b': out += "\\b"; return;
    case '\t': out += "\\t"; return;
    case '\n': out += "\\n"; return;
    case '\f': out += "\\f"; return;
    case '\r': out += "\\r"; return;
    default: {
        static constexpr char hex[] = "0123456789abcdef";
        const char code[6] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
        out.append(code, 6);
    }
    }
}

}  // namespace

void append_quoted(std::string& out, std::string_view text) {
    // Leave room for what follows, so a long string (a 5.6 MB texture) is not copied
    // again by the next small append.
    const std::size_t needed = out.size() + text.size() + 2;
    if (needed > out.capacity()) out.reserve(needed + needed / 8 + 64);
    out += '"';
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        const std::size_t run = detail::plain_run(p, end);
        out.append(p, run);
        p += run;
        if (p < end) append_escape(out, static_cast<unsigned char>(*p++));
    }
    out += '"';
}

}  // namespace json
