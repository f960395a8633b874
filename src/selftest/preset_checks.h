#pragma once
// The self-test's six checks of one look, and the three files they leave in the folder.
#include <filesystem>

#include "platform/background_writes.h"
#include "selftest/check_report.h"
#include "gpu/fx_pipeline.h"
#include "presets/params.h"

// The ground of a look's "_view.png", as the preview would show it: Normal for a dark
// core (above 0.1) and for smoke, explosion and breath, whose dark colours would vanish
// as light; Additive for every other look.
BackgroundMode view_background(const Params& look);

// "<name>: .lumfx round trip (<error>)": saves `look` to `path`, loads it back and holds
// when the two are equal; the error is the save's or the load's, empty when it loaded.
Check document_check(const Params& look, const std::filesystem::path& path);

// Renders `look`'s 4 x 4 atlas and two stills, reports the atlas, frame, edge, loop and
// document checks (only a FAIL line with the error when the atlas cannot be rendered),
// and leaves "<stem>.lumfx", "<stem>_4x4.png" and "<stem>_view.png" in `folder`. The
// pictures are handed to `pngs`; those that cannot be written are left out silently.
void check_preset(CheckReport& report, const FxPipeline& fx, const Params& look,
                  const std::filesystem::path& folder, BackgroundWrites& pngs);
