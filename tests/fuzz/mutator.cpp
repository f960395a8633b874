#include "mutator.h"

#include <algorithm>

namespace {

constexpr std::size_t max_input = 64 * 1024;
constexpr unsigned char edge_bytes[] = {0x00, 0x01, 0x1f, 0x20, 0x7f, 0x80, 0xbf, 0xc0, 0xed, 0xf4, 0xff};

}  // namespace

Mutator::Mutator(std::uint64_t seed, std::vector<std::string> seeds, std::vector<std::string_view> tokens)
    : state_(seed), seeds_(std::move(seeds)), tokens_(std::move(tokens)) {}

// splitmix64: small, fast and the same on every machine.
std::uint64_t Mutator::random() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

std::size_t Mutator::below(std::size_t n) { return n == 0 ? 0 : std::size_t(random() % n); }

std::string Mutator::next() {
    std::string input = seeds_[below(seeds_.size())];
    for (std::size_t changes = 1 + below(8); changes > 0; --changes) change(input);
    if (input.size() > max_input) input.resize(max_input);
    return input;
}

void Mutator::change(std::string& input) {
    const std::size_t at = below(input.size() + 1);
    switch (below(8)) {
    case 0:  // flip one bit
        if (at < input.size()) input[at] = char(input[at] ^ (1 << below(8)));
        break;
    case 1:  // a byte at an edge of ASCII or UTF-8
        if (at < input.size()) input[at] = char(edge_bytes[below(sizeof edge_bytes)]);
        break;
    case 2:  // a token of the input's language
        if (!tokens_.empty()) input.insert(at, tokens_[below(tokens_.size())]);
        break;
    case 3:  // a piece removed
        input.erase(at, 1 + below(16));
        break;
    case 4: {  // a piece copied elsewhere
        const std::size_t from = below(input.size());
        const std::string piece = input.substr(from, 1 + below(64));
        input.insert(below(input.size() + 1), piece);
        break;
    }
    case 5: {  // a short piece repeated many times: deep nesting, long arrays
        const std::string piece = input.substr(at, 1 + below(4));
        std::string run;
        for (std::size_t n = 1 + below(300); n > 0; --n) run += piece;
        input.insert(at, run);
        break;
    }
    case 6: {  // the end taken from another seed
        const std::string& other = seeds_[below(seeds_.size())];
        input = input.substr(0, at) + other.substr(below(other.size() + 1));
        break;
    }
    default:  // cut short
        input.resize(at);
        break;
    }
}
