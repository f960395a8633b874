#pragma once
// The PNG export: the flipbook atlas or one still of the current look, 1024 x 1024, straight
// alpha on a transparent ground, to a file chosen in the native save dialog.
#include "app/app.h"
#include "app/frame.h"

// The whole export for one click, reported through app.status. Does nothing before the
// preview has made its pipeline (never without a GPU); a cancelled dialog changes nothing. The still is
// taken at the moment the preview shows (its flipbook frame when "As flipbook" is on).
void export_png(App& app, bool flipbook);
