#pragma once
// Number forms shared by every JSON writer: the shortest decimal text that reads back to
// the same value, whole numbers with one decimal place ("1.0", "-0.0"), non-finite as null.
// Also the plain single-precision form of OBJ text, from the same shortest digits.
#include <cstddef>
#include <cstdint>
#include <string>

namespace json {

// Room that every put_* below may fill at p: a number takes at most 24 bytes, and the
// shortest forms move their digits 16 bytes at a time, which may fill bytes after the
// number's end; the caller's next bytes overwrite those. Each returns the number's end.
inline constexpr std::size_t max_number_chars = 40;

// Double precision: plain positional form while the decimal exponent of the first
// significant digit lies in -5..15, else "1.5e+20" / "1.0000000116860974e-7".
char* put_double(char* p, double value);
// Single precision (the user-preset file): the same layout, plain within -6..12.
char* put_float(char* p, float value);
// A value rounded to four decimals, given times 10^4 as `scaled`: the double nearest
// n / 10^4 for n = round(scaled), halves away from zero, the sign kept when n is zero
// ("-0.0"). What put_double writes for it, without the rounding call, the division and
// the search for its digits while |n| <= 10^15, and then it fills only the number's bytes.
char* put_ten_thousandths(char* p, double scaled);
char* put_uint(char* p, std::uint64_t value);
char* put_int(char* p, std::int64_t value);

void append_double(std::string& out, double value);
void append_float(std::string& out, float value);
void append_uint(std::string& out, std::uint64_t value);
void append_int(std::string& out, std::int64_t value);

// Single precision in plain positional form at any size, with the fewest significant
// digits that read back to the same float and no decimal point for whole numbers ("1",
// "-0", "0.5", "100000000000000000000"): the form of OBJ text. Finite values only; fills
// at most max_plain_float_chars bytes at p (the number takes at most 48), as above.
inline constexpr std::size_t max_plain_float_chars = 64;
char* put_float_plain(char* p, float value);

}  // namespace json
