#include "app/file_choice.h"

std::optional<std::filesystem::path> choose_file(App& app, FileDialogKind kind, FileDialogRequest request) {
    request.start_folder = app.last_folder;
    FileDialogResult shown = app.show_dialog(kind, request);
    if (!shown) {
        app.status = std::move(shown.error());
        return std::nullopt;
    }
    const std::optional<std::filesystem::path>& chosen = *shown;
    if (!chosen) return std::nullopt;
    // Moved before the caller reads or writes, so it holds even when that then fails. A
    // root ("/", "C:\") is its own parent_path, yet has no parent.
    std::filesystem::path folder = chosen->has_relative_path() ? chosen->parent_path() : std::filesystem::path();
    if (folder.empty())
        app.last_folder.reset();
    else
        app.last_folder = std::move(folder);
    return chosen;
}
