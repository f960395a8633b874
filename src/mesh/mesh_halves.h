#pragma once
// A two-sided mesh repeats its front vertices' positions and uvs for the back face: the
// exports write such a half once and copy its text.
#include <cstring>
#include <span>

// Whether the second half of `items` is its first half again, bit for bit.
template <class T>
bool second_half_repeats(std::span<const T> items) {
    const std::size_t half = items.size() / 2;
    return half > 0 && items.size() % 2 == 0 &&
           std::memcmp(items.data(), items.data() + half, half * sizeof(T)) == 0;
}
