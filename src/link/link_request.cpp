/*
 * Pulls the path and the Host value out of one raw request and parses nothing else. The bytes are
 * decoded to code points, with bad bytes becoming U+FFFD. The path is the second
 * whitespace-separated word of the whole text, and the host is the value of the first line keyed
 * "host". Both are encoded back to UTF-8 at the end.
 */
#include "link/link_request.h"

#include <algorithm>

#include "platform/utf8.h"

namespace {

std::u32string_view trim(std::u32string_view s) {
    while (!s.empty() && is_white_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_white_space(s.back())) s.remove_suffix(1);
    return s;
}

char32_t ascii_lower(char32_t c) { return c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c; }

// Each pass skips whitespace and takes the word after it, so "GET /tavrelin/id HTTP/1.1" yields
// "/tavrelin/id". With fewer than two words, the last pass yields an empty view.
std::u32string_view second_word(std::u32string_view text) {
    std::u32string_view word;
    for (int w = 0; w < 2; ++w) {
        const auto start = std::find_if_not(text.begin(), text.end(), is_white_space);
        const auto end = std::find_if(start, text.end(), is_white_space);
        word = std::u32string_view(start, end);
        text = std::u32string_view(end, text.end());
    }
    return word;
}

// Lines split at '\n' and lose one trailing '\r'. Only the line's side is lower-cased in the key
// match, so "HOST" and " Host " both match. The value is everything after the first colon: "Host:
// localhost:7831" gives "localhost:7831".
std::optional<std::u32string> host_value(std::u32string_view text) {
    while (!text.empty()) {
        const std::size_t newline = text.find(U'\n');
        std::u32string_view line = text.substr(0, newline);
        // No newline means this is the last line, so text becomes empty and the loop ends after
        // it.
        text = newline == std::u32string_view::npos ? std::u32string_view() : text.substr(newline + 1);
        if (line.ends_with(U'\r')) line.remove_suffix(1);
        const std::size_t colon = line.find(U':');
        if (colon == std::u32string_view::npos) continue;
        const std::u32string_view key = trim(line.substr(0, colon));
        if (!std::ranges::equal(key, std::u32string_view(U"host"),
                                [](char32_t a, char32_t b) { return ascii_lower(a) == b; }))
            continue;
        std::u32string value(trim(line.substr(colon + 1)));
        std::ranges::transform(value, value.begin(), ascii_lower);
        return value;
    }
    return std::nullopt;
}

std::string to_utf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char32_t c : text) append_utf8(out, c);
    return out;
}

}  // namespace

LinkRequest read_link_request(std::string_view bytes) {
    const std::u32string text = decode_utf8_lossy(bytes);
    LinkRequest request;
    request.path = to_utf8(second_word(text));
    if (auto host = host_value(text)) request.host = to_utf8(*host);
    return request;
}
