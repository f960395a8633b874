#include "json_parse.h"

#include <utility>

#include "json_reader.h"

namespace json {
namespace {

constexpr int max_depth = 128;

std::expected<Value, std::string> parse_value(Reader& r, int depth) {
    const int c = r.peek();
    if (c != '[' && c != '{') return r.read_scalar();
    if (depth + 1 >= max_depth) return r.fail_here("recursion limit exceeded");
    r.enter();
    if (c == '[') {
        Array items;
        for (std::size_t i = 0;; ++i) {
            auto more = r.has_element(i);
            if (!more) return std::unexpected(std::move(more.error()));
            if (!*more) return Value::array(std::move(items));
            auto item = parse_value(r, depth + 1);
            if (!item) return item;
            items.push_back(std::move(*item));
        }
    }
    Object members;
    for (std::size_t i = 0;; ++i) {
        auto key = r.next_key(i);
        if (!key) return std::unexpected(std::move(key.error()));
        if (!*key) return Value::object(std::move(members));
        std::string name(**key);  // the view dies with the next string read
        auto item = parse_value(r, depth + 1);
        if (!item) return item;
        members.insert_or_assign(std::move(name), std::move(*item));
    }
}

}  // namespace

std::expected<Value, std::string> parse(std::string_view text) {
    Reader r(text);
    auto value = parse_value(r, 0);
    if (!value) return value;
    if (auto end = r.finish(); !end) return std::unexpected(std::move(end.error()));
    return value;
}

}  // namespace json
