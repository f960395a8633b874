#pragma once
// The system's native open and save dialogs. Modal: the calling (UI) thread waits until
// the user chooses or cancels. GTK 3's file chooser on Linux, the common item dialogs on
// Windows; the toolkit is started once, on the first call.
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// One named filter, e.g. {"PNG", {"png"}}; extensions without the dot.
struct FileFilter {
    std::string name;
    std::vector<std::string> extensions;
};

struct FileDialogRequest {
    FileFilter filter;
    std::string default_name;                         // save only: the proposed file name
    std::optional<std::filesystem::path> start_folder;  // none: wherever the system starts
};

enum class FileDialogKind { Open, Save };

// The chosen path exactly as the dialog returns it, nothing when the user cancelled, or
// an error text when no dialog could be shown at all (no display, the toolkit failed to
// start): the caller must not take that for a cancel.
using FileDialogResult = std::expected<std::optional<std::filesystem::path>, std::string>;

FileDialogResult show_file_dialog(FileDialogKind kind, const FileDialogRequest& request);
