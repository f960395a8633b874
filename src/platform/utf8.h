#pragma once
// UTF-8 text.
#include <optional>
#include <string>
#include <string_view>

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view text);

// UTF-8 to code points; each maximal invalid subsequence becomes one U+FFFD and never
// swallows the byte after it.
std::u32string decode_utf8_lossy(std::string_view bytes);

// The Unicode White_Space property.
bool is_white_space(char32_t c);

// Appends one code point (at most U+10FFFF) in UTF-8.
void append_utf8(std::string& out, char32_t cp);

// UTF-16 to UTF-8. An unpaired surrogate gives nothing, or U+FFFD when `lossy` (for
// texts that are only shown, such as a path inside an error message).
std::optional<std::string> utf8_from_utf16(std::u16string_view text, bool lossy);

// UTF-8 to UTF-16, invalid sequences as U+FFFD as decode_utf8_lossy reads them.
std::u16string utf16_from_utf8(std::string_view text);
