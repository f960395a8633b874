// The native dialogs on Linux: GTK 3's GtkFileChooserNative (which hands the dialog to
// the desktop's portal when there is one). GTK is loaded and started on the first call,
// on the UI thread, and runs only while a dialog is open. Loading it then, rather than
// linking it, spares every batch run the start-up cost of GTK's some sixty libraries.
#include <dlfcn.h>
#include <gtk/gtk.h>

#include <cctype>
#include <cstdlib>

#include "platform/file_dialog.h"
#include "platform/library_symbol_posix.h"

namespace {

// The GTK functions the dialogs call, with GTK's own prototypes.
struct Gtk {
    decltype(&gtk_disable_setlocale) disable_setlocale;
    decltype(&gtk_init_check) init_check;
    decltype(&gtk_events_pending) events_pending;
    decltype(&gtk_main_iteration) main_iteration;
    decltype(&gtk_file_chooser_native_new) chooser_native_new;
    decltype(&gtk_file_filter_new) filter_new;
    decltype(&gtk_file_filter_set_name) filter_set_name;
    decltype(&gtk_file_filter_add_pattern) filter_add_pattern;
    decltype(&gtk_file_chooser_add_filter) add_filter;
    decltype(&gtk_file_chooser_set_current_folder) set_current_folder;
    decltype(&gtk_file_chooser_set_do_overwrite_confirmation) set_do_overwrite_confirmation;
    decltype(&gtk_file_chooser_set_current_name) set_current_name;
    decltype(&gtk_native_dialog_run) native_dialog_run;
    decltype(&gtk_file_chooser_get_filename) get_filename;
    decltype(&g_free) free;
    decltype(&g_object_unref) object_unref;
};

// GTK's functions, or why they cannot be had.
std::expected<Gtk, std::string> load_gtk() {
    void* library = dlopen("libgtk-3.so.0", RTLD_NOW | RTLD_GLOBAL);
    if (!library) return std::unexpected(std::string("GTK 3 cannot be loaded (") + dlerror() + ")");
    Gtk gtk{};
    const bool bound =
        bind(library, "gtk_disable_setlocale", gtk.disable_setlocale) &&
        bind(library, "gtk_init_check", gtk.init_check) &&
        bind(library, "gtk_events_pending", gtk.events_pending) &&
        bind(library, "gtk_main_iteration", gtk.main_iteration) &&
        bind(library, "gtk_file_chooser_native_new", gtk.chooser_native_new) &&
        bind(library, "gtk_file_filter_new", gtk.filter_new) &&
        bind(library, "gtk_file_filter_set_name", gtk.filter_set_name) &&
        bind(library, "gtk_file_filter_add_pattern", gtk.filter_add_pattern) &&
        bind(library, "gtk_file_chooser_add_filter", gtk.add_filter) &&
        bind(library, "gtk_file_chooser_set_current_folder", gtk.set_current_folder) &&
        bind(library, "gtk_file_chooser_set_do_overwrite_confirmation", gtk.set_do_overwrite_confirmation) &&
        bind(library, "gtk_file_chooser_set_current_name", gtk.set_current_name) &&
        bind(library, "gtk_native_dialog_run", gtk.native_dialog_run) &&
        bind(library, "gtk_file_chooser_get_filename", gtk.get_filename) &&
        bind(library, "g_free", gtk.free) && bind(library, "g_object_unref", gtk.object_unref);
    if (!bound) return std::unexpected(std::string("GTK 3 lacks a function (") + dlerror() + ")");
    return gtk;
}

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

// GTK loaded and started once, or why it could not be.
const std::expected<Gtk, std::string>& started_gtk() {
    static const std::expected<Gtk, std::string> gtk = []() -> std::expected<Gtk, std::string> {
        auto loaded = load_gtk();
        if (!loaded) return std::unexpected("the file dialog could not be opened: " + loaded.error());
        // GTK would otherwise switch the whole process to the user's locale, and the
        // editor's numbers would be printed and read with a decimal comma in many places.
        loaded->disable_setlocale();
        if (loaded->init_check(nullptr, nullptr)) return loaded;
        const std::string display = display_name();
        return std::unexpected("the file dialog could not be opened: GTK cannot start" +
                               (display.empty() ? std::string(" (no display is set)") : " on display " + display));
    }();
    return gtk;
}

}  // namespace

FileDialogResult show_file_dialog(FileDialogKind kind, const FileDialogRequest& request) {
    const auto& started = started_gtk();
    if (!started) return std::unexpected(started.error());
    const Gtk& gtk = *started;
    const bool save = kind == FileDialogKind::Save;
    GtkFileChooserNative* dialog = gtk.chooser_native_new(
        save ? "Save File" : "Open File", nullptr,
        save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
    // A plain cast: GTK_FILE_CHOOSER() would check it through functions not loaded here.
    auto* chooser = reinterpret_cast<GtkFileChooser*>(dialog);

    GtkFileFilter* filter = gtk.filter_new();
    gtk.filter_set_name(filter, request.filter.name.c_str());
    for (const std::string& extension : request.filter.extensions)
        gtk.filter_add_pattern(filter, any_case_pattern(extension).c_str());
    gtk.add_filter(chooser, filter);  // the chooser takes the filter over

    if (request.start_folder) gtk.set_current_folder(chooser, request.start_folder->c_str());
    if (save) {
        gtk.set_do_overwrite_confirmation(chooser, TRUE);
        gtk.set_current_name(chooser, request.default_name.c_str());
    }

    std::optional<std::filesystem::path> chosen;
    if (gtk.native_dialog_run(reinterpret_cast<GtkNativeDialog*>(dialog)) == GTK_RESPONSE_ACCEPT) {
        if (char* name = gtk.get_filename(chooser)) {
            chosen = std::filesystem::path(name);
            gtk.free(name);
        }
    }
    gtk.object_unref(dialog);
    // Lets GTK take the closed dialog off the screen before the editor draws again.
    while (gtk.events_pending()) gtk.main_iteration();
    return chosen;
}
