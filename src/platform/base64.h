#pragma once
// Base64 with the standard alphabet (A-Z, a-z, 0-9, "+", "/") and "=" padding, no line
// breaks: the form of texture bytes on the Studio link.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Characters that `byte_count` bytes take: four for every started group of three.
std::size_t base64_encoded_length(std::size_t byte_count);

// The padded text of `bytes`. Runs at memory speed on large inputs (the link encodes
// multi-megabyte textures while holding its lock).
std::string base64_encode(std::span<const std::uint8_t> bytes);
// The same text written to `out`, which has room for base64_encoded_length characters.
void base64_encode_to(std::span<const std::uint8_t> bytes, char* out);

// The bytes of a padded text. Only the canonical form is accepted: a length that is a
// multiple of four, alphabet characters only, "=" only as one or two final characters,
// and zero bits left over in the last character. Fails with a text naming the fault.
std::expected<std::vector<std::uint8_t>, std::string> base64_decode(std::string_view text);
