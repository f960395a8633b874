#include "link_probe.h"

#include "unavailable.h"

int run_link_probe(std::uint64_t) { return mode_unavailable("--link-probe"); }
