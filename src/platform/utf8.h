#pragma once
// UTF-8 text.
#include <optional>
#include <string>
#include <string_view>

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view text);

// Appends one code point (at most U+10FFFF) in UTF-8.
void append_utf8(std::string& out, char32_t cp);

// UTF-16 to UTF-8. An unpaired surrogate gives nothing, or U+FFFD when `lossy` (for
// texts that are only shown, such as a path inside an error message).
std::optional<std::string> utf8_from_utf16(std::u16string_view text, bool lossy);

// UTF-8 to UTF-16; a byte that starts no valid sequence becomes U+FFFD.
std::u16string utf16_from_utf8(std::string_view text);
