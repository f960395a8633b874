/*
 * Turns JSON text into a Value tree by driving a Reader recursively: scalars come from
 * read_scalar, arrays from has_element and objects from next_key, and each nested value gets the
 * Keep rule its parent's rule returns. A null rule still reads and checks the subtree but builds
 * nothing; the parent then stores a null for an array element and nothing for an object member.
 * finish runs only after the top value has been read.
 */
#include "json/json_parse.h"

#include <utility>

#include "json/json_reader.h"

namespace json {
namespace {

constexpr int max_depth = 128;

extern const Keep keep_all;
// Each rule returns keep_all itself, so the plain parse stores every member and element at every
// depth.
const Keep keep_all{[](std::string_view) { return &keep_all; }, [](std::size_t) { return &keep_all; }};

// Reads one value; with `keep` null it is checked but not stored, and the result is null.
std::expected<Value, std::string> parse_value(Reader& r, int depth, const Keep* keep) {
    const int c = r.peek();
    if (c != '[' && c != '{') {
        auto scalar = r.read_scalar();
        if (!scalar || keep) return scalar;
        return Value();
    }
    // The top container has depth 0, so the 128th nested bracket is the first to fail; the check
    // comes before enter so the error points at that bracket.
    if (depth + 1 >= max_depth) return r.fail_here("recursion limit exceeded");
    r.enter();
    if (c == '[') {
        Array items;
        for (std::size_t i = 0;; ++i) {
            auto more = r.has_element(i);
            if (!more) return std::unexpected(std::move(more.error()));
            if (!*more) return keep ? Value::array(std::move(items)) : Value();
            auto item = parse_value(r, depth + 1, keep ? keep->element(i) : nullptr);
            if (!item) return item;
            if (keep) items.push_back(std::move(*item));
        }
    }
    Object members;
    for (std::size_t i = 0;; ++i) {
        auto key = r.next_key(i);
        if (!key) return std::unexpected(std::move(key.error()));
        if (!*key) return keep ? Value::object(std::move(members)) : Value();
        const Keep* inner = keep ? keep->member(**key) : nullptr;
        // Copied before the value is read, and only when the member is kept, since a key decoded
        // from escapes lives in the reader's scratch buffer.
        std::string name(inner ? **key : std::string_view());  // the view dies with the next string read
        auto item = parse_value(r, depth + 1, inner);
        if (!item) return item;
        if (inner) members.insert_or_assign(std::move(name), std::move(*item));
    }
}

}  // namespace

const Keep* drop_member(std::string_view) { return nullptr; }
const Keep* drop_element(std::size_t) { return nullptr; }

std::expected<Value, std::string> parse(std::string_view text) { return parse(text, keep_all); }

std::expected<Value, std::string> parse(std::string_view text, const Keep& keep) {
    Reader r(text);
    auto value = parse_value(r, 0, &keep);
    if (!value) return value;
    if (auto end = r.finish(); !end) return std::unexpected(std::move(end.error()));
    return value;
}

}  // namespace json
