#pragma once
// Random but repeatable variations of seed inputs: bytes flipped, replaced, inserted or
// removed, pieces repeated or spliced from another seed, tokens of the input's language
// dropped in. No coverage feedback: the seeds and the tokens steer it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class Mutator {
public:
    // `seeds` must not be empty.
    Mutator(std::uint64_t seed, std::vector<std::string> seeds, std::vector<std::string_view> tokens);

    // A copy of a random seed with one to eight changes, at most 64 KiB long.
    std::string next();

private:
    std::uint64_t random();
    std::size_t below(std::size_t n);
    void change(std::string& input);

    std::uint64_t state_;
    std::vector<std::string> seeds_;
    std::vector<std::string_view> tokens_;
};
