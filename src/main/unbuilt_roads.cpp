/*
 * Answers the editor window mode with one error line and exit code 1.
 */
#include "unbuilt_roads.h"

#include "unavailable.h"

int run_window(const std::optional<ShotOption>&) { return mode_unavailable("the editor window"); }
