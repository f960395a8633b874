#pragma once
#include <cstdint>

// Serves the fixed probe payload on the Studio link for `seconds`; 0 done, 2 link failed.
int run_link_probe(std::uint64_t seconds);
