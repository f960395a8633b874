// The native dialogs on Linux: GTK 3's GtkFileChooserNative (which hands the dialog to
// the desktop's portal when there is one). GTK is started on the first call, on the UI
// thread, and runs only while a dialog is open.
#include <gtk/gtk.h>

#include <cctype>
#include <cstdlib>

#include "file_dialog.h"

namespace {

// GTK's patterns match case-sensitively: "png" becomes "*.[pP][nN][gG]".
std::string any_case_pattern(const std::string& extension) {
    std::string pattern = "*.";
    for (const char c : extension) {
        const char lower = char(std::tolower(static_cast<unsigned char>(c)));
        const char upper = char(std::toupper(static_cast<unsigned char>(c)));
        if (lower == upper) {
            pattern += c;
        } else {
            pattern += '[';
            pattern += lower;
            pattern += upper;
            pattern += ']';
        }
    }
    return pattern;
}

// The display GTK would open: Wayland's when named, else X11's; empty when none is set.
std::string display_name() {
    for (const char* variable : {"WAYLAND_DISPLAY", "DISPLAY"})
        if (const char* value = std::getenv(variable); value && *value) return value;
    return {};
}

std::optional<std::string> start_gtk() {
    static const std::optional<std::string> failure = []() -> std::optional<std::string> {
        // GTK would otherwise switch the whole process to the user's locale, and the
        // editor's numbers would be printed and read with a decimal comma in many places.
        gtk_disable_setlocale();
        if (gtk_init_check(nullptr, nullptr)) return std::nullopt;
        const std::string display = display_name();
        return "the file dialog could not be opened: GTK cannot start" +
               (display.empty() ? std::string(" (no display is set)") : " on display " + display);
    }();
    return failure;
}

// Lets GTK take the closed dialog off the screen before the editor draws again.
void finish_pending_events() {
    while (gtk_events_pending()) gtk_main_iteration();
}

}  // namespace

FileDialogResult show_file_dialog(FileDialogKind kind, const FileDialogRequest& request) {
    if (auto failure = start_gtk()) return std::unexpected(*failure);
    const bool save = kind == FileDialogKind::Save;
    GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
        save ? "Save File" : "Open File", nullptr,
        save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);

    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, request.filter.name.c_str());
    for (const std::string& extension : request.filter.extensions)
        gtk_file_filter_add_pattern(filter, any_case_pattern(extension).c_str());
    gtk_file_chooser_add_filter(chooser, filter);  // the chooser takes the filter over

    if (request.start_folder)
        gtk_file_chooser_set_current_folder(chooser, request.start_folder->c_str());
    if (save) {
        gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
        gtk_file_chooser_set_current_name(chooser, request.default_name.c_str());
    }

    std::optional<std::filesystem::path> chosen;
    if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
        if (char* name = gtk_file_chooser_get_filename(chooser)) {
            chosen = std::filesystem::path(name);
            g_free(name);
        }
    }
    g_object_unref(dialog);
    finish_pending_events();
    return chosen;
}
