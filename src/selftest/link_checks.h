#pragma once
// The self-test's checks of the Studio link, as its client.
#include "selftest/check_report.h"
#include "gpu/fx_pipeline.h"

// Starts the link on 127.0.0.1:7831, publishes the first built-in preset's atlas as
// "probe" and reports four checks: a foreign Host is refused, "/tavrelin/id" answers the
// publish number, "/tavrelin/latest" returns the same bytes, and its grid and size. A
// link that cannot start gives one FAIL line with its error instead. The link then keeps
// running until the process ends.
void check_link(CheckReport& report, const FxPipeline& fx);
