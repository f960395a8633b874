#include "link_request.h"

#include <algorithm>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// UTF-8 to code points; each maximal invalid subsequence becomes one U+FFFD and never
// swallows the byte after it.
std::u32string decode_utf8_lossy(std::string_view bytes) {
    std::u32string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    while (i < n) {
        const unsigned char lead = byte(i);
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
        char32_t cp = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, cp = lead & 0x0F;
            if (lead == 0xE0) low = 0xA0;   // no overlong forms
            if (lead == 0xED) high = 0x9F;  // no surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, cp = lead & 0x07;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
        }
        std::size_t k = 1;
        for (; length != 0 && k < length && i + k < n; ++k) {
            const unsigned char c = byte(i + k);
            const unsigned char lo = k == 1 ? low : 0x80, hi = k == 1 ? high : 0xBF;
            if (c < lo || c > hi) break;
            cp = cp << 6 | (c & 0x3F);
        }
        if (length != 0 && k == length) {
            out.push_back(cp);
        } else {
            out.push_back(kReplacement);
        }
        i += length == 0 ? 1 : k;
    }
    return out;
}

// The Unicode White_Space property.
bool is_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

std::u32string_view trim(std::u32string_view s) {
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
    return s;
}

char32_t ascii_lower(char32_t c) { return c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c; }

std::string encode_utf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char32_t c : text) {
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | c >> 6);
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | c >> 12);
            out += char(0x80 | (c >> 6 & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | c >> 18);
            out += char(0x80 | (c >> 12 & 0x3F));
            out += char(0x80 | (c >> 6 & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::u32string_view second_word(std::u32string_view text) {
    std::u32string_view word;
    for (int w = 0; w < 2; ++w) {
        const auto start = std::find_if_not(text.begin(), text.end(), is_space);
        const auto end = std::find_if(start, text.end(), is_space);
        word = std::u32string_view(start, end);
        text = std::u32string_view(end, text.end());
    }
    return word;
}

std::optional<std::u32string> host_value(std::u32string_view text) {
    while (!text.empty()) {
        const std::size_t newline = text.find(U'\n');
        std::u32string_view line = text.substr(0, newline);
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

}  // namespace

LinkRequest read_link_request(std::string_view bytes) {
    const std::u32string text = decode_utf8_lossy(bytes);
    LinkRequest request;
    request.path = encode_utf8(second_word(text));
    if (auto host = host_value(text)) request.host = encode_utf8(*host);
    return request;
}
