#include "unbuilt_roads.h"

#include "unavailable.h"

int run_self_test(const std::string&) { return mode_unavailable("--self-test"); }
