/*
 * Checks UTF-8 and converts between UTF-8, UTF-16 and code points. The strict validator and the
 * lossy decoder use the same lead-byte classes and the same second-byte ranges, so they accept the
 * same sequences. utf16_from_utf8 goes through the lossy decoder, and utf8_from_utf16 writes each
 * code point with append_utf8.
 */
#include "platform/utf8.h"

#include <cstdint>
#include <cstring>

bool is_valid_utf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = p + text.size();
    while (p < end) {
        // Plain ASCII, the bulk of JSON text, eight bytes at a time.
        if (end - p >= 8) {
            // memcpy reads the eight bytes with no alignment requirement. The mask keeps the high
            // bit of every byte, so a zero result means that all eight bytes are ASCII.
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            if ((word & 0x8080808080808080ull) == 0) {
                p += 8;
                continue;
            }
        }
        // This step is also reached when the eight-byte word held a non-ASCII byte: single bytes
        // are walked from here until that byte is handled.
        const unsigned c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int extra;
        unsigned low = 0x80, high = 0xBF;  // allowed range of the second byte
        // Leads 80–C1 and F5–FF reach the final else and fail: C0 and C1 could only start overlong
        // two-byte forms.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            if (c == 0xE0) low = 0xA0;   // overlong
            if (c == 0xED) high = 0x9F;  // surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            if (c == 0xF0) low = 0x90;   // overlong
            if (c == 0xF4) high = 0x8F;  // above U+10FFFF
        } else {
            return false;
        }
        // There must be `extra` bytes after the lead; otherwise the sequence is cut off by the end
        // of the text, as with a lone E2 as the last byte.
        if (end - p <= extra) return false;
        if (p[1] < low || p[1] > high) return false;
        // Only the second byte has a narrowed range; later bytes just need the 10xxxxxx pattern.
        for (int i = 2; i <= extra; ++i)
            if ((p[i] & 0xC0) != 0x80) return false;
        p += extra + 1;
    }
    return true;
}

// Uses as many bytes as the value needs. For example, U+00E9 is below 0x800, so it gives
// 0xC0|(0xE9>>6) = C3 and then 0x80|(0xE9&0x3F) = A9.
void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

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
        // A length of 0 marks a byte that cannot start a sequence; it becomes one U+FFFD and the
        // decoder moves on by exactly one byte.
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
        // Stops at the first byte outside its allowed range or at the end of the text. k then
        // counts the lead plus the accepted bytes, which is the maximal invalid subsequence. For
        // example, E2 82 41 stops at k = 2, gives one U+FFFD, and 41 is then decoded as 'A'.
        for (; length != 0 && k < length && i + k < n; ++k) {
            const unsigned char c = byte(i + k);
            const unsigned char lo = k == 1 ? low : 0x80, hi = k == 1 ? high : 0xBF;
            if (c < lo || c > hi) break;
            cp = cp << 6 | (c & 0x3F);
        }
        if (length != 0 && k == length) {
            out.push_back(cp);
        } else {
            out.push_back(U'\uFFFD');
        }
        // Skipping only k bytes keeps the byte that broke the sequence, so it is decoded on its
        // own next time.
        i += length == 0 ? 1 : k;
    }
    return out;
}

std::optional<std::string> utf8_from_utf16(std::u16string_view text, bool lossy) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        const bool high = cp >= 0xD800 && cp <= 0xDBFF;
        // For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600, and the low half
        // is consumed by ++i.
        if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[++i] - 0xDC00);
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            if (!lossy) return std::nullopt;
            cp = 0xFFFD;
        }
        append_utf8(out, cp);
    }
    return out;
}

// The Unicode White_Space property.
bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

std::u16string utf16_from_utf8(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (const char32_t cp : decode_utf8_lossy(text)) {
        // The reverse of the pairing above: for U+1F600, 0xF600 >> 10 = 0x3D gives D83D, and
        // 0xF600 & 0x3FF = 0x200 gives DE00.
        if (cp >= 0x10000) {
            out += char16_t(0xD800 + ((cp - 0x10000) >> 10));
            out += char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            out += char16_t(cp);
        }
    }
    return out;
}
