#pragma once
// The one road from an editor action to a native file dialog, so that every dialog starts
// where the user last chose a file and reports a dialog that could not open the same way.
#include <filesystem>
#include <optional>

#include "app/app.h"

// Shows the native dialog for an editor action, starting in app.last_folder when one is
// remembered. On a choice, last_folder moves to the chosen file's parent folder (absent when
// the path has none, as a bare name or a root has not) and the path is returned as the dialog gave it; a cancel changes nothing;
// a dialog that could not be shown at all puts its reason in app.status and returns nothing.
std::optional<std::filesystem::path> choose_file(App& app, FileDialogKind kind, FileDialogRequest request);
